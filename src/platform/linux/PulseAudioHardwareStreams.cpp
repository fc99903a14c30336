/*
 * Makes taps, aggregate devices and IO callbacks work as one chain: an aggregate found from a
 * tap's name and a device's name gets a playback, either a filter in PipeWire's graph or a Pulse
 * bridge, and the one registered callback is handed to that playback. The order is tap, aggregate,
 * callback, start; stopping keeps the callback, and destroying an aggregate stops it first. The
 * maps and the taps are shared with the recovery thread, so the entry points that touch them take
 * streamsLock_, while the private helpers expect it to be held already. Playback starts and stops
 * are reported to the taps, which give back the level the playback has to cancel out.
 */
#include <pulse/error.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/AudioStreamDescription.h"
#include "platform/linux/PipeWireLibrary.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseAudioLeftovers.h"
#include "platform/linux/PulseAudioStatus.h"
#include "platform/linux/PulseBridgePlayback.h"
#include "platform/linux/PulseObjectIDs.h"

// Process taps, aggregate devices (bridges) and IO callbacks.

namespace kelvane::platform {
namespace {

// A daemon that answers at all answers in far less; without one the
// connection is refused at once.
constexpr auto kPipeWireConnectBound = std::chrono::milliseconds(1000);

std::optional<std::uint32_t> tapNumber(AudioObjectID object) { return pulseRangeNumber(kPulseTapIDBase, object); }

// Accepts a bare text or a list, of which only the first entry's "uid" is read. A missing value,
// an empty list or an entry without that key gives nullptr. The pointer refers to text held by the
// description, so the caller keeps that alive while using it.
const std::string* uidIn(const DescriptionValue* value) {
    if (value == nullptr) return nullptr;
    if (const std::string* text = value->text()) return text;
    if (const auto* list = value->list(); list != nullptr && !list->empty()) {
        if (const DescriptionValue* uid = list->front().find("uid")) return uid->text();
    }
    return nullptr;
}

// The handle is a number dressed as a pointer and must not be dereferenced. Numbers start at 1, so
// a null handle can stand for no registration.
AudioDeviceIOProcID registrationHandle(std::uintptr_t registration) {
    return reinterpret_cast<AudioDeviceIOProcID>(registration);
}

}  // namespace

// Also the gate for streamPropertyData, which dereferences tapNumber(object) unchecked and treats
// a tap selector other than the UID as the format. A pair refused here must not reach it.
bool PulseAudioHardware::isStreamProperty(AudioObjectID object, const AudioPropertyAddress& address) const {
    if (object == kAudioObjectSystemObject) {
        return address == globalAddress(kAudioPropertyTranslatePIDToProcessObject);
    }
    if (pulseRangeNumber(kPulseAggregateIDBase, object)) return address == globalAddress(kAudioPropertyDeviceIsAlive);
    if (!tapNumber(object)) return false;
    return address == globalAddress(kAudioPropertyTapUID) || address == globalAddress(kAudioPropertyTapFormat);
}

AudioStatus PulseAudioHardware::streamPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                                   const AudioPropertyValue* qualifier,
                                                   AudioPropertyValue* outValue) {
    if (object == kAudioObjectSystemObject) {
        // The PID travels as a uint32 qualifier; a missing one or another type is refused. No
        // process is looked up: the ID is computed from the PID, and createProcessTap turns it
        // back.
        const auto* pid = qualifier != nullptr ? std::get_if<std::uint32_t>(qualifier) : nullptr;
        if (pid == nullptr) return kAudioErrorBadPropertySize;
        *outValue = std::uint32_t{pulseRangeID(kPulseProcessObjectIDBase, *pid)};
        return kAudioNoError;
    }
    if (address.selector == kAudioPropertyDeviceIsAlive) {
        // Copied under the lock but called after it is released: streamsLock_ is not recursive, so
        // a listener that came back into this class on the same thread would deadlock.
        std::function<void()> listener;
        AudioStatus status = kAudioNoError;
        {
            std::lock_guard streams(streamsLock_);
            // Asked as the program refreshes: a server that came back since
            // the recovery thread last looked is met here first, so that the
            // answer is about the taps made again (or found gone), and a
            // stream that starts once the refresh returns lands on its tap.
            if (reviveAfterReconnection()) listener = streamsRevived_;
            const auto found = aggregates_.find(object);
            if (found == aggregates_.end()) {
                status = kAudioErrorBadObject;
            } else {
                *outValue = std::uint32_t{taps_.holdsDevice(found->second.tap) ? 1u : 0u};
            }
        }
        if (listener) listener();
        return status;
    }
    std::lock_guard streams(streamsLock_);
    const auto tap = taps_.tap(*tapNumber(object));
    if (!tap) return kAudioErrorBadObject;
    if (address.selector == kAudioPropertyTapUID) {
        *outValue = tap->sinkName;
    } else {
        *outValue = AudioStreamDescription{static_cast<double>(tap->rate), kAudioFormatLinearPCM,
                                           kAudioFormatFlagIsFloat, tap->channels, 32};
    }
    return kAudioNoError;
}

// Taps come first, since a playback can only reattach to a tap that exists again. Playbacks of
// taps that were not revived are left alone, and so are stopped ones. The result can be true with
// nothing revived, when a device that went may be back.
bool PulseAudioHardware::reviveAfterReconnection() {
    const PulseRevival revival = taps_.revive();
    serverAway_.store(revival.serverAway, std::memory_order_relaxed);
    const std::vector<std::uint32_t>& revived = revival.revived;
    for (auto& [id, aggregate] : aggregates_) {
        if (std::find(revived.begin(), revived.end(), aggregate.tap) == revived.end()) continue;
        // Dropped: a playback that cannot start again stays silent, as it was
        // since the connection went, until its session is stopped.
        if (aggregate.bridge == nullptr) {
            // A filter is restarted in place and then tied to its tap's level again; followLevel
            // needs a non-null filter, which a null bridge implies here.
            if (!aggregate.playback->running()) continue;
            aggregate.playback->restart();
            followLevel(aggregate);
        } else if (aggregate.bridge->running()) {
            // Stopped and started here, so its new stream is told the level.
            stopPlayback(aggregate);
            (void)startPlayback(aggregate);
        }
    }
    return !revived.empty() || revival.goneDeviceMayBeBack;
}

// Runs on the control connection and takes no streamsLock_, so it does not hold up work on taps
// and aggregates.
AudioStatus PulseAudioHardware::repairLeftoverTaps(unsigned& repaired) {
    return audioStatusFromPulseError(pulseRepairLeftoverTaps(control_, repaired));
}

// The output ID is written only on success. An empty name leaves the request's own default
// description in place.
AudioStatus PulseAudioHardware::createProcessTap(const TapDescription& description, AudioObjectID* outTapID) {
    std::lock_guard streams(streamsLock_);
    PulseTapRequest request;
    request.deviceSinkName = description.deviceUID;
    if (!description.name.empty()) request.description = description.name;
    for (const AudioObjectID process : description.excludedProcesses) {
        // Undoes the PID lookup: PID 4242 became a process object ID there and comes back as 4242
        // here. IDs outside the process object range are skipped without an error.
        if (const auto pid = pulseRangeNumber(kPulseProcessObjectIDBase, process)) {
            request.excludedProcessIDs.push_back(*pid);
        }
    }
    request.mono = description.mono;
    request.mixdown = description.mixdown;
    std::uint32_t id = 0;
    if (const int error = taps_.create(request, id)) return audioStatusFromPulseError(error);
    *outTapID = pulseRangeID(kPulseTapIDBase, id);
    return kAudioNoError;
}

AudioStatus PulseAudioHardware::destroyProcessTap(AudioObjectID tap) {
    std::lock_guard streams(streamsLock_);
    const auto number = tapNumber(tap);
    if (!number) return kAudioErrorBadObject;
    return audioStatusFromPulseError(taps_.destroy(*number));
}

// Each error return comes before the number is taken and the map entry made, so a refused
// description leaves no half-built aggregate behind.
AudioStatus PulseAudioHardware::createAggregateDevice(const AggregateDeviceDescription& description,
                                                      AudioObjectID* outDeviceID) {
    std::lock_guard streams(streamsLock_);
    const DescriptionValue map(description);
    const std::string* tapUID = uidIn(map.find("taps"));
    const std::string* deviceUID = uidIn(map.find("master"));
    // "master" wins; the first subdevice names the device only when "master" yields no text.
    if (deviceUID == nullptr) deviceUID = uidIn(map.find("subdevices"));
    if (tapUID == nullptr || deviceUID == nullptr) return kAudioErrorIllegalOperation;

    const auto tap = taps_.tapNamed(*tapUID);
    if (!tap) return kAudioErrorBadObject;
    PulseSinkRecord device;
    if (const int error = PulseAudioRequests(audio_).sinkByName(*deviceUID, device)) {
        return audioStatusFromPulseError(error);
    }
    // Numbers only count up and are not reused after a destroy, so an old device ID cannot come to
    // mean a newer aggregate. The bound keeps the number inside the aggregate ID range.
    if (nextAggregate_ >= kPulseObjectRangeSize) return kAudioErrorUnspecified;

    const AudioObjectID id = pulseRangeID(kPulseAggregateIDBase, nextAggregate_++);
    Aggregate& aggregate = aggregates_[id];
    aggregate.tap = tap->id;
    aggregate.endpoints = PulseBridgeEndpoints{tap->monitorSourceName, tap->sinkName,  device.name, tap->rate,
                                               tap->channels,          tap->channelMap};
    // PipeWire reports itself as every sink's driver.
    if (pipeWireAllowed_ && device.driver == "PipeWire" && pipeWireHolds(tap->sinkName)) {
        auto filter = std::make_unique<PipeWireTapFilter>(*pipeWire_, id, tap->sinkName, device.name, tap->channels);
        // The bare pointer is taken before ownership moves into playback; it stays valid until
        // playback is replaced.
        aggregate.filter = filter.get();
        aggregate.playback = std::move(filter);
        lastPath_ = SoftwarePath::pipeWireGraph;
    } else {
        useBridge(id, aggregate);
    }
    *outDeviceID = id;
    return kAudioNoError;
}

// Serves both a new aggregate and one whose filter failed to start. In the second case assigning
// playback destroys the filter, so its pointer is cleared first, and the callback remembered in
// the aggregate is attached to the bridge. The aggregate then stays on the bridge for its
// remaining life.
void PulseAudioHardware::useBridge(AudioObjectID device, Aggregate& aggregate) {
    auto bridge = std::make_unique<PulseAudioBridge>(audio_, device, aggregate.endpoints, bridgeTuning_);
    aggregate.bridge = bridge.get();
    aggregate.filter = nullptr;
    aggregate.playback = std::make_unique<PulseBridgePlayback>(std::move(bridge));
    if (aggregate.proc != nullptr) aggregate.playback->setIOProc(aggregate.proc, aggregate.clientData);
    lastPath_ = SoftwarePath::pulseBridge;
}

std::optional<PulseAudioBridge::Statistics> PulseAudioHardware::bridgeStatistics(AudioObjectID device) const {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end() || found->second.bridge == nullptr) return std::nullopt;
    return found->second.bridge->statistics();
}

// Filter and bridge pointers exclude each other, so once an aggregate has fallen back to a bridge
// this answers none and bridgeStatistics takes over.
std::optional<PipeWireTapFilter::Statistics> PulseAudioHardware::filterStatistics(AudioObjectID device) const {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end() || found->second.filter == nullptr) return std::nullopt;
    return found->second.filter->statistics();
}

// A fallback in startDevice changes this too, not just the making of an aggregate.
std::optional<PulseAudioHardware::SoftwarePath> PulseAudioHardware::softwarePath() const {
    std::lock_guard streams(streamsLock_);
    return lastPath_;
}

// The library source is asked once, when the graph is made; a source set later has no effect on
// the existing graph.
PipeWireGraph& PulseAudioHardware::pipeWireGraph() {
    if (!pipeWire_) {
        pipeWire_ = std::make_unique<PipeWireGraph>(pipeWireLibrary_ != nullptr ? pipeWireLibrary_()
                                                                                : PipeWireLibrary::system());
    }
    return *pipeWire_;
}

// The graph's lock is taken inside streamsLock_, the same order as in pipeWireHolds; keep it so,
// to avoid a deadlock. A failed connect skips the retargeting and answers false.
bool PulseAudioHardware::returnRecording(std::uint32_t recording, const std::string& deviceSinkName) {
    PipeWireGraph& graph = pipeWireGraph();
    PipeWireGraph::Lock lock(graph);
    // The pulse server's index of a stream is its node's object.serial.
    return graph.connect(kPipeWireConnectBound) &&
           graph.setStreamTarget(recording, deviceSinkName, kPipeWireConnectBound);
}

// False covers both no reachable daemon and a node that did not show up in time; either way the
// caller builds a bridge.
bool PulseAudioHardware::pipeWireHolds(const std::string& tapSinkName) {
    pipeWireGraph();
    PipeWireGraph::Lock lock(*pipeWire_);
    if (!pipeWire_->connect(kPipeWireConnectBound)) return false;
    // The pulse server made the sink's node before it answered; the registry
    // may tell us a moment later.
    return pipeWire_->waitUntil([&] { return pipeWire_->nodeNamed(tapSinkName).has_value(); }, kPipeWireConnectBound);
}

// Stopping before erasing lets the tap hear that its stream ended. Handles still held by the
// caller then fail with kAudioErrorBadObject, as the device is looked up first.
AudioStatus PulseAudioHardware::destroyAggregateDevice(AudioObjectID device) {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) return kAudioErrorBadObject;
    stopPlayback(found->second);
    aggregates_.erase(found);
    return kAudioNoError;
}

// The inverse is a Pulse volume, which is cubic, while the filter wants a linear factor: twice
// PA_VOLUME_NORM becomes 2 × 2 × 2 = 8.0. Without an inverse the gain is 1.0. The lambda holds the
// bare filter pointer, so it may be called only while that filter lives.
void PulseAudioHardware::followLevel(Aggregate& aggregate) {
    const auto inverse = taps_.bridgeStarting(aggregate.tap);
    aggregate.filter->setOutputGain(inverse ? static_cast<float>(pa_sw_volume_to_linear(*inverse)) : 1.0f);
    taps_.filterStarted(aggregate.tap, [filter = aggregate.filter](float gain) { filter->setOutputGain(gain); });
}

// Returns 0 or a Pulse error code. The level is set before the start so that the first audio
// already has it, and a failed start takes back bridgeStarting with bridgeStopped. For a filter,
// followLevel asks for the level again once it runs and registers for later changes.
int PulseAudioHardware::startPlayback(Aggregate& aggregate) {
    if (aggregate.filter != nullptr) {
        const auto inverse = taps_.bridgeStarting(aggregate.tap);
        aggregate.filter->setOutputGain(inverse ? static_cast<float>(pa_sw_volume_to_linear(*inverse)) : 1.0f);
        const int error = aggregate.playback->start();
        if (error == 0) {
            followLevel(aggregate);
        } else {
            taps_.bridgeStopped(aggregate.tap);
        }
        return error;
    }
    aggregate.bridge->setPlaybackVolume(taps_.bridgeStarting(aggregate.tap));
    const int error = aggregate.playback->start();
    if (error == 0) {
        // The index is read only after a successful start, because the server assigns it when the
        // stream is created.
        taps_.bridgeStarted(aggregate.tap, aggregate.bridge->playbackIndex());
    } else {
        taps_.bridgeStopped(aggregate.tap);
    }
    return error;
}

void PulseAudioHardware::stopPlayback(Aggregate& aggregate) {
    // Read before stop(), which would make it false. The tap is told only about a playback that
    // was running, so destroyIOProcID after stopDevice does not report the same end twice.
    const bool wasRunning = aggregate.playback->running();
    aggregate.playback->stop();
    if (wasRunning) taps_.bridgeStopped(aggregate.tap);
}

// The returned pointer is good only while streamsLock_ is held and the entry stays in the map. An
// unknown device and a wrong handle give different errors through `status`.
PulseAudioHardware::Aggregate* PulseAudioHardware::aggregateAt(AudioObjectID device, AudioDeviceIOProcID procID,
                                                               AudioStatus& status) {
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) {
        status = kAudioErrorBadObject;
        return nullptr;
    }
    // The null test is needed: an aggregate without a callback has registration 0, which a null
    // handle would match.
    if (procID == nullptr || found->second.registration != reinterpret_cast<std::uintptr_t>(procID)) {
        status = kAudioErrorIllegalOperation;
        return nullptr;
    }
    status = kAudioNoError;
    return &found->second;
}

AudioStatus PulseAudioHardware::createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                                               AudioDeviceIOProcID* outProcID) {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) return kAudioErrorBadObject;
    // One callback per bridge: it owns the playback buffer it fills.
    if (proc == nullptr || found->second.registration != 0) return kAudioErrorIllegalOperation;
    found->second.playback->setIOProc(proc, clientData);
    // Kept beside the playback's own copy so that useBridge can hand the callback to a
    // replacement.
    found->second.proc = proc;
    found->second.clientData = clientData;
    // Drawn from one counter for all aggregates and not reused: if the first callback got 1 and
    // was destroyed, the next gets 2, and the old handle no longer matches.
    found->second.registration = nextRegistration_++;
    *outProcID = registrationHandle(found->second.registration);
    return kAudioNoError;
}

// Starting a running device succeeds without touching it. When a filter fails, the caller sees
// only the result of the bridge tried after it.
AudioStatus PulseAudioHardware::startDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    if (aggregate->playback->running()) return kAudioNoError;
    int error = startPlayback(*aggregate);
    if (error != 0 && aggregate->filter != nullptr) {
        // The graph did not take the filter (its ports never showed, a link
        // was refused): the bridge carries the tap instead, as where there is no graph.
        useBridge(device, *aggregate);
        error = startPlayback(*aggregate);
    }
    return audioStatusFromPulseError(error);
}

// The callback and its registration survive, so the same handle can start the device again.
// Stopping an already stopped device also succeeds.
AudioStatus PulseAudioHardware::stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    stopPlayback(*aggregate);
    return kAudioNoError;
}

AudioStatus PulseAudioHardware::destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    // The playback stops before its callback is taken away. Clearing the remembered copy keeps
    // useBridge from attaching it again, and registration 0 lets createIOProcID accept a new
    // callback.
    stopPlayback(*aggregate);
    aggregate->playback->setIOProc(nullptr, nullptr);
    aggregate->proc = nullptr;
    aggregate->clientData = nullptr;
    aggregate->registration = 0;
    return kAudioNoError;
}

}  // namespace kelvane::platform
