#include "platform/linux/PulseModuleRequests.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>

namespace kelvane::platform {
namespace {

struct IndexReply {
    std::uint32_t index = PA_INVALID_INDEX;

    // Mainloop thread.
    void onIndex(std::uint32_t value) { index = value; }
    static void trampoline(pa_context*, std::uint32_t value, void* userdata) {
        static_cast<IndexReply*>(userdata)->onIndex(value);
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

int failure(PulseAudioConnection::Session& session) {
    const int error = session.context() != nullptr ? pa_context_errno(session.context()) : session.status();
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

}  // namespace

int PulseModuleRequests::load(const std::string& module, const std::string& arguments, std::uint32_t& index) {
    PulseAudioConnection::Session session(connection_);
    IndexReply reply;
    const int status = session.await(
        session.context() ? pa_context_load_module(session.context(), module.c_str(), arguments.c_str(),
                                                   &IndexReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    if (reply.index == PA_INVALID_INDEX) return failure(session);
    index = reply.index;
    return 0;
}

int PulseModuleRequests::unload(std::uint32_t index) {
    PulseAudioConnection::Session session(connection_);
    SuccessReply reply;
    const int status = session.await(
        session.context()
            ? pa_context_unload_module(session.context(), index, &SuccessReply::trampoline, &reply)
            : nullptr);
    if (status != 0) return status;
    return reply.succeeded ? 0 : failure(session);
}

}  // namespace kelvane::platform
