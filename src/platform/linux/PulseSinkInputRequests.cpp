/*
 * Lists, looks up and moves playing streams, turning libpulse's infos into records inside the
 * callbacks. Each request opens its own session and waits for its reply. Two calls go further and
 * poll, because a PipeWire stream passes through a state without a sink while it moves:
 * settledSinkInputs repeats the listing, and move repeats the single lookup. Both sleep between
 * sessions rather than within one, and both are bounded by a deadline on the steady clock.
 */
#include "platform/linux/PulseSinkInputRequests.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/proplist.h>

#include <string_view>
#include <thread>
#include <algorithm>
#include <optional>
#include <utility>

namespace kelvane::platform {
namespace {

// Relinking was seen to take up to about 12 ms after the new sink first shows.
constexpr auto kPipeWireMoveQuietPeriod = std::chrono::milliseconds(40);

// The callback runs once for each stream and once more to close the list. Each info is turned into
// a record at once, since libpulse's pointers are valid only during the call.
struct SinkInputListReply {
    std::vector<PulseSinkInputRecord> inputs;

    // Mainloop thread.
    void onSinkInputInfo(const pa_sink_input_info* info, int endOfList) {
        if (endOfList == 0 && info != nullptr) inputs.push_back(pulseSinkInputRecord(*info));
    }
    static void trampoline(pa_context*, const pa_sink_input_info* info, int endOfList, void* userdata) {
        static_cast<SinkInputListReply*>(userdata)->onSinkInputInfo(info, endOfList);
    }
};

// The found flag tells a real record from the default one, whose index 0 would otherwise look like
// a valid stream.
struct SinkInputReply {
    bool found = false;
    PulseSinkInputRecord input;

    // Mainloop thread.
    void onSinkInputInfo(const pa_sink_input_info* info, int endOfList) {
        if (endOfList != 0 || info == nullptr) return;
        found = true;
        input = pulseSinkInputRecord(*info);
    }
    static void trampoline(pa_context*, const pa_sink_input_info* info, int endOfList, void* userdata) {
        static_cast<SinkInputReply*>(userdata)->onSinkInputInfo(info, endOfList);
    }
};

struct SuccessReply {
    bool succeeded = false;

    // Mainloop thread.
    void onResult(int success) { succeeded = success != 0; }
    static void trampoline(pa_context*, int success, void* userdata) {
        static_cast<SuccessReply*>(userdata)->onResult(success);
    }
};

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
    PulseAudioConnection::Session session(connection_);
    SinkInputListReply reply;
    const int status = session.await(
        session.context()
            ? pa_context_get_sink_input_info_list(session.context(), &SinkInputListReply::trampoline, &reply)
            : nullptr);
    if (status != 0) return status;
    // Replaces the caller's list, and only on success; after an error the list is as it was.
    inputs = std::move(reply.inputs);
    return 0;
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
    PulseAudioConnection::Session session(connection_);
    SinkInputReply reply;
    const int status = session.await(
        session.context() ? pa_context_get_sink_input_info(session.context(), index, &SinkInputReply::trampoline,
                                                           &reply)
                          : nullptr);
    // PA_ERR_NOENTITY goes on to the found check, which returns that same code for a stream that
    // is gone.
    if (status != 0 && status != PA_ERR_NOENTITY) return status;
    if (!reply.found) return PA_ERR_NOENTITY;
    input = reply.input;
    return 0;
}

int PulseSinkInputRequests::move(std::uint32_t sinkInput, std::uint32_t sink, std::chrono::milliseconds settleBound) {
    {
        // The inner scope ends this session before the polling below, which opens a session of its
        // own for each look and sleeps in between.
        PulseAudioConnection::Session session(connection_);
        SuccessReply reply;
        const int status = session.await(
            session.context() ? pa_context_move_sink_input_by_index(session.context(), sinkInput, sink,
                                                                    &SuccessReply::trampoline, &reply)
                              : nullptr);
        if (status != 0) return status;
        if (!reply.succeeded) {
            // Read while the session is still open, before a later request can replace the
            // context's last error. An error of 0 becomes PA_ERR_UNKNOWN, so a refused move is
            // never reported as done.
            const int error = pa_context_errno(session.context());
            return error != 0 ? error : PA_ERR_UNKNOWN;
        }
    }
    // PulseAudio has moved it by now, so the first look settles it there.
    // PipeWire shows the new sink at once, then relinks the stream (no sink
    // for a few milliseconds) and shows it again: there the stream must stay
    // on the sink for a quiet period.
    const auto deadline = std::chrono::steady_clock::now() + settleBound;
    // When the current unbroken stay on the target sink was first seen; empty while the stream is
    // elsewhere.
    std::optional<std::chrono::steady_clock::time_point> onSinkSince;
    for (;;) {
        PulseSinkInputRecord input;
        // A stream that ends during the wait makes the move fail with PA_ERR_NOENTITY, although
        // the server had accepted it.
        if (const int error = this->sinkInput(sinkInput, input)) return error;
        const auto now = std::chrono::steady_clock::now();
        if (input.sink != sink) {
            // Leaving the sink restarts the quiet period. Seen there at 0 ms, gone at 4 and back
            // at 10, a stream counts as settled from 50 ms on, not 40.
            onSinkSince.reset();
        } else if (!input.onPipeWire || (onSinkSince && now - *onSinkSince >= kPipeWireMoveQuietPeriod)) {
            return 0;
        } else if (!onSinkSince) {
            // The first sighting on PipeWire only starts the clock, so a move there takes at least
            // the 40 ms quiet period, and settleBound has to leave room for it.
            onSinkSince = now;
        }
        // Tested after the success cases, so a stream found settled on the last look still returns
        // 0. A timeout does not undo the move, which may yet complete.
        if (now >= deadline) return PA_ERR_TIMEOUT;
        // Outside the lock, so the mainloop and other requests go on meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace kelvane::platform
