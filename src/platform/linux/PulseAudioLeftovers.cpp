#include "platform/linux/PulseAudioLeftovers.h"

#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseLevelStages.h"
#include "platform/linux/PulseModuleRequests.h"
#include "platform/linux/PulseSinkClassification.h"
#include "platform/linux/PulseSinkInputRequests.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::platform {
namespace {

// The process IDs of the server's clients, filled on the mainloop thread.
struct ClientListReply {
    std::set<std::uint32_t> processIDs;

    void onClientInfo(const pa_client_info* info, int endOfList) {
        if (endOfList != 0 || info == nullptr || info->proplist == nullptr) return;
        if (const auto id =
                pulseProcessIDFromText(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))) {
            processIDs.insert(*id);
        }
    }
    static void trampoline(pa_context*, const pa_client_info* info, int endOfList, void* userdata) {
        static_cast<ClientListReply*>(userdata)->onClientInfo(info, endOfList);
    }
};

int liveProcessIDs(PulseAudioConnection& connection, std::set<std::uint32_t>& processIDs) {
    PulseAudioConnection::Session session(connection);
    ClientListReply reply;
    const int status = session.await(
        session.context() ? pa_context_get_client_info_list(session.context(), &ClientListReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    processIDs = std::move(reply.processIDs);
    return 0;
}

std::optional<std::uint32_t> tapOwner(const PulseSinkRecord& sink) {
    const auto owner = sink.properties.find(kPulseTapOwnerProperty);
    if (owner == sink.properties.end()) return std::nullopt;
    return pulseProcessIDFromText(owner->second.c_str());
}

int tapSinks(PulseAudioConnection& connection, std::vector<PulseSinkRecord>& taps) {
    std::vector<PulseSinkRecord> all;
    if (const int error = PulseAudioRequests(connection).sinks(all)) return error;
    std::copy_if(all.begin(), all.end(), std::back_inserter(taps),
                 [](const PulseSinkRecord& sink) { return pulseTappedSinkName(sink).has_value(); });
    return 0;
}

// Gives the default and the streams of each of `taps` back to the device it
// taps and unloads it.
int drain(PulseAudioConnection& connection, const std::vector<PulseSinkRecord>& taps, unsigned& drained) {
    if (taps.empty()) return 0;
    PulseAudioRequests sinks(connection);
    PulseSinkInputRequests streams(connection);
    std::vector<PulseSinkInputRecord> inputs;
    if (const int error = streams.settledSinkInputs(inputs)) return error;

    std::string defaultName;
    if (const int error = sinks.defaultSinkName(defaultName)) return error;

    int firstError = 0;
    const auto note = [&firstError](int error) {
        if (firstError == 0) firstError = error;
    };
    for (const auto& tap : taps) {
        PulseSinkRecord device;
        if (sinks.sinkByName(*pulseTappedSinkName(tap), device) == 0) {
            // The last level is the tap sink's own: the device takes it
            // before any stream goes back. Dropped: the program kept the
            // device at the level while it ran.
            (void)pulseCarryLevel(sinks, tap, device);
            // The tap stood in for its device as the default: the device takes it back.
            if (defaultName == tap.name) {
                if (const int error = sinks.setDefaultSink(device.name)) {
                    note(error);
                    continue;
                }
            }
            for (const auto& input : inputs) {
                // A stream that cannot go back is moved by the server to its
                // default sink when the tap is unloaded; nothing is lost.
                if (input.sink == tap.index) streams.move(input.index, device.index);
            }
        }
        if (tap.ownerModule == PA_INVALID_INDEX) {
            note(PA_ERR_NOTSUPPORTED);
            continue;
        }
        const int error = PulseModuleRequests(connection).unload(tap.ownerModule);
        // Gone meanwhile: another sweep of the same taps (a second guard of
        // the same process) was quicker, which is as good.
        if (error == PA_ERR_NOENTITY) continue;
        if (error != 0) {
            note(error);
            continue;
        }
        ++drained;
    }
    return firstError;
}

}  // namespace

int pulseRepairLeftoverTaps(PulseAudioConnection& connection, unsigned& repaired) {
    repaired = 0;
    std::vector<PulseSinkRecord> taps;
    if (const int error = tapSinks(connection, taps)) return error;
    if (taps.empty()) return 0;

    std::set<std::uint32_t> live;
    if (const int error = liveProcessIDs(connection, live)) return error;
    std::erase_if(taps, [&live](const PulseSinkRecord& tap) {
        const auto owner = tapOwner(tap);
        return owner && live.contains(*owner);
    });
    return drain(connection, taps, repaired);
}

int pulseDrainTapsOwnedBy(PulseAudioConnection& connection, std::uint32_t ownerProcessID, unsigned& drained) {
    drained = 0;
    std::vector<PulseSinkRecord> taps;
    if (const int error = tapSinks(connection, taps)) return error;
    std::erase_if(taps, [ownerProcessID](const PulseSinkRecord& tap) { return tapOwner(tap) != ownerProcessID; });
    return drain(connection, taps, drained);
}

}  // namespace kelvane::platform
