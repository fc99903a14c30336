#include "platform/linux/PulseAudioTaps.h"

#include <pulse/def.h>
#include <pulse/error.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseLevelStages.h"
#include "platform/linux/PulseModuleRequests.h"
#include "platform/linux/PulseSinkClassification.h"
#include "platform/linux/PulseSinkInputRequests.h"
#include "platform/linux/PulseSourceOutputRequests.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::platform {
namespace {

// PipeWire's session manager moves the streams that follow the default a
// few milliseconds after the change is acknowledged (about 12 ms were seen
// for one stream), one after another.
constexpr auto kPipeWireFollowQuietPeriod = std::chrono::milliseconds(60);
constexpr auto kPipeWireFollowBound = std::chrono::milliseconds(1000);
constexpr auto kPipeWirePollPause = std::chrono::milliseconds(2);

std::uint8_t tapChannels(const PulseTapRequest& request, std::uint8_t deviceChannels) {
    if (request.mono) return 1;
    if (request.mixdown) return std::min<std::uint8_t>(deviceChannels, 2);
    return deviceChannels;
}

}  // namespace

bool pulseStreamFollowsTap(const PulseSinkInputRecord& stream, std::uint32_t deviceSinkIndex,
                           std::uint32_t ownProcessID, const std::vector<std::uint32_t>& excludedProcessIDs) {
    if (stream.sink != deviceSinkIndex) return false;
    if (!stream.processID) return true;
    if (*stream.processID == ownProcessID) return false;
    return std::find(excludedProcessIDs.begin(), excludedProcessIDs.end(), *stream.processID) ==
           excludedProcessIDs.end();
}

PulseAudioTaps::PulseAudioTaps(PulseAudioConnection& connection, std::uint32_t ownProcessID, std::string guardProgram)
    : connection_(connection), ownProcessID_(ownProcessID), guard_(std::move(guardProgram), ownProcessID) {}

PulseAudioTaps::~PulseAudioTaps() {
    std::vector<std::uint32_t> ids;
    {
        PulseAudioConnection::Session session(connection_);
        for (const auto& [id, entry] : entries_) ids.push_back(id);
    }
    for (const std::uint32_t id : ids) destroy(id);
    bool left = false;
    {
        PulseAudioConnection::Session session(connection_);
        left = !entries_.empty();
        unsubscribe();
    }
    // A tap whose drain failed (the server stalled, say) is the guard's to
    // drain once we are gone; without a guard the next start's sweep takes it.
    if (left) {
        guard_.handOver();
    } else {
        guard_.stop();
    }
}

int PulseAudioTaps::create(const PulseTapRequest& request, std::uint32_t& tapID) {
    PulseAudioRequests sinks(connection_);
    PulseSinkRecord device;
    if (const int error = sinks.sinkByName(request.deviceSinkName, device)) return error;
    if (pulseTappedSinkName(device)) return PA_ERR_INVALID;
    // PipeWire reports itself as every sink's driver.
    const bool serverKeepsEscapes = device.driver == "PipeWire";
    // Such a name could not be written into the tap as it is, nor found from it again.
    if (serverKeepsEscapes && !pulseNeedsNoEscape(device.name)) return PA_ERR_NOTSUPPORTED;

    PulseTapSinkSpec spec;
    std::uint32_t id = 0;
    {
        PulseAudioConnection::Session session(connection_);
        id = nextID_++;
    }
    // Before the module exists, so that no moment of it is unguarded.
    // Dropped: without a guard only a crash strands audio, until the next start's sweep.
    guard_.ensureRunning();
    spec.sinkName = "kelvane_tap_" + std::to_string(ownProcessID_) + "_" + std::to_string(id);
    spec.description = pulseTapSinkDescription(device.description, request.description);
    spec.serverKeepsEscapes = serverKeepsEscapes;
    spec.tappedSinkName = device.name;
    spec.ownerProcessID = ownProcessID_;
    spec.rate = device.sampleRate;
    spec.channels = tapChannels(request, device.channels);
    // The device's own channel order, so its streams are not remixed twice.
    if (spec.channels == device.channels) spec.channelMap = device.channelMap;

    PulseModuleRequests modules(connection_);
    std::uint32_t moduleIndex = 0;
    if (const int error = modules.load("module-null-sink", pulseTapSinkModuleArguments(spec), moduleIndex)) {
        releaseGuardIfIdle();
        return error;
    }
    PulseSinkRecord sink;
    if (const int error = sinks.sinkByName(spec.sinkName, sink)) {
        modules.unload(moduleIndex);  // dropped: the lookup's failure is what we report
        releaseGuardIfIdle();
        return error;
    }
    // The level carries over from the device before any stream plays on the
    // tap: a tap sink left at full volume would play them louder than they were.
    const pa_volume_t level = pulseLoudestVolume(device.channelVolumes);
    int levelError = sinks.setSinkVolume(sink.index, std::vector<std::uint32_t>(sink.channels, level));
    if (levelError == 0) levelError = sinks.setSinkMute(sink.index, device.muted);
    if (levelError != 0) {
        modules.unload(moduleIndex);  // dropped: the refused level is what we report
        releaseGuardIfIdle();
        return levelError;
    }

    Entry entry;
    entry.tap = PulseTap{id,          sink.name,    sink.index,      moduleIndex,   sink.monitorSourceName,
                         device.name, device.index, sink.sampleRate, sink.channels, sink.channelMap};
    entry.spec = spec;
    entry.excludedProcessIDs = request.excludedProcessIDs;
    entry.level = level;
    entry.muted = device.muted;
    entry.deviceVolumes = device.channelVolumes;
    entry.deviceMuted = device.muted;
    entry.flatDevice = device.flatVolume;
    entry.stages.device = level;
    int registration = 0;
    {
        // Registered before the sweep below, so a stream that appears during
        // the sweep is followed by the subscription.
        PulseAudioConnection::Session session(connection_);
        registration = session.status();
        if (registration == 0) {
            ensureSubscribed(session.context());
            entries_.emplace(id, entry);
        }
    }
    if (registration != 0) {
        modules.unload(moduleIndex);  // dropped: most likely the server went away
        releaseGuardIfIdle();
        return registration;
    }

    // Moved by us first: a stream moved on request keeps the tap as its
    // choice, so a later change of the default leaves it where it is.
    gatherStreams(entry);
    // New streams that play to the default land on the tap from their first
    // sample: while the tap exists, it is the default (given back on every way out).
    if (standInAsDefault(entry, device)) {
        PulseAudioConnection::Session session(connection_);
        if (const auto found = entries_.find(id); found != entries_.end()) found->second.madeDefault = true;
    }
    tapID = id;
    return 0;
}

bool PulseAudioTaps::standInAsDefault(const Entry& entry, const PulseSinkRecord& device) {
    PulseAudioRequests sinks(connection_);
    std::string defaultName;
    if (sinks.defaultSinkName(defaultName) != 0 || defaultName != device.name) return false;
    PulseSourceOutputRequests recordings(connection_);
    std::vector<PulseSourceOutputRecord> before;
    const bool listed = recordings.sourceOutputs(before) == 0;
    if (sinks.setDefaultSink(entry.tap.sinkName) != 0) return false;
    if (device.driver == "PipeWire") awaitStreamsFollowingTheDefault();
    returnExcludedStreams(entry);
    // The default source follows the default sink to the tap's monitor, and
    // takes along recordings of the device's monitor that named no source of
    // their own choice: those go back, to hear what the device plays.
    // PipeWire takes them along even when they named it, and answers the
    // pulse move back to the default source's monitor by letting them follow
    // the default sink, which is the tap (0.3.65): the returner asks its
    // session manager directly.
    std::vector<PulseSourceOutputRecord> after;
    if (!listed || recordings.sourceOutputs(after) != 0) return true;
    for (const auto& recording : after) {
        const bool wasOnDevice = std::any_of(before.begin(), before.end(), [&](const PulseSourceOutputRecord& old) {
            return old.index == recording.index && old.source == device.monitorSourceIndex;
        });
        if (wasOnDevice && recording.source != device.monitorSourceIndex) {
            if (device.driver == "PipeWire" && recordingReturner_ &&
                recordingReturner_(recording.index, device.name)) {
                continue;
            }
            recordings.move(recording.index, device.monitorSourceIndex);  // dropped: it hears the tap instead
        }
    }
    return true;
}

void PulseAudioTaps::awaitStreamsFollowingTheDefault() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kPipeWireFollowBound;
    PulseSinkInputRequests streams(connection_);
    PulseSourceOutputRequests recordings(connection_);
    std::vector<PulseSinkInputRecord> lastInputs;
    std::vector<PulseSourceOutputRecord> lastOutputs;
    auto quietSince = Clock::now();
    for (bool first = true;; first = false) {
        std::vector<PulseSinkInputRecord> inputs;
        std::vector<PulseSourceOutputRecord> outputs;
        if (streams.sinkInputs(inputs) != 0 || recordings.sourceOutputs(outputs) != 0) return;
        const auto now = Clock::now();
        if (first || inputs != lastInputs || outputs != lastOutputs) {
            quietSince = now;
            lastInputs = std::move(inputs);
            lastOutputs = std::move(outputs);
        } else if (now - quietSince >= kPipeWireFollowQuietPeriod) {
            return;
        }
        if (now >= deadline) return;
        std::this_thread::sleep_for(kPipeWirePollPause);
    }
}

void PulseAudioTaps::returnExcludedStreams(const Entry& entry) {
    // The server follows a new default with every stream that chose no sink
    // of its own, excluded ones too: those go back, now by choice.
    PulseSinkInputRequests streams(connection_);
    std::vector<PulseSinkInputRecord> inputs;
    if (streams.sinkInputs(inputs) != 0) return;
    for (auto input : inputs) {
        if (input.sink != entry.tap.sinkIndex) continue;
        input.sink = entry.tap.deviceSinkIndex;
        if (pulseStreamFollowsTap(input, entry.tap.deviceSinkIndex, ownProcessID_, entry.excludedProcessIDs))
            continue;
        streams.move(input.index, entry.tap.deviceSinkIndex);  // dropped: it plays processed, nothing lost
    }
}

void PulseAudioTaps::gatherStreams(const Entry& entry) {
    PulseSinkInputRequests streams(connection_);
    std::vector<PulseSinkInputRecord> inputs;
    if (streams.sinkInputs(inputs) != 0) return;  // dropped: the subscription still takes new streams
    for (const auto& input : inputs) {
        if (!pulseStreamFollowsTap(input, entry.tap.deviceSinkIndex, ownProcessID_, entry.excludedProcessIDs)) {
            continue;
        }
        // Dropped: a stream that refuses to move (PA_STREAM_DONT_MOVE) or
        // ended meanwhile keeps playing on the device, as it would anyway.
        streams.move(input.index, entry.tap.sinkIndex);
    }
}

PulseRevival PulseAudioTaps::revive() {
    std::vector<Entry> entries;
    PulseRevival result;
    {
        PulseAudioConnection::Session session(connection_);
        if (entries_.empty()) return {};
        if (session.status() != 0) {
            result.serverAway = true;
            return result;
        }
        ensureSubscribed(session.context());
        if (!reconnected_ && !sinkAppeared_ && !revivalFailed_) return {};
        const bool devicesMayBeBack = reconnected_ || sinkAppeared_;
        reconnected_ = false;
        sinkAppeared_ = false;
        revivalFailed_ = false;
        for (const auto& [id, entry] : entries_) {
            if (entry.draining) continue;
            // A device that is gone leaves its tap as it is, holding nothing:
            // the program makes a new session once the device is back.
            if (entry.deviceGone) {
                result.goneDeviceMayBeBack = result.goneDeviceMayBeBack || devicesMayBeBack;
            } else if (entry.awaitingRevival) {
                entries.push_back(entry);
            }
        }
    }
    PulseAudioRequests sinks(connection_);
    PulseModuleRequests modules(connection_);
    // A step that failed for any reason but an absent device is tried again
    // on the next call, whether or not a sink appears meanwhile.
    bool failed = false;
    for (auto& entry : entries) {
        PulseSinkRecord device;
        PulseSinkRecord sink;
        if (const int error = sinks.sinkByName(entry.spec.tappedSinkName, device)) {
            // A server that kept the tap sink (only the connection was lost)
            // has lost the device: as when it goes while followed, the tap
            // holds nothing from now on. One that restarted may bring the
            // device up later (PipeWire does, after its pulse server
            // answers): the subscription tells when a sink appears.
            if (error != PA_ERR_NOENTITY) {
                failed = true;
            } else if (sinks.sinkByName(entry.tap.sinkName, sink) == 0) {
                forgetGoneDevice(entry);
            }
            continue;
        }
        const bool sinkKept = sinks.sinkByName(entry.tap.sinkName, sink) == 0;
        // A server that kept the tap sink kept the level on it; one that
        // restarted brings the device back at a volume of its own (often
        // full), and a stream that names the device plays there at once: the
        // device takes the last level first, the tap sink made anew after it.
        if (sinkKept) {
            entry.level = pulseLoudestVolume(sink.channelVolumes);
            entry.muted = sink.muted;
        }
        // Dropped: the follower brings the device to the level with the tap sink's next change.
        PulseSinkRecord atLevel = device;
        atLevel.channelVolumes = pulseVolumesAtLevel(device.channelVolumes, entry.level);
        atLevel.muted = entry.muted;
        (void)pulseCarryLevel(sinks, atLevel, device);
        if (!sinkKept) {
            std::uint32_t moduleIndex = 0;
            if (modules.load("module-null-sink", pulseTapSinkModuleArguments(entry.spec), moduleIndex) != 0 ||
                sinks.sinkByName(entry.tap.sinkName, sink) != 0 ||
                sinks.setSinkVolume(sink.index, std::vector<std::uint32_t>(sink.channels, entry.level)) != 0 ||
                sinks.setSinkMute(sink.index, entry.muted) != 0) {
                failed = true;
                continue;
            }
            entry.tap.moduleIndex = moduleIndex;
        }
        entry.tap.sinkIndex = sink.index;
        entry.tap.deviceSinkIndex = device.index;
        {
            PulseAudioConnection::Session session(connection_);
            const auto found = entries_.find(entry.tap.id);
            if (found == entries_.end() || found->second.draining) continue;  // destroyed meanwhile
            Entry& held = found->second;
            held.tap = entry.tap;
            held.awaitingRevival = false;
            held.level = entry.level;
            held.muted = entry.muted;
            held.deviceVolumes = atLevel.channelVolumes;
            held.deviceMuted = entry.muted;
            held.flatDevice = device.flatVolume;
            held.stages = PulseLevelStages{entry.level, std::nullopt, true};
            held.bridgeStream = PA_INVALID_INDEX;
            held.filterGain = nullptr;
        }
        gatherStreams(entry);
        if (entry.madeDefault) standInAsDefault(entry, device);  // dropped: the subscription still moves new streams
        result.revived.push_back(entry.tap.id);
    }
    if (failed) {
        PulseAudioConnection::Session session(connection_);
        revivalFailed_ = true;
    }
    return result;
}

void PulseAudioTaps::forgetGoneDevice(const Entry& entry) {
    {
        PulseAudioConnection::Session session(connection_);
        const auto found = entries_.find(entry.tap.id);
        if (found == entries_.end() || found->second.draining) return;
        found->second.deviceGone = true;
    }
    // A tap sink the server kept (only the connection was lost) would hold
    // the streams on a sink nobody hears. Dropped: destroy tries again.
    PulseSinkRecord sink;
    if (PulseAudioRequests(connection_).sinkByName(entry.tap.sinkName, sink) == 0 &&
        sink.ownerModule != PA_INVALID_INDEX) {
        (void)PulseModuleRequests(connection_).unload(sink.ownerModule);
    }
}

int PulseAudioTaps::destroy(std::uint32_t tapID) {
    Entry entry;
    {
        PulseAudioConnection::Session session(connection_);
        const auto found = entries_.find(tapID);
        if (found == entries_.end() || found->second.draining) return PA_ERR_NOENTITY;
        // The subscription no longer follows the device; the entry stays, and
        // the guard armed, until the drain has succeeded.
        found->second.draining = true;
        entry = found->second;
    }
    return finishDrain(entry);
}

int PulseAudioTaps::finishDrain(const Entry& entry) {
    const int error = drainAndUnload(entry);
    if (error != 0) return error;
    {
        PulseAudioConnection::Session session(connection_);
        entries_.erase(entry.tap.id);
    }
    releaseGuardIfIdle();
    return 0;
}

int PulseAudioTaps::retryDrains() {
    std::vector<Entry> waiting;
    {
        PulseAudioConnection::Session session(connection_);
        for (const auto& [id, entry] : entries_) {
            if (entry.draining) waiting.push_back(entry);
        }
    }
    int firstError = 0;
    for (const auto& entry : waiting) {
        const int error = finishDrain(entry);
        if (firstError == 0) firstError = error;
    }
    return firstError;
}

void PulseAudioTaps::reassertDefaults() {
    std::vector<Entry> standing;
    {
        PulseAudioConnection::Session session(connection_);
        for (const auto& [id, entry] : entries_) {
            if (entry.madeDefault && !entry.draining && !entry.deviceGone && !entry.awaitingRevival) {
                standing.push_back(entry);
            }
        }
    }
    if (standing.empty()) return;
    PulseAudioRequests sinks(connection_);
    std::string defaultName;
    if (sinks.defaultSinkName(defaultName) != 0) return;
    for (const auto& entry : standing) {
        PulseSinkRecord device;
        if (defaultName != entry.tap.deviceSinkName || sinks.sinkByName(defaultName, device) != 0) continue;
        standInAsDefault(entry, device);  // dropped: tried again on the next call
    }
}

bool PulseAudioTaps::empty() {
    PulseAudioConnection::Session session(connection_);
    return entries_.empty();
}

int PulseAudioTaps::drainAndUnload(const Entry& entry) {
    PulseAudioRequests sinks(connection_);
    // By name, not by the module index we kept: the sink may have gone with
    // its device, or with a server that restarted (where that index may now
    // be another module).
    PulseSinkRecord sink;
    if (const int error = sinks.sinkByName(entry.tap.sinkName, sink)) return error == PA_ERR_NOENTITY ? 0 : error;
    PulseSinkRecord device;
    const bool deviceThere = sinks.sinkByName(entry.tap.deviceSinkName, device) == 0;
    // The level goes back onto the device before any stream does, so what
    // played through the tap plays on at the level it had. Dropped: the
    // follower has kept the device at the level all along.
    if (deviceThere) (void)pulseCarryLevel(sinks, sink, device);
    // The default back first, so no new stream lands on a tap on its way out;
    // and before the unload, after which the server would pick any sink.
    std::string defaultName;
    if (const int error = sinks.defaultSinkName(defaultName)) return error;
    if (defaultName == sink.name && deviceThere) {
        if (const int error = sinks.setDefaultSink(device.name)) return error;
    }
    if (deviceThere) {
        PulseSinkInputRequests streams(connection_);
        std::vector<PulseSinkInputRecord> inputs;
        if (streams.settledSinkInputs(inputs) == 0) {
            for (const auto& input : inputs) {
                // Dropped: whatever stays behind is moved by the server to its
                // default sink when the tap is unloaded below.
                if (input.sink == sink.index) streams.move(input.index, device.index);
            }
        }
    }
    if (sink.ownerModule == PA_INVALID_INDEX) return PA_ERR_NOTSUPPORTED;
    const int error = PulseModuleRequests(connection_).unload(sink.ownerModule);
    return error == PA_ERR_NOENTITY ? 0 : error;  // gone meanwhile: as good
}

void PulseAudioTaps::releaseGuardIfIdle() {
    {
        PulseAudioConnection::Session session(connection_);
        if (!entries_.empty()) return;
    }
    guard_.stop();
}

std::optional<PulseTap> PulseAudioTaps::tap(std::uint32_t tapID) {
    PulseAudioConnection::Session session(connection_);
    const auto found = entries_.find(tapID);
    if (found == entries_.end() || found->second.draining) return std::nullopt;
    return found->second.tap;
}

bool PulseAudioTaps::holdsDevice(std::uint32_t tapID) {
    PulseAudioConnection::Session session(connection_);
    const auto found = entries_.find(tapID);
    return found != entries_.end() && !found->second.draining && !found->second.deviceGone;
}

std::optional<PulseTap> PulseAudioTaps::tapNamed(const std::string& sinkName) {
    PulseAudioConnection::Session session(connection_);
    for (const auto& [id, entry] : entries_) {
        if (entry.tap.sinkName == sinkName && !entry.draining) return entry.tap;
    }
    return std::nullopt;
}

void PulseAudioTaps::ensureSubscribed(pa_context* context) {
    if (context == subscribed_) return;
    // Whoever meets the new connection first (a tap made, or revive), the
    // taps held so far carry the old server's indices until revive has made
    // them again.
    for (auto& [id, entry] : entries_) entry.awaitingRevival = true;
    reconnected_ = reconnected_ || !entries_.empty();
    unsubscribe();
    subscribed_ = pa_context_ref(context);
    pa_context_set_subscribe_callback(context, &PulseAudioTaps::subscriptionTrampoline, this);
    // Fire and forget: a failed subscription only means new streams are not followed.
    const auto mask =
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK);
    if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr)) {
        pa_operation_unref(operation);
    }
}

void PulseAudioTaps::unsubscribe() {
    for (pa_operation* operation : pending_) {
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pending_.clear();
    if (subscribed_ == nullptr) return;
    pa_context_set_subscribe_callback(subscribed_, nullptr, nullptr);
    pa_context_unref(subscribed_);
    subscribed_ = nullptr;
}

void PulseAudioTaps::forgetFinishedOperations() {
    std::erase_if(pending_, [](pa_operation* operation) {
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) return false;
        pa_operation_unref(operation);
        return true;
    });
}

const PulseAudioTaps::Entry* PulseAudioTaps::entryFollowedBy(const PulseSinkInputRecord& stream) const {
    for (const auto& [id, entry] : entries_) {
        if (entry.deviceGone || entry.draining || entry.awaitingRevival) continue;
        if (pulseStreamFollowsTap(stream, entry.tap.deviceSinkIndex, ownProcessID_, entry.excludedProcessIDs)) {
            return &entry;
        }
    }
    return nullptr;
}

void PulseAudioTaps::onSinkInputEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index) {
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind == PA_SUBSCRIPTION_EVENT_NEW) sinkAppeared_ = true;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) onSinkRemoved(context, index);
        if (kind != PA_SUBSCRIPTION_EVENT_CHANGE) return;
        const bool tapSink = std::any_of(entries_.begin(), entries_.end(), [index](const auto& held) {
            const Entry& entry = held.second;
            return entry.tap.sinkIndex == index && !entry.deviceGone && !entry.draining && !entry.awaitingRevival;
        });
        if (!tapSink) return;
        forgetFinishedOperations();
        if (pa_operation* operation =
                pa_context_get_sink_info_by_index(context, index, &PulseAudioTaps::tapSinkInfoTrampoline, this)) {
            pending_.push_back(operation);
        }
        return;
    }
    if (facility != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
    if (kind != PA_SUBSCRIPTION_EVENT_NEW && kind != PA_SUBSCRIPTION_EVENT_CHANGE) return;
    if (entries_.empty()) return;
    forgetFinishedOperations();
    if (pa_operation* operation =
            pa_context_get_sink_input_info(context, index, &PulseAudioTaps::sinkInputInfoTrampoline, this)) {
        pending_.push_back(operation);
    }
}

void PulseAudioTaps::onSinkInputInfo(pa_context* context, const pa_sink_input_info* info, int endOfList) {
    if (endOfList != 0 || info == nullptr) return;
    const Entry* entry = entryFollowedBy(pulseSinkInputRecord(*info));
    if (entry == nullptr) return;
    // Fire and forget, as in create: a stream that refuses stays on the device.
    if (pa_operation* operation =
            pa_context_move_sink_input_by_index(context, info->index, entry->tap.sinkIndex, nullptr, nullptr)) {
        pa_operation_unref(operation);
    }
}

void PulseAudioTaps::onTapSinkInfo(pa_context* context, const pa_sink_info* info, int endOfList) {
    if (endOfList != 0 || info == nullptr) return;
    for (auto& [id, entry] : entries_) {
        if (entry.tap.sinkIndex != info->index || entry.deviceGone || entry.draining || entry.awaitingRevival)
            continue;
        const pa_volume_t level = pa_cvolume_max(&info->volume);
        const bool muted = info->mute != 0;
        if (level == entry.level && muted == entry.muted) return;
        entry.level = level;
        entry.muted = muted;
        applyLevel(context, entry);
        return;
    }
}

PulseAudioTaps::Entry* PulseAudioTaps::followedEntry(std::uint32_t tapID) {
    const auto found = entries_.find(tapID);
    if (found == entries_.end() || found->second.deviceGone || found->second.awaitingRevival) return nullptr;
    return &found->second;
}

std::optional<pa_volume_t> PulseAudioTaps::bridgeStarting(std::uint32_t tapID) {
    PulseAudioConnection::Session session(connection_);
    Entry* entry = followedEntry(tapID);
    if (entry == nullptr) return std::nullopt;
    entry->bridgeStream = PA_INVALID_INDEX;
    entry->bridgeChannels = entry->tap.channels;
    // A flat-volume sink follows its loudest stream: a stream above 100 %
    // would raise the device itself, and a stream naming it would start there.
    if (entry->flatDevice) {
        entry->stages.stream.reset();
        return std::nullopt;
    }
    entry->stages.stream = entry->level;
    entry->stages.streamWritable = false;
    return pulseInverseVolume(entry->level);
}

void PulseAudioTaps::bridgeStarted(std::uint32_t tapID, std::uint32_t streamIndex) {
    PulseAudioConnection::Session session(connection_);
    Entry* entry = followedEntry(tapID);
    if (entry == nullptr) return;
    entry->bridgeStream = streamIndex;
    entry->stages.streamWritable = streamIndex != PA_INVALID_INDEX;
    if (session.status() != 0) return;
    // Written again as well: a server that took another volume than the one
    // the stream connected with would play the processed sound twice lowered.
    if (entry->stages.stream && entry->stages.streamWritable) {
        pa_cvolume volume{};
        pa_cvolume_set(&volume, entry->bridgeChannels, pulseInverseVolume(*entry->stages.stream));
        if (pa_operation* operation =
                pa_context_set_sink_input_volume(session.context(), streamIndex, &volume, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
    // A change of level while the stream was connecting is caught up now.
    applyLevel(session.context(), *entry);
}

void PulseAudioTaps::filterStarted(std::uint32_t tapID, std::function<void(float)> setGain) {
    PulseAudioConnection::Session session(connection_);
    Entry* entry = followedEntry(tapID);
    if (entry == nullptr) return;
    entry->filterGain = std::move(setGain);
    entry->stages.streamWritable = true;
    if (session.status() == 0) applyLevel(session.context(), *entry);
}

void PulseAudioTaps::bridgeStopped(std::uint32_t tapID) {
    PulseAudioConnection::Session session(connection_);
    const auto found = entries_.find(tapID);
    if (found == entries_.end()) return;
    Entry& entry = found->second;
    entry.bridgeStream = PA_INVALID_INDEX;
    entry.filterGain = nullptr;
    entry.stages.stream.reset();
    entry.stages.streamWritable = true;
    if (session.status() == 0) applyLevel(session.context(), entry);
}

void PulseAudioTaps::applyLevel(pa_context* context, Entry& entry) {
    if (context == nullptr || entry.deviceGone || entry.draining || entry.awaitingRevival) return;
    const auto fire = [](pa_operation* operation) {
        if (operation != nullptr) pa_operation_unref(operation);
    };
    const std::uint32_t device = entry.tap.deviceSinkIndex;
    if (entry.muted && !entry.deviceMuted) {
        fire(pa_context_set_sink_mute_by_index(context, device, 1, nullptr, nullptr));
        entry.deviceMuted = true;
    }
    // A flat-volume device sink follows its loudest stream, and the tap sink
    // on such a server reads the loudest of what was moved onto it: neither
    // is a level to carry. The device keeps its own volume, so nothing is
    // raised; the processed sound is lowered by both (quieter, never louder).
    const auto writes =
        entry.flatDevice ? std::vector<PulseLevelStage>{} : pulseLevelStageWrites(entry.stages, entry.level);
    for (const PulseLevelStage stage : writes) {
        pa_cvolume volume{};
        if (stage == PulseLevelStage::device) {
            entry.deviceVolumes = pulseVolumesAtLevel(entry.deviceVolumes, entry.level);
            volume.channels =
                static_cast<std::uint8_t>(std::min<std::size_t>(entry.deviceVolumes.size(), PA_CHANNELS_MAX));
            std::copy_n(entry.deviceVolumes.begin(), volume.channels, volume.values);
            if (volume.channels > 0)
                fire(pa_context_set_sink_volume_by_index(context, device, &volume, nullptr, nullptr));
            entry.stages.device = entry.level;
        } else if (entry.filterGain) {
            entry.filterGain(static_cast<float>(pa_sw_volume_to_linear(pulseInverseVolume(entry.level))));
            entry.stages.stream = entry.level;
        } else {
            pa_cvolume_set(&volume, entry.bridgeChannels, pulseInverseVolume(entry.level));
            fire(pa_context_set_sink_input_volume(context, entry.bridgeStream, &volume, nullptr, nullptr));
            entry.stages.stream = entry.level;
        }
    }
    if (!entry.muted && entry.deviceMuted) {
        fire(pa_context_set_sink_mute_by_index(context, device, 0, nullptr, nullptr));
        entry.deviceMuted = false;
    }
}

void PulseAudioTaps::onSinkRemoved(pa_context* context, std::uint32_t index) {
    for (auto& [id, entry] : entries_) {
        if (entry.deviceGone || entry.awaitingRevival || entry.tap.deviceSinkIndex != index) continue;
        entry.deviceGone = true;
        // Unloading the tap sink lets the server move its streams to the
        // output it uses now, as it does for any sink that goes; left
        // loaded, it would hold them on a sink nobody hears. The bridge's
        // streams cannot be moved (PA_STREAM_DONT_MOVE): the server ends its
        // playback with the device and its recording with the tap, so it
        // plays nothing anywhere else. Fire and forget: destroy tries again.
        if (pa_operation* operation = pa_context_unload_module(context, entry.tap.moduleIndex, nullptr, nullptr)) {
            pa_operation_unref(operation);
        }
    }
}

// Mainloop thread.
void PulseAudioTaps::subscriptionTrampoline(pa_context* context, pa_subscription_event_type_t type,
                                            std::uint32_t index, void* userdata) {
    static_cast<PulseAudioTaps*>(userdata)->onSinkInputEvent(context, type, index);
}

// Mainloop thread.
void PulseAudioTaps::tapSinkInfoTrampoline(pa_context* context, const pa_sink_info* info, int endOfList,
                                           void* userdata) {
    static_cast<PulseAudioTaps*>(userdata)->onTapSinkInfo(context, info, endOfList);
}

// Mainloop thread.
void PulseAudioTaps::sinkInputInfoTrampoline(pa_context* context, const pa_sink_input_info* info, int endOfList,
                                             void* userdata) {
    static_cast<PulseAudioTaps*>(userdata)->onSinkInputInfo(context, info, endOfList);
}

}  // namespace kelvane::platform
