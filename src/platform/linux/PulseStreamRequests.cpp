#include "platform/linux/PulseStreamRequests.h"

namespace kelvane::platform {
namespace {

struct StreamSuccessReply {
    bool succeeded = false;

    // Mainloop thread.
    static void trampoline(pa_context*, int success, void* userdata) {
        static_cast<StreamSuccessReply*>(userdata)->succeeded = success != 0;
    }
};

}  // namespace

int pulseRequestStreamMove(PulseAudioConnection& connection, PulseStreamMoveCall call, std::uint32_t stream,
                           std::uint32_t target) {
    PulseAudioConnection::Session session(connection);
    StreamSuccessReply reply;
    const int status = session.await(
        session.context() ? call(session.context(), stream, target, &StreamSuccessReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    if (reply.succeeded) return 0;
    const int error = pa_context_errno(session.context());
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

}  // namespace kelvane::platform
