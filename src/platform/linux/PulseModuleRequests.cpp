/*
 * Loads, unloads and names server modules by turning libpulse's asynchronous calls into blocking
 * ones. Each method opens a session, passes a reply struct on its own stack as the callback's
 * userdata, and lets the session await the operation. The reply is read only after that, and a
 * completed exchange can still carry a refusal, which failure() turns into a code.
 */
#include "platform/linux/PulseModuleRequests.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>

namespace kelvane::platform {
namespace {

// Starts out invalid, so a refused load and an answer that never came look the same to load().
struct IndexReply {
    std::uint32_t index = PA_INVALID_INDEX;

    // Mainloop thread.
    void onIndex(std::uint32_t value) { index = value; }
    static void trampoline(pa_context*, std::uint32_t value, void* userdata) {
        static_cast<IndexReply*>(userdata)->onIndex(value);
    }
};

struct ModuleSuccessReply {
    bool succeeded = false;

    // Mainloop thread.
    void onResult(int success) { succeeded = success != 0; }
    static void trampoline(pa_context*, int success, void* userdata) {
        static_cast<ModuleSuccessReply*>(userdata)->onResult(success);
    }
};

struct ModuleReply {
    bool found = false;
    std::string name;

    // Mainloop thread.
    void onModuleInfo(const pa_module_info* info, int endOfList) {
        // A module that exists is answered twice, first with its info and then with the end
        // marker, which must not touch what was stored.
        if (endOfList != 0 || info == nullptr) return;
        found = true;
        name = info->name != nullptr ? info->name : "";
    }
    static void trampoline(pa_context*, const pa_module_info* info, int endOfList, void* userdata) {
        static_cast<ModuleReply*>(userdata)->onModuleInfo(info, endOfList);
    }
};

// For exchanges that completed but were refused. It has to run in the same session, before another
// request changes the context's last error, and it never returns 0, which callers would read as
// success.
int failure(PulseAudioConnection::Session& session) {
    const int error = session.context() != nullptr ? pa_context_errno(session.context()) : session.status();
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

}  // namespace

int PulseModuleRequests::load(const std::string& module, const std::string& arguments, std::uint32_t& index) {
    PulseAudioConnection::Session session(connection_);
    IndexReply reply;
    const int status =
        session.await(session.context() ? pa_context_load_module(session.context(), module.c_str(), arguments.c_str(),
                                                                 &IndexReply::trampoline, &reply)
                                        : nullptr);
    if (status != 0) return status;
    if (reply.index == PA_INVALID_INDEX) return failure(session);
    // The caller's `index` is written only on success.
    index = reply.index;
    return 0;
}

int PulseModuleRequests::unload(std::uint32_t index) {
    PulseAudioConnection::Session session(connection_);
    ModuleSuccessReply reply;
    const int status =
        session.await(session.context() ? pa_context_unload_module(session.context(), index,
                                                                   &ModuleSuccessReply::trampoline, &reply)
                                        : nullptr);
    if (status != 0) return status;
    return reply.succeeded ? 0 : failure(session);
}

int PulseModuleRequests::name(std::uint32_t index, std::string& name) {
    PulseAudioConnection::Session session(connection_);
    // An invalid index names no module, so no request is sent; a connection error still takes
    // precedence.
    if (index == PA_INVALID_INDEX) return session.status() != 0 ? session.status() : PA_ERR_NOENTITY;
    ModuleReply reply;
    const int status = session.await(
        session.context() ? pa_context_get_module_info(session.context(), index, &ModuleReply::trampoline, &reply)
                          : nullptr);
    // A missing module may show as a status or as a reply without info; both end in
    // PA_ERR_NOENTITY below.
    if (status != 0 && status != PA_ERR_NOENTITY) return status;
    if (!reply.found) return PA_ERR_NOENTITY;
    name = reply.name;
    return 0;
}

}  // namespace kelvane::platform
