#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/linux/PulseAudioConnection.h"

// The requests that playing streams (sink inputs) and recording streams
// (source outputs) share: list them all, look one up, ask for a move. `Info`
// is pa_sink_input_info or pa_source_output_info, `Record` what the layer
// keeps of it. Never on the mainloop thread; each call is one synchronous
// exchange. Statuses are 0 or a PA_ERR_* code.

namespace kelvane::platform {

template <class Info>
using PulseStreamInfoCallback = void (*)(pa_context*, const Info*, int, void*);
template <class Info>
using PulseStreamListCall = pa_operation* (*)(pa_context*, PulseStreamInfoCallback<Info>, void*);
template <class Info>
using PulseStreamLookupCall = pa_operation* (*)(pa_context*, std::uint32_t, PulseStreamInfoCallback<Info>, void*);
using PulseStreamMoveCall = pa_operation* (*)(pa_context*, std::uint32_t, std::uint32_t, pa_context_success_cb_t,
                                              void*);

template <class Info, class Record>
struct PulseStreamReply {
    Record (*convert)(const Info&);
    std::vector<Record> records;

    // Mainloop thread.
    static void trampoline(pa_context*, const Info* info, int endOfList, void* userdata) {
        auto* reply = static_cast<PulseStreamReply*>(userdata);
        if (endOfList == 0 && info != nullptr) reply->records.push_back(reply->convert(*info));
    }
};

template <class Info, class Record>
int pulseListStreams(PulseAudioConnection& connection, PulseStreamListCall<Info> call, Record (*convert)(const Info&),
                     std::vector<Record>& records) {
    PulseAudioConnection::Session session(connection);
    PulseStreamReply<Info, Record> reply{convert, {}};
    const int status = session.await(
        session.context() ? call(session.context(), &PulseStreamReply<Info, Record>::trampoline, &reply) : nullptr);
    if (status != 0) return status;
    records = std::move(reply.records);
    return 0;
}

// PA_ERR_NOENTITY when the stream is gone.
template <class Info, class Record>
int pulseLookUpStream(PulseAudioConnection& connection, PulseStreamLookupCall<Info> call, std::uint32_t index,
                      Record (*convert)(const Info&), Record& record) {
    PulseAudioConnection::Session session(connection);
    PulseStreamReply<Info, Record> reply{convert, {}};
    const int status = session.await(
        session.context() ? call(session.context(), index, &PulseStreamReply<Info, Record>::trampoline, &reply)
                          : nullptr);
    if (status != 0 && status != PA_ERR_NOENTITY) return status;
    if (reply.records.empty()) return PA_ERR_NOENTITY;
    record = std::move(reply.records.front());
    return 0;
}

// Returns once the server has accepted or refused the move; that it is done
// is for the caller to see.
int pulseRequestStreamMove(PulseAudioConnection& connection, PulseStreamMoveCall call, std::uint32_t stream,
                           std::uint32_t target);

}  // namespace kelvane::platform
