#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/SoundServer.h"
#include "platform/ReconnectPolicy.h"
#include "platform/linux/PulseSinkRecord.h"

namespace kelvane::platform {

// The control path on a PulseAudio server (or PipeWire's pulse server): one
// connection on its own mainloop thread that subscribes to sink, server and
// card events and keeps a table of them. An event refetches only the object
// it names; reads answer from the table; a write is one request, answered
// within a bound. When the server goes away the table empties and the
// connection is tried again by the reconnect policy; a read or write while it
// is away tries at once and waits at most the connect bound, so a server that
// just came back is found without waiting for the next attempt.
//
// The table, the context and the counters are guarded by the mainloop lock:
// callbacks run on the mainloop thread with it held, callers take it.
class PulseSoundServer final : public SoundServer {
public:
    struct Timing {
        std::chrono::milliseconds connect{500};    // longest wait for a connection and its first table
        std::chrono::milliseconds operation{500};  // longest wait for a write's answer
        ReconnectPolicy reconnect;
    };
    // What the connection asked of the server so far: requests made for a
    // caller (writes) and fetches made for the table (its first fill and
    // each event's refetch). A seam for tests and benchmarks.
    struct RequestCounts {
        std::uint64_t requests = 0;
        std::uint64_t fetches = 0;
    };

    PulseSoundServer();
    explicit PulseSoundServer(Timing timing);
    ~PulseSoundServer() override;
    PulseSoundServer(const PulseSoundServer&) = delete;
    PulseSoundServer& operator=(const PulseSoundServer&) = delete;

    bool isReachable() override;
    std::optional<Info> serverInfo() override;
    std::optional<std::string> defaultSinkName() override;
    std::optional<SoundServerSink> sink(const std::string& name) override;
    AudioStatus setSinkVolume(const std::string& name, float volume) override;
    AudioStatus setSinkMute(const std::string& name, bool muted) override;
    void setChangeListener(std::function<void()> listener) override;
    const char* describeStatus(AudioStatus status) const noexcept override;

    // Whether the table holds the server's objects now; never waits or
    // connects, so the change listener may ask it.
    [[nodiscard]] bool reachableNow() const { return reachable_.load(std::memory_order_relaxed); }

    RequestCounts requestCounts();
    // Returns once every event the server sent before the call has been
    // fetched into the table (two uncounted round trips, whose answers, the
    // default and the sinks, are taken in too); false without a server. For
    // tests that read the table right after an outside change, or count what
    // it cost.
    bool settle();

private:
    struct Card {
        std::map<std::string, std::string> properties;
        std::map<std::string, std::map<std::string, std::string>> portProperties;  // by port name
    };

    // Caller's thread, with the lock: connects at once when away, then waits
    // for the first table, at most the connect bound. Answers whether synced.
    bool ensureSynced();
    // Starts one write on the sink's record (null when the record cannot take it).
    using WriteRequest =
        std::function<pa_operation*(const PulseSinkRecord& record, pa_context_success_cb_t done, void* result)>;
    // Caller's thread: one write request to the sink `name`, answered within
    // the operation bound; `written` puts what the server accepted into the table.
    AudioStatus write(const std::string& name, const WriteRequest& issue,
                      const std::function<void(PulseSinkRecord&)>& written);
    // Waits for `operation` (null when refused), at most the operation bound.
    int await(pa_operation* operation);
    PulseSinkRecord* recordNamed(const std::string& name);
    SoundServerSink viewOf(const PulseSinkRecord& record) const;

    // Mainloop thread.
    void connect();
    void dropContext();
    void onContextState();
    void onEvent(pa_subscription_event_type_t type, std::uint32_t index);
    void fetchSink(std::uint32_t index);
    void fetchCard(std::uint32_t index);
    void fetchModule(std::uint32_t index);
    void fetchServer();
    void startSync();
    // One fetch answered: of the first fill, or an event's refetch.
    void fetched(bool firstFill);
    void changed();
    void scheduleRetry();
    // A default the server cannot name for this connection while it has sinks
    // is renewed by a connection made afresh (renew), a few times at most.
    void checkDefaultNamed();
    void renew();

    static void contextStateTrampoline(pa_context* context, void* self);
    static void eventTrampoline(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                void* self);
    template <bool firstFill>
    static void sinkInfoTrampoline(pa_context* context, const pa_sink_info* info, int eol, void* self);
    template <bool firstFill>
    static void cardInfoTrampoline(pa_context* context, const pa_card_info* info, int eol, void* self);
    template <bool firstFill>
    static void moduleInfoTrampoline(pa_context* context, const pa_module_info* info, int eol, void* self);
    template <bool firstFill>
    static void serverInfoTrampoline(pa_context* context, const pa_server_info* info, void* self);
    static void retryTrampoline(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);
    static void renewalTrampoline(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);
    static void successTrampoline(pa_context* context, int success, void* result);
    static void operationStateTrampoline(pa_operation* operation, void* self);

    Timing timing_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* renewal_ = nullptr;
    unsigned renewals_ = 0;            // since the default last named a sink
    unsigned failedAttempts_ = 0;      // since the last connection that came up
    std::uint64_t attemptsEnded_ = 0;  // connections that failed or ended
    bool synced_ = false;              // the table holds the server's objects
    unsigned pendingFetches_ = 0;      // of the first fill
    bool wasReachable_ = false;
    std::atomic<bool> reachable_{false};  // mirrors synced_ for reachableNow

    std::map<std::uint32_t, PulseSinkRecord> sinks_;  // by index
    std::map<std::uint32_t, Card> cards_;             // by index
    std::map<std::uint32_t, std::string> modules_;    // module names by index
    std::string defaultSink_;
    Info info_;
    RequestCounts counts_;
    std::function<void()> listener_;
};

}  // namespace kelvane::platform
