#pragma once

#include <pulse/introspect.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseSinkInputRecord.h"

namespace kelvane::platform {

// Listing and moving playing streams. Main thread only; each call is one
// synchronous exchange. Statuses are 0 or a PA_ERR_* code.
class PulseSinkInputRequests {
public:
    explicit PulseSinkInputRequests(PulseAudioConnection& connection) : connection_(connection) {}

    int sinkInputs(std::vector<PulseSinkInputRecord>& inputs);
    // Like sinkInputs, but on PipeWire waits (up to `bound`) until no stream
    // is between sinks, as one being moved is for a few milliseconds: a
    // drain must see where each stream plays.
    int settledSinkInputs(std::vector<PulseSinkInputRecord>& inputs,
                          std::chrono::milliseconds bound = std::chrono::milliseconds(300));
    // PA_ERR_NOENTITY when the stream is gone.
    int sinkInput(std::uint32_t index, PulseSinkInputRecord& input);
    // Returns once the server reports the stream on `sink`: PipeWire
    // acknowledges a move before the stream is relinked, and unloading the
    // sink it left meanwhile would send it to the default instead.
    // PA_ERR_NOENTITY when the stream or the sink is gone, PA_ERR_NOTSUPPORTED
    // (or another code) when the stream refuses to move, PA_ERR_TIMEOUT when
    // the move was accepted but not seen done within `settleBound`.
    int move(std::uint32_t sinkInput, std::uint32_t sink,
             std::chrono::milliseconds settleBound = std::chrono::milliseconds(1000));

private:
    PulseAudioConnection& connection_;
};

// The record of one pa_sink_input_info, for the callbacks that receive one.
PulseSinkInputRecord pulseSinkInputRecord(const pa_sink_input_info& info);

}  // namespace kelvane::platform
