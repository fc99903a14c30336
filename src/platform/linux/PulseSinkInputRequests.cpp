#include "platform/linux/PulseSinkInputRequests.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/proplist.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/linux/PulseStreamRequests.h"

namespace kelvane::platform {
namespace {

// Relinking was seen to take up to about 12 ms after the new sink first shows.
constexpr auto kPipeWireMoveQuietPeriod = std::chrono::milliseconds(40);

}  // namespace

PulseSinkInputRecord pulseSinkInputRecord(const pa_sink_input_info& info) {
    PulseSinkInputRecord input;
    input.index = info.index;
    input.sink = info.sink;
    // A missing driver name counts as not PipeWire, so such a stream is never waited for.
    input.onPipeWire = info.driver != nullptr && std::string_view(info.driver) == "PipeWire";
    if (info.proplist != nullptr) {
        // The process ID stays unset when the client gave none or its text is not a plain 32-bit
        // number.
        input.processID = pulseProcessIDFromText(pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID));
    }
    return input;
}

int PulseSinkInputRequests::sinkInputs(std::vector<PulseSinkInputRecord>& inputs) {
    return pulseListStreams(connection_, &pa_context_get_sink_input_info_list, &pulseSinkInputRecord, inputs);
}

int PulseSinkInputRequests::settledSinkInputs(std::vector<PulseSinkInputRecord>& inputs,
                                              std::chrono::milliseconds bound) {
    // The bound limits the waiting, not the work: at least one listing is made even with a bound
    // of zero, and the time of the last exchange can come on top.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (const int error = sinkInputs(inputs)) return error;
        // A PipeWire stream with no sink is taken to be in the middle of a move. The same state on
        // PulseAudio is not waited for.
        const bool moving = std::any_of(inputs.begin(), inputs.end(), [](const PulseSinkInputRecord& input) {
            return input.onPipeWire && input.sink == PA_INVALID_INDEX;
        });
        // A stream that stays between sinks is left to the server.
        if (!moving || std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int PulseSinkInputRequests::sinkInput(std::uint32_t index, PulseSinkInputRecord& input) {
    return pulseLookUpStream(connection_, &pa_context_get_sink_input_info, index, &pulseSinkInputRecord, input);
}

int PulseSinkInputRequests::move(std::uint32_t sinkInput, std::uint32_t sink, std::chrono::milliseconds settleBound) {
    if (const int error =
            pulseRequestStreamMove(connection_, &pa_context_move_sink_input_by_index, sinkInput, sink)) {
        return error;
    }
    // PulseAudio has moved it by now, so the first look settles it there.
    // PipeWire shows the new sink at once, then relinks the stream (no sink
    // for a few milliseconds) and shows it again: there the stream must stay
    // on the sink for a quiet period.
    const auto deadline = std::chrono::steady_clock::now() + settleBound;
    std::optional<std::chrono::steady_clock::time_point> onSinkSince;
    for (;;) {
        PulseSinkInputRecord input;
        if (const int error = this->sinkInput(sinkInput, input)) return error;
        const auto now = std::chrono::steady_clock::now();
        if (input.sink != sink) {
            onSinkSince.reset();
        } else if (!input.onPipeWire || (onSinkSince && now - *onSinkSince >= kPipeWireMoveQuietPeriod)) {
            return 0;
        } else if (!onSinkSince) {
            onSinkSince = now;
        }
        if (now >= deadline) return PA_ERR_TIMEOUT;
        // Outside the lock, so the mainloop and other requests go on meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace kelvane::platform
