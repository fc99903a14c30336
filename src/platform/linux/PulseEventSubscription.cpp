/*
 * Holds one server connection on a thread of its own and turns its events into plain calls of the
 * callback. Once the context is ready it subscribes; when it fails or ends, it is dropped and a
 * timer is set whose callback connects anew, so connecting and waiting alternate until the server
 * answers. The context, the timer and the connected flag are touched only on the mainloop thread
 * or with the mainloop lock held.
 */
#include "platform/linux/PulseEventSubscription.h"

#include <pulse/pulseaudio.h>

namespace kelvane::platform {

namespace {
// In microseconds, the unit of pa_usec_t: one second.
constexpr pa_usec_t retryInterval = 1000 * 1000;
}

PulseEventSubscription::PulseEventSubscription(std::function<void()> changed) : changed_(std::move(changed)) {
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_) return;
    pa_threaded_mainloop_set_name(mainloop_, "kelvane-events");
    // Locked before the start, so the new thread cannot dispatch anything until connect has
    // finished setting up the context.
    pa_threaded_mainloop_lock(mainloop_);
    if (pa_threaded_mainloop_start(mainloop_) < 0) {
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
        // A null mainloop marks the object as inert: no events will come, and the destructor
        // returns at once.
        mainloop_ = nullptr;
        return;
    }
    connect();
    pa_threaded_mainloop_unlock(mainloop_);
}

PulseEventSubscription::~PulseEventSubscription() {
    if (!mainloop_) return;
    // The timer and the context belong to the mainloop, so they go first and under the lock, which
    // keeps their callbacks from running meanwhile. The lock must be released before the stop,
    // which joins a thread that needs it to finish.
    pa_threaded_mainloop_lock(mainloop_);
    if (retry_) pa_threaded_mainloop_get_api(mainloop_)->time_free(retry_);
    retry_ = nullptr;
    dropContext();
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

// Runs with the lock held, from the constructor or the retry timer, and expects no current
// context. Success here only means that the attempt is under way; onContextState learns how it
// ends.
void PulseEventSubscription::connect() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kelvane events");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop_), "Kelvane events", properties);
    pa_proplist_free(properties);
    if (!context_) {
        retryLater();
        return;
    }
    pa_context_set_state_callback(context_, &PulseEventSubscription::onContextState, this);
    pa_context_set_subscribe_callback(context_, &PulseEventSubscription::onEvent, this);
    // With PA_CONTEXT_NOAUTOSPAWN an attempt never starts a server itself. An immediate failure
    // goes the same way as a later one: drop the context, then wait for the timer.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        retryLater();
    }
}

void PulseEventSubscription::dropContext() {
    if (!context_) return;
    // The callbacks are cleared first because disconnecting moves the context to its terminated
    // state, which would otherwise call onContextState and set a retry, even during destruction.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseEventSubscription::retryLater() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), retryInterval);
    // A time event fires once but stays allocated, so the same one is rearmed for later attempts
    // and freed only in the destructor.
    if (retry_) {
        api->time_restart(retry_, &when);
    } else {
        retry_ = api->time_new(api, &when, &PulseEventSubscription::onRetry, this);
    }
}

// Mainloop thread.
void PulseEventSubscription::onRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* subscription = static_cast<PulseEventSubscription*>(self);
    if (!subscription->context_) subscription->connect();
}

// Mainloop thread.
void PulseEventSubscription::onContextState(pa_context* context, void* self) {
    auto* subscription = static_cast<PulseEventSubscription*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER |
                                                               PA_SUBSCRIPTION_MASK_CARD);
        if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr)) {
            // This only gives up our reference; the subscription request still completes.
            pa_operation_unref(operation);
        }
        // Back after an outage: whatever was shown is stale.
        if (subscription->wasConnected_ && subscription->changed_) subscription->changed_();
        // Stays set for the object's life, so the first connection is silent and later ones report
        // a change.
        subscription->wasConnected_ = true;
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        subscription->dropContext();
        if (subscription->changed_) subscription->changed_();
        subscription->retryLater();
        break;
    default:
        break;
    }
}

// Mainloop thread.
void PulseEventSubscription::onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
    auto* subscription = static_cast<PulseEventSubscription*>(self);
    // The event's kind and index are not passed on; the receiver has to query the server for what
    // changed.
    if (subscription->changed_) subscription->changed_();
}

}  // namespace kelvane::platform
