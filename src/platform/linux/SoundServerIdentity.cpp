/*
 * Asks the sound server who it is, turning a PulseAudio main loop by hand on the calling thread.
 * The loop waits for the connection to become ready, sends one request and keeps turning until the
 * callback marks the query done, the connection fails or time runs out. Unless the callback
 * delivered an answer, the result is empty.
 */
#include "platform/linux/SoundServerIdentity.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <memory>

namespace kelvane::platform {
namespace {

// Lives on the caller's stack and is written only while that caller dispatches, so it needs no
// lock.
struct Query {
    bool done = false;
    std::optional<SoundServerIdentity> identity;

    // On the calling thread, inside pa_mainloop_dispatch.
    static void serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
        auto* query = static_cast<Query*>(userdata);
        // A null info means the request failed: the query still counts as done, so the loop ends
        // without an identity. The strings are copied because they are valid only during the
        // callback.
        if (info != nullptr) {
            query->identity = SoundServerIdentity{info->server_name ? info->server_name : "",
                                                  info->server_version ? info->server_version : "",
                                                  info->default_sink_name ? info->default_sink_name : ""};
        }
        query->done = true;
    }
};

}  // namespace

std::optional<SoundServerIdentity> querySoundServerIdentity(std::chrono::milliseconds bound) {
    const std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(), &pa_mainloop_free);
    if (!loop) return std::nullopt;
    // Declared after the loop so that it is released first, while the loop it runs on still
    // exists.
    const std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Kelvane report"), &pa_context_unref);
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return std::nullopt;
    }
    Query query;
    bool asked = false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!query.done) {
        // Worked out afresh on each turn, so a stream of events cannot stretch the wait past the
        // deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (!PA_CONTEXT_IS_GOOD(state)) break;
        // The state stays ready on later turns; `asked` keeps the request from being sent again.
        if (state == PA_CONTEXT_READY && !asked) {
            pa_operation* operation = pa_context_get_server_info(context.get(), &Query::serverInfo, &query);
            if (operation == nullptr) break;
            // Dropping our reference does not cancel the request; the callback still comes.
            pa_operation_unref(operation);
            asked = true;
        }
        if (pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop.get()) < 0 ||
            pa_mainloop_dispatch(loop.get()) < 0) {
            break;
        }
    }
    pa_context_disconnect(context.get());
    return query.identity;
}

}  // namespace kelvane::platform
