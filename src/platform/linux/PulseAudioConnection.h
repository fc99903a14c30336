#pragma once

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <string>

namespace kelvane::platform {

// One pa_context on one pa_threaded_mainloop. The layer keeps two: one for
// property requests of the control thread, one whose mainloop thread is the
// audio thread (taps, bridges, the subscription that follows new streams), so
// a slow reply on one never cuts the other. The mainloop thread runs from
// construction to destruction; the context is made on demand and made again
// after the server went away, so a later call reconnects.
//
// Callers off the mainloop thread use a Session: it holds the mainloop lock,
// connects when needed and waits, bounded, for operations. Code on the
// mainloop thread (stream callbacks) must not open a Session.
class PulseAudioConnection {
public:
    struct Timing {
        // Longest wait for a connection to come up.
        std::chrono::milliseconds connect{500};
        // Longest wait for one operation's answer; a server that does not
        // answer in time is dropped, as if it had gone away.
        std::chrono::milliseconds operation{500};
        // After a connection attempt that timed out, calls fail at once for
        // this long instead of waiting again.
        std::chrono::milliseconds retryPause{500};
        // Whether a server that did not answer in time is dropped. The audio
        // connection keeps it: its streams outlive a stall, and a server that
        // is really gone fails the context on its own.
        bool dropOnTimeout = true;
    };

    explicit PulseAudioConnection(std::string clientName, Timing timing, const char* threadName = "kelvane-pulse");
    explicit PulseAudioConnection(std::string clientName) : PulseAudioConnection(std::move(clientName), Timing{}) {}
    ~PulseAudioConnection();
    PulseAudioConnection(const PulseAudioConnection&) = delete;
    PulseAudioConnection& operator=(const PulseAudioConnection&) = delete;

    // A synchronous exchange with the server. Statuses are 0 or a PA_ERR_*
    // code: PA_ERR_CONNECTIONREFUSED when there is no server,
    // PA_ERR_TIMEOUT when it did not answer in time, PA_ERR_KILLED when the
    // connection broke during the wait.
    class Session {
    public:
        explicit Session(PulseAudioConnection& connection);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // 0 once connected; otherwise why not (then context() is null).
        int status() const { return status_; }
        pa_context* context() const;
        pa_threaded_mainloop* mainloop() const { return connection_.mainloop_; }

        // Waits until `operation` (from a call on context(); null when the
        // call was refused) has finished, then releases it. The operation's
        // own callbacks have run by then, or will never run.
        int await(pa_operation* operation);

    private:
        PulseAudioConnection& connection_;
        int status_ = 0;
    };

    // Counts the contexts that became ready; a change means that streams and
    // subscriptions of an earlier connection are gone.
    std::uint64_t generation() const { return generation_; }

    // Called on the mainloop thread, with its lock held, whenever the
    // context's state changes (it failed, or became ready). Set it before the
    // first Session; it must not open one.
    void setStateListener(std::function<void()> listener) { stateListener_ = std::move(listener); }
    // The mainloop thread's ID once a context has come up there, else 0.
    pid_t mainloopThreadID() const { return mainloopThread_.load(std::memory_order_relaxed); }

private:
    int ensureConnected();
    void dropContext();

    // Mainloop thread: both wake the waiting caller.
    void onContextStateChanged();
    void onOperationStateChanged();

    static void contextStateTrampoline(pa_context* context, void* userdata);
    static void operationStateTrampoline(pa_operation* operation, void* userdata);

    std::string clientName_;
    Timing timing_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    std::uint64_t generation_ = 0;
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::function<void()> stateListener_;
    std::atomic<pid_t> mainloopThread_{0};
};

}  // namespace kelvane::platform
