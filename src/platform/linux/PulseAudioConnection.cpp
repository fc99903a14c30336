#include "platform/linux/PulseAudioConnection.h"

#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/rtclock.h>

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/ReconnectPolicy.h"

namespace kelvane::platform {
namespace {

// A one-shot timer on the mainloop that wakes the waiting caller when it
// fires. Made and freed with the mainloop lock held.
class Deadline {
public:
    // The timer takes an absolute time on PulseAudio's own clock in microseconds: a bound of 500
    // ms becomes now + 500000.
    Deadline(pa_threaded_mainloop* mainloop, pa_context* context, std::chrono::milliseconds bound)
        : mainloop_(mainloop) {
        const auto usec = static_cast<pa_usec_t>(std::chrono::microseconds(bound).count());
        event_ = pa_context_rttime_new(context, pa_rtclock_now() + usec, &Deadline::expiredTrampoline, this);
    }
    ~Deadline() {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
        if (event_ != nullptr) api->time_free(event_);
    }
    // The timer holds this object's address, so a copy would free the same event twice and a moved
    // one would be called at its old place.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool expired() const { return expired_; }

private:
    // Mainloop thread.
    void onExpired() {
        expired_ = true;
        pa_threaded_mainloop_signal(mainloop_, 0);
    }
    static void expiredTrampoline(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        static_cast<Deadline*>(userdata)->onExpired();
    }

    pa_threaded_mainloop* mainloop_;
    pa_time_event* event_ = nullptr;
    // Written and read with the mainloop lock held, so it needs no atomic.
    bool expired_ = false;
};

// States that end the wait for a connection. READY is among them although a ready context can
// still fail later.
bool isFinal(pa_context_state_t state) {
    return state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

PulseAudioConnection::PulseAudioConnection(std::string clientName, Timing timing, const char* threadName)
    : clientName_(std::move(clientName)), timing_(timing) {
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ == nullptr) throw std::runtime_error("pa_threaded_mainloop_new failed");
    pa_threaded_mainloop_set_name(mainloop_, threadName);
    if (pa_threaded_mainloop_start(mainloop_) < 0) {
        // The destructor does not run when a constructor throws, so the mainloop is freed here.
        pa_threaded_mainloop_free(mainloop_);
        throw std::runtime_error("pa_threaded_mainloop_start failed");
    }
}

PulseAudioConnection::~PulseAudioConnection() {
    pa_threaded_mainloop_lock(mainloop_);
    dropContext();
    // The thread needs the lock to finish, so stopping it with the lock held would deadlock.
    pa_threaded_mainloop_unlock(mainloop_);
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

void PulseAudioConnection::dropContext() {
    if (context_ == nullptr) return;
    // Cleared first, because disconnecting changes the state to terminated, and a deliberate drop
    // must not reach the state listener.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

int PulseAudioConnection::ensureConnected() {
    if (context_ != nullptr) {
        if (pa_context_get_state(context_) == PA_CONTEXT_READY) return 0;
        dropContext();  // failed or terminated: the server went away
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextAttempt_) return PA_ERR_CONNECTIONREFUSED;

    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), clientName_.c_str());
    if (context_ == nullptr) return PA_ERR_INTERNAL;
    pa_context_set_state_callback(context_, &PulseAudioConnection::contextStateTrampoline, this);
    // No autospawn: a desktop's server is started by the session, and a
    // daemon spawned by a tray program would outlive it unnoticed.
    int status = 0;
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        status = pa_context_errno(context_);
    } else {
        Deadline deadline(mainloop_, context_, timing_.connect);
        while (!isFinal(pa_context_get_state(context_)) && !deadline.expired()) {
            pa_threaded_mainloop_wait(mainloop_);
        }
        const auto state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            ++generation_;
            failedAttempts_ = 0;
            return 0;
        }
        status = state == PA_CONTEXT_CONNECTING || state == PA_CONTEXT_AUTHORIZING || state == PA_CONTEXT_SETTING_NAME
                     ? PA_ERR_TIMEOUT
                     : pa_context_errno(context_);
    }
    dropContext();
    // Only a server that let us wait is left alone for a while, by the
    // reconnect policy. One that is not there refuses at once, so the next
    // call may simply try again: a pause then would refuse calls made just
    // after the server came back, and the taps and sessions they were to
    // rebuild would wait for nothing.
    if (status == PA_ERR_TIMEOUT) {
        const ReconnectPolicy policy{std::min(ReconnectPolicy{}.first, timing_.retryPause), timing_.retryPause};
        nextAttempt_ = std::chrono::steady_clock::now() + policy.delayAfter(failedAttempts_++);
    }
    return status != 0 ? status : PA_ERR_CONNECTIONREFUSED;
}

void PulseAudioConnection::onContextStateChanged() {
    mainloopThread_.store(gettid(), std::memory_order_relaxed);
    // Intermediate states wake the waiter too; it tests the state and sleeps again. The listener
    // below hears only the three that end a wait.
    pa_threaded_mainloop_signal(mainloop_, 0);
    if (!stateListener_ || context_ == nullptr) return;
    const auto state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) stateListener_();
}

void PulseAudioConnection::onOperationStateChanged() { pa_threaded_mainloop_signal(mainloop_, 0); }

void PulseAudioConnection::contextStateTrampoline(pa_context*, void* userdata) {
    static_cast<PulseAudioConnection*>(userdata)->onContextStateChanged();
}

void PulseAudioConnection::operationStateTrampoline(pa_operation*, void* userdata) {
    static_cast<PulseAudioConnection*>(userdata)->onOperationStateChanged();
}

PulseAudioConnection::Session::Session(PulseAudioConnection& connection) : connection_(connection) {
    // The lock is kept even when connecting fails, so the destructor can unlock unconditionally.
    pa_threaded_mainloop_lock(connection_.mainloop_);
    status_ = connection_.ensureConnected();
}

PulseAudioConnection::Session::~Session() { pa_threaded_mainloop_unlock(connection_.mainloop_); }

pa_context* PulseAudioConnection::Session::context() const { return status_ == 0 ? connection_.context_ : nullptr; }

// Returns 0 once the operation is done, which does not say that the server granted the request:
// that answer reaches the operation's own callback.
int PulseAudioConnection::Session::await(pa_operation* operation) {
    if (status_ != 0) {
        if (operation != nullptr) pa_operation_unref(operation);
        return status_;
    }
    pa_context* context = connection_.context_;
    // A refused call leaves status_ at 0, so the session stays usable for further requests.
    if (operation == nullptr) {
        const int error = pa_context_errno(context);
        return error != 0 ? error : PA_ERR_UNKNOWN;
    }
    pa_operation_set_state_callback(operation, &PulseAudioConnection::operationStateTrampoline, &connection_);
    int status = 0;
    {
        Deadline deadline(connection_.mainloop_, context, connection_.timing_.operation);
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (pa_context_get_state(context) != PA_CONTEXT_READY) {
                status = PA_ERR_KILLED;
                break;
            }
            if (deadline.expired()) {
                status = PA_ERR_TIMEOUT;
                break;
            }
            pa_threaded_mainloop_wait(connection_.mainloop_);
        }
        // A cancelled operation also leaves the RUNNING state, so without this test it would pass
        // for a finished one.
        if (status == 0 && pa_operation_get_state(operation) == PA_OPERATION_CANCELLED) status = PA_ERR_KILLED;
    }
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        // Its callbacks must not run later against the caller's finished reply.
        pa_operation_cancel(operation);
    }
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    if (status == PA_ERR_TIMEOUT && connection_.timing_.dropOnTimeout) {
        // A server that stops answering is treated as gone; the next call
        // connects afresh instead of waiting again on this one.
        connection_.dropContext();
        status_ = PA_ERR_TIMEOUT;
    } else if (status != 0) {
        // Later awaits in this session now return at once. When the context was kept after a
        // timeout, a new Session finds it still ready and starts again with status 0.
        status_ = status;
    }
    return status;
}

}  // namespace kelvane::platform
