#pragma once

#include <functional>
#include <string>

#include <pulse/pulseaudio.h>

namespace kelvane::platform {

// Tells the program when the sound server's outputs change: a sink added,
// removed or changed (a volume set by the desktop's own slider, a port or
// mute), the server's default output, a card's profile. A connection of its
// own on its own mainloop thread, so it never waits on the control side's
// requests. When the server goes away it tries again once a second until it
// is back, then reports a change (everything may differ). No polling while
// connected.
class PulseEventSubscription {
public:
    // `changed` runs on the subscription's mainloop thread: hand it on, never block.
    explicit PulseEventSubscription(std::function<void()> changed);
    ~PulseEventSubscription();
    PulseEventSubscription(const PulseEventSubscription&) = delete;
    PulseEventSubscription& operator=(const PulseEventSubscription&) = delete;

private:
    // Mainloop thread.
    void connect();
    void dropContext();
    void retryLater();
    static void onContextState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    std::function<void()> changed_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    bool wasConnected_ = false;
};

}  // namespace kelvane::platform
