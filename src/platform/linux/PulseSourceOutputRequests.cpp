/*
 * Runs two PulseAudio requests on recording streams as blocking calls. Each opens a session,
 * starts the libpulse operation with a reply object on its own stack as userdata, and waits in
 * await. A static trampoline turns the userdata back into that object on the mainloop thread, and
 * the caller reads it once await returns.
 */
#include "platform/linux/PulseSourceOutputRequests.h"

#include <pulse/error.h>

#include <utility>

namespace kelvane::platform {
namespace {

struct SourceOutputListReply {
    std::vector<PulseSourceOutputRecord> outputs;

    // Mainloop thread.
    void onInfo(const pa_source_output_info* info, int endOfList) {
        // libpulse calls once per stream with 0, then a last time with a nonzero value; info is
        // valid only during the call, so the fields are copied.
        if (endOfList == 0 && info != nullptr) outputs.push_back({info->index, info->source});
    }
    static void trampoline(pa_context*, const pa_source_output_info* info, int endOfList, void* userdata) {
        static_cast<SourceOutputListReply*>(userdata)->onInfo(info, endOfList);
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

int PulseSourceOutputRequests::sourceOutputs(std::vector<PulseSourceOutputRecord>& outputs) {
    PulseAudioConnection::Session session(connection_);
    SourceOutputListReply reply;
    const int status = session.await(
        session.context()
            ? pa_context_get_source_output_info_list(session.context(), &SourceOutputListReply::trampoline, &reply)
            : nullptr);
    if (status != 0) return status;
    // Reached only on success, so a failed request leaves the caller's list as it was.
    outputs = std::move(reply.outputs);
    return 0;
}

int PulseSourceOutputRequests::move(std::uint32_t sourceOutput, std::uint32_t source) {
    PulseAudioConnection::Session session(connection_);
    SuccessReply reply;
    const int status = session.await(
        session.context() ? pa_context_move_source_output_by_index(session.context(), sourceOutput, source,
                                                                   &SuccessReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    if (reply.succeeded) return 0;
    // The exchange went through but the move was refused; the fallback below keeps a refusal from
    // returning 0, which means success.
    const int error = pa_context_errno(session.context());
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

}  // namespace kelvane::platform
