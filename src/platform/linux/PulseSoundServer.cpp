/*
 * Keeps a table of the server's sinks, cards, modules and default sink, filled once per connection
 * and then kept up by subscription events, so that queries are answered from memory. A connection
 * runs from connect through onContextState and startSync to fetched, which declares the table
 * whole; a lost one empties the table and arms a retry. Callbacks run on the mainloop thread with
 * its lock held, and callers take the same lock before touching the table. Callers wait in
 * ensureSynced for the first fill, and writes wait in await for the server's answer.
 */
#include "platform/linux/PulseSoundServer.h"

#include <pulse/error.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseAudioStatus.h"
#include "platform/linux/PulseSinkClassification.h"
#include "platform/linux/PulseSinkMonitorName.h"
#include "platform/linux/PulseVolume.h"

namespace kelvane::platform {
namespace {

// There is no default label, so a compiler that checks enum switches can point out a transport
// added later.
SinkTransport sinkTransport(PulseSinkTransport transport) {
    switch (transport) {
    case PulseSinkTransport::builtIn:
        return SinkTransport::builtIn;
    case PulseSinkTransport::bluetooth:
        return SinkTransport::bluetooth;
    case PulseSinkTransport::usb:
        return SinkTransport::usb;
    case PulseSinkTransport::hdmi:
        return SinkTransport::hdmi;
    case PulseSinkTransport::displayPort:
        return SinkTransport::displayPort;
    case PulseSinkTransport::airPlay:
        return SinkTransport::airPlay;
    case PulseSinkTransport::aggregate:
        return SinkTransport::aggregate;
    case PulseSinkTransport::unknown:
        break;
    }
    return SinkTransport::unknown;
}

// Copies the list because it belongs to the info struct, which is valid only during the callback.
std::map<std::string, std::string> properties(const pa_proplist* list) {
    std::map<std::string, std::string> copy;
    if (list == nullptr) return copy;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state)) {
        // Values that are not text give null here, and their keys are left out.
        if (const char* value = pa_proplist_gets(list, key)) copy.emplace(key, value);
    }
    return copy;
}

// A missing key and an empty value read the same, which viewOf relies on when it chooses between
// two sources.
std::string valueOf(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

// A one-shot timer that wakes the caller waiting on the mainloop when it
// fires. Made and freed with the mainloop lock held.
class Deadline {
public:
    Deadline(pa_threaded_mainloop* mainloop, std::chrono::milliseconds bound) : mainloop_(mainloop) {
        timeval when{};
        // The timer takes an absolute wall-clock time in microseconds: a bound of 250 ms adds
        // 250000 to now.
        pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(bound.count()) * PA_USEC_PER_MSEC);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
        event_ = api->time_new(api, &when, &Deadline::expiredTrampoline, this);
    }
    ~Deadline() {
        // Freed before the object goes, or the timer would later write to a dead stack frame.
        if (event_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->time_free(event_);
    }
    // The timer holds this object's address, so a copy would not be the one it marks as expired.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // A plain bool is enough, since the callback sets it and the waiter reads it under the same
    // mainloop lock.
    bool expired() const { return expired_; }

private:
    // Mainloop thread.
    static void expiredTrampoline(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        auto* self = static_cast<Deadline*>(userdata);
        self->expired_ = true;
        pa_threaded_mainloop_signal(self->mainloop_, 0);
    }

    pa_threaded_mainloop* mainloop_;
    pa_time_event* event_ = nullptr;
    bool expired_ = false;
};

// The result of one write, filled in on the mainloop thread.
struct WriteResult {
    bool done = false;
    // Whether the server agreed. An await status of 0 says only that the exchange ended.
    bool succeeded = false;
};

}  // namespace

PulseSoundServer::PulseSoundServer() : PulseSoundServer(Timing{}) {}

PulseSoundServer::PulseSoundServer(Timing timing) : timing_(timing) {
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ == nullptr) throw std::runtime_error("pa_threaded_mainloop_new failed");
    pa_threaded_mainloop_set_name(mainloop_, "kelvane-sound");
    if (pa_threaded_mainloop_start(mainloop_) < 0) {
        // A constructor that throws gets no destructor call, so the mainloop is freed by hand.
        pa_threaded_mainloop_free(mainloop_);
        throw std::runtime_error("pa_threaded_mainloop_start failed");
    }
    // The mainloop thread is already running, so even this first connect needs the lock.
    pa_threaded_mainloop_lock(mainloop_);
    connect();
    pa_threaded_mainloop_unlock(mainloop_);
}

PulseSoundServer::~PulseSoundServer() {
    pa_threaded_mainloop_lock(mainloop_);
    // Cleared first, so nothing that follows can call into a listener whose owner may be going
    // away. The timers and the context are released next, while the mainloop they belong to still
    // exists.
    listener_ = nullptr;
    if (retry_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->time_free(retry_);
    retry_ = nullptr;
    if (renewal_ != nullptr) pa_threaded_mainloop_get_api(mainloop_)->time_free(renewal_);
    renewal_ = nullptr;
    dropContext();
    pa_threaded_mainloop_unlock(mainloop_);
    // Stopping joins the mainloop thread, which needs the lock to finish its round, so the lock
    // must be released before this. Freeing comes last.
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

// The listener is called with the mainloop lock held, from the handling of server callbacks. It
// must not call this object's locking methods there: libpulse forbids taking the lock on the
// mainloop thread, and waiting there would block the very answers waited for.
void PulseSoundServer::setChangeListener(std::function<void()> listener) {
    pa_threaded_mainloop_lock(mainloop_);
    listener_ = std::move(listener);
    pa_threaded_mainloop_unlock(mainloop_);
}

const char* PulseSoundServer::describeStatus(AudioStatus status) const noexcept { return pulseStatusText(status); }

// --- Mainloop thread (or a caller with the lock, before the first callback)

void PulseSoundServer::connect() {
    if (context_ != nullptr) return;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Kelvane");
    if (context_ == nullptr) {
        scheduleRetry();
        return;
    }
    // Set before connecting, so that no state change goes unseen.
    pa_context_set_state_callback(context_, &PulseSoundServer::contextStateTrampoline, this);
    // No autospawn: a desktop's server is started by the session, and a
    // daemon spawned by a tray program would outlive it unnoticed.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The context goes first because connect() does nothing while one is held, and the retry
        // armed below has to find none.
        dropContext();
        ++failedAttempts_;
        // Tells a caller in ensureSynced that this attempt is over, so it need not wait out its
        // deadline.
        ++attemptsEnded_;
        scheduleRetry();
    }
}

void PulseSoundServer::dropContext() {
    if (context_ == nullptr) return;
    // The callbacks come off before the disconnect, which itself changes the state and would
    // otherwise run onContextState for a context being dropped.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseSoundServer::scheduleRetry() {
    // At most one retry is pending; a second request keeps the time already set.
    if (retry_ != nullptr) return;
    // The policy counts from 0: after the first failure the step is 0, after the third it is 2. A
    // count of 0 occurs when no context could be made, and also uses step 0.
    const auto delay = timing_.reconnect.delayAfter(failedAttempts_ > 0 ? failedAttempts_ - 1 : 0);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(delay.count()) * PA_USEC_PER_MSEC);
    retry_ = pa_threaded_mainloop_get_api(mainloop_)->time_new(pa_threaded_mainloop_get_api(mainloop_), &when,
                                                               &PulseSoundServer::retryTrampoline, this);
}

void PulseSoundServer::onContextState() {
    // Wakes the waiters whatever the new state is; they check their own conditions again once they
    // get the lock.
    pa_threaded_mainloop_signal(mainloop_, 0);
    switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
        // A connection that got this far starts the delays over, so the next loss is retried after
        // the shortest step.
        failedAttempts_ = 0;
        startSync();
        return;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        break;
    // The states on the way to ready need nothing done.
    default:
        return;
    }
    dropContext();
    ++failedAttempts_;
    ++attemptsEnded_;
    // Read before the table is emptied. While the server stays away, further failed attempts find
    // nothing here and leave the listener alone. A renewal that fails has already emptied the
    // table, so there wasReachable_ is what still brings the news of the loss.
    const bool had = synced_ || !sinks_.empty();
    synced_ = false;
    renewals_ = 0;
    reachable_.store(false, std::memory_order_relaxed);
    pendingFetches_ = 0;
    sinks_.clear();
    cards_.clear();
    modules_.clear();
    defaultSink_.clear();
    info_ = {};
    scheduleRetry();
    if (had || wasReachable_) {
        wasReachable_ = false;
        changed();
    }
}

void PulseSoundServer::startSync() {
    // Events are asked for before the lists, so a change made while the lists are under way is
    // still reported.
    pa_context_set_subscribe_callback(context_, &PulseSoundServer::eventTrampoline, this);
    // Modules are not subscribed to. One loaded later is looked up when a sink it owns turns up,
    // in sinkInfoTrampoline.
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER |
                                                          PA_SUBSCRIPTION_MASK_CARD);
    ++counts_.fetches;
    if (pa_operation* subscribed = pa_context_subscribe(context_, mask, nullptr, nullptr)) {
        pa_operation_unref(subscribed);
    }
    // The first fill: every module (their names classify combine sinks), the
    // server, every card, then every sink; each answer ends one fetch.
    pendingFetches_ = 4;
    // With the subscription above, a first fill counts as five fetches.
    counts_.fetches += 4;
    const auto started = [this](pa_operation* operation) {
        if (operation != nullptr) {
            pa_operation_unref(operation);
        } else {
            // A request that could not be sent will never answer, so its share is taken back;
            // otherwise the fill would wait for it forever.
            --pendingFetches_;
        }
    };
    started(pa_context_get_module_info_list(context_, &PulseSoundServer::moduleInfoTrampoline<true>, this));
    started(pa_context_get_server_info(context_, &PulseSoundServer::serverInfoTrampoline<true>, this));
    started(pa_context_get_card_info_list(context_, &PulseSoundServer::cardInfoTrampoline<true>, this));
    started(pa_context_get_sink_info_list(context_, &PulseSoundServer::sinkInfoTrampoline<true>, this));
    // With no request sent, no callback is left to end the fill.
    if (pendingFetches_ == 0) fetched(true);
}

void PulseSoundServer::fetched(bool firstFill) {
    if (!firstFill) {
        // An event's refetch: only while the table is whole, else the first fill tells.
        if (synced_) changed();
        return;
    }
    // Of four requests, the first three answers leave 3, 2 and 1 and return here; the fourth
    // leaves 0 and goes on.
    if (pendingFetches_ > 0 && --pendingFetches_ > 0) return;
    if (!synced_) {
        synced_ = true;
        // Relaxed order suffices for a flag read by itself; the table it speaks of is guarded by
        // the lock.
        reachable_.store(true, std::memory_order_relaxed);
        wasReachable_ = true;
        pa_threaded_mainloop_signal(mainloop_, 0);
    }
    changed();
}

void PulseSoundServer::changed() {
    pa_threaded_mainloop_signal(mainloop_, 0);
    // This only arms a timer and never drops the connection on the spot, so the listener called
    // next still finds the table filled.
    checkDefaultNamed();
    if (listener_) listener_();
}

// PipeWire's pulse server keeps a view of the graph for each client. One that
// connected while the server was starting may be left with a default it
// cannot name ("@DEFAULT_SINK@", pulse's word for "the default") while every
// sink is there and a new client is told the right one; no later event mends
// it. The program would show no output until the user chose one: a connection
// made afresh is told the default.
void PulseSoundServer::checkDefaultNamed() {
    if (!synced_) return;
    if (defaultSink_ != "@DEFAULT_SINK@" || sinks_.empty()) {
        // The count starts over only when the default names a sink in the table. An empty or
        // unknown name neither resets it nor asks for a renewal.
        if (recordNamed(defaultSink_) != nullptr) renewals_ = 0;
        return;
    }
    // Only a default left unnamed for a while: it is also what the server
    // answers for a moment while the default changes, and the event after
    // that names it (renew looks again).
    constexpr unsigned mostRenewals = 5;
    constexpr std::chrono::milliseconds unnamedFor{500};
    // One timer at a time, and a limit, so that a server that never names its default is not
    // reconnected to endlessly.
    if (renewal_ != nullptr || renewals_ >= mostRenewals) return;
    // The longer of the two waits holds: a policy step of 100 ms still waits 500 ms, one of 2 s
    // waits 2 s. The increment comes after the step is taken, so the first renewal uses step 0.
    const auto delay = std::max(unnamedFor, timing_.reconnect.delayAfter(renewals_++));
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(delay.count()) * PA_USEC_PER_MSEC);
    renewal_ = pa_threaded_mainloop_get_api(mainloop_)->time_new(pa_threaded_mainloop_get_api(mainloop_), &when,
                                                                 &PulseSoundServer::renewalTrampoline, this);
}

// Not a loss of the server: the table is filled again by the new connection,
// whose first fill tells the listener, and callers wait for it as for any
// first fill. Only if the new connection fails does the server read as gone.
void PulseSoundServer::renew() {
    // Checked again because the timer is not cancelled when the default gets its name or the
    // connection is lost in the meantime.
    if (context_ == nullptr || !synced_ || defaultSink_ != "@DEFAULT_SINK@") return;
    dropContext();
    // renewals_ is left alone, so its limit counts across the new connections. reachable_ and
    // wasReachable_ stay as well, which keeps the server from reading as gone meanwhile.
    synced_ = false;
    pendingFetches_ = 0;
    sinks_.clear();
    cards_.clear();
    modules_.clear();
    defaultSink_.clear();
    connect();
}

// An event carries just an index, so a new or changed object is fetched again in full, and the
// listener hears of it when the answer is in. A removed one can no longer be looked up and is
// erased at once.
void PulseSoundServer::onEvent(pa_subscription_event_type_t type, std::uint32_t index) {
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // The kind is a number within the masked bits and not a flag of its own, so it is compared
    // whole.
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed) {
            sinks_.erase(index);
            changed();
        } else {
            fetchSink(index);
        }
        return;
    case PA_SUBSCRIPTION_EVENT_CARD:
        if (removed) {
            cards_.erase(index);
            changed();
        } else {
            fetchCard(index);
        }
        return;
    // This is how a change of the default sink arrives.
    case PA_SUBSCRIPTION_EVENT_SERVER:
        fetchServer();
        return;
    default:
        return;
    }
}

void PulseSoundServer::fetchSink(std::uint32_t index) {
    ++counts_.fetches;
    if (pa_operation* operation =
            pa_context_get_sink_info_by_index(context_, index, &PulseSoundServer::sinkInfoTrampoline<false>, this)) {
        // Gives up only our reference; the request goes on, and its answer reaches the trampoline
        // later.
        pa_operation_unref(operation);
    }
}

void PulseSoundServer::fetchCard(std::uint32_t index) {
    ++counts_.fetches;
    if (pa_operation* operation =
            pa_context_get_card_info_by_index(context_, index, &PulseSoundServer::cardInfoTrampoline<false>, this)) {
        pa_operation_unref(operation);
    }
}

// The answer runs changed() again, so a sink first shown without its owner's name gets reported
// once more when it can be classified.
void PulseSoundServer::fetchModule(std::uint32_t index) {
    ++counts_.fetches;
    if (pa_operation* operation =
            pa_context_get_module_info(context_, index, &PulseSoundServer::moduleInfoTrampoline<false>, this)) {
        pa_operation_unref(operation);
    }
}

void PulseSoundServer::fetchServer() {
    ++counts_.fetches;
    if (pa_operation* operation =
            pa_context_get_server_info(context_, &PulseSoundServer::serverInfoTrampoline<false>, this)) {
        pa_operation_unref(operation);
    }
}

void PulseSoundServer::contextStateTrampoline(pa_context*, void* self) {
    static_cast<PulseSoundServer*>(self)->onContextState();
}

void PulseSoundServer::eventTrampoline(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                                       void* self) {
    static_cast<PulseSoundServer*>(self)->onEvent(type, index);
}

// The end of a list (eol > 0) or a lookup of something already gone (eol < 0)
// ends one fetch; the first fill counts them.
template <bool firstFill>
void PulseSoundServer::sinkInfoTrampoline(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    // A lookup that finds its sink calls twice, with the info and then with the end marker, so the
    // listener is told only after the table has the record.
    if (eol != 0 || info == nullptr) {
        self->fetched(firstFill);
        return;
    }
    PulseSinkRecord record = pulseSinkRecord(*info);
    // During the first fill the module list is already on its way. After it, an owner not yet
    // known is looked up by itself.
    if (record.ownerModule != PA_INVALID_INDEX && self->synced_ && !self->modules_.contains(record.ownerModule)) {
        self->fetchModule(record.ownerModule);
    }
    self->sinks_[record.index] = std::move(record);
}

template <bool firstFill>
void PulseSoundServer::cardInfoTrampoline(pa_context*, const pa_card_info* info, int eol, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    if (eol != 0 || info == nullptr) {
        self->fetched(firstFill);
        return;
    }
    Card card;
    card.properties = properties(info->proplist);
    for (std::uint32_t i = 0; i < info->n_ports; ++i) {
        const pa_card_port_info* port = info->ports[i];
        // Keyed by port name, because viewOf finds the port through the sink's activePortName.
        if (port != nullptr && port->name != nullptr) card.portProperties[port->name] = properties(port->proplist);
    }
    // Replaces the whole entry, so ports and properties the card no longer has disappear with the
    // old one.
    self->cards_[info->index] = std::move(card);
}

template <bool firstFill>
void PulseSoundServer::moduleInfoTrampoline(pa_context*, const pa_module_info* info, int eol, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    if (eol != 0 || info == nullptr) {
        self->fetched(firstFill);
        return;
    }
    // A module without a name is stored as empty text, so it counts as known and is not looked up
    // for every sink update.
    self->modules_[info->index] = info->name != nullptr ? info->name : "";
}

template <bool firstFill>
void PulseSoundServer::serverInfoTrampoline(pa_context*, const pa_server_info* info, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    if (info != nullptr) {
        self->defaultSink_ = info->default_sink_name != nullptr ? info->default_sink_name : "";
        self->info_.name = info->server_name != nullptr ? info->server_name : "";
        self->info_.version = info->server_version != nullptr ? info->server_version : "";
    }
    // Runs even without info, since server info has no end marker and the first fill would
    // otherwise never finish. The old values stay in that case.
    self->fetched(firstFill);
}

void PulseSoundServer::retryTrampoline(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    api->time_free(event);
    // Cleared before connecting: if the attempt fails at once, scheduleRetry must find no timer
    // pending, or it would arm none.
    self->retry_ = nullptr;
    self->connect();
}

void PulseSoundServer::renewalTrampoline(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* userdata) {
    auto* self = static_cast<PulseSoundServer*>(userdata);
    api->time_free(event);
    // Cleared first, so that checkDefaultNamed can arm another renewal if the new connection
    // leaves the default unnamed too.
    self->renewal_ = nullptr;
    self->renew();
}

// Needs no signal of its own: the operation changes state after this callback, and
// operationStateTrampoline wakes the waiter then.
void PulseSoundServer::successTrampoline(pa_context*, int success, void* result) {
    auto* write = static_cast<WriteResult*>(result);
    write->done = true;
    write->succeeded = success != 0;
}

void PulseSoundServer::operationStateTrampoline(pa_operation*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseSoundServer*>(self)->mainloop_, 0);
}

// --- Callers' threads, with the lock

bool PulseSoundServer::ensureSynced() {
    if (synced_) return true;
    // Noted before connect(), so an attempt that fails inside that call already counts as ended
    // and the wait below is skipped.
    const std::uint64_t ended = attemptsEnded_;
    if (context_ == nullptr) {
        // Away: try now rather than at the policy's next attempt.
        if (retry_ != nullptr) {
            // The pending retry is dropped because the attempt made here takes its place.
            pa_threaded_mainloop_get_api(mainloop_)->time_free(retry_);
            retry_ = nullptr;
        }
        connect();
    }
    // One bound covers both the connection and the first fill. Each wait gives up the lock, so the
    // mainloop can go on working, and has it again on return.
    Deadline deadline(mainloop_, timing_.connect);
    while (!synced_ && attemptsEnded_ == ended && !deadline.expired()) pa_threaded_mainloop_wait(mainloop_);
    return synced_;
}

// Takes over the caller's reference to the operation. A result of 0 means the exchange ended, not
// that the server agreed; callers check their own reply for that.
int PulseSoundServer::await(pa_operation* operation) {
    if (operation == nullptr) {
        const int error = context_ != nullptr ? pa_context_errno(context_) : PA_ERR_CONNECTIONREFUSED;
        // Never 0, so a request that could not be sent is not taken for a success.
        return error != 0 ? error : PA_ERR_UNKNOWN;
    }
    pa_operation_set_state_callback(operation, &PulseSoundServer::operationStateTrampoline, this);
    Deadline deadline(mainloop_, timing_.operation);
    int status = 0;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        // The lock is free during each wait, so the context may have been dropped since the last
        // look.
        if (context_ == nullptr || pa_context_get_state(context_) != PA_CONTEXT_READY) {
            status = PA_ERR_KILLED;
            break;
        }
        if (deadline.expired()) {
            status = PA_ERR_TIMEOUT;
            break;
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
    // Once cancelled, the operation no longer runs its callback, which would write to a result on
    // the caller's stack after the caller has returned.
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
    // Cancelled by libpulse because its context went away. After our own cancel the status is
    // already set and is kept.
    if (status == 0 && pa_operation_get_state(operation) == PA_OPERATION_CANCELLED) status = PA_ERR_KILLED;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return status;
}

// The pointer holds only while the lock is held without a wait: an event handled meanwhile may
// erase the record, and a lost connection clears the table.
PulseSinkRecord* PulseSoundServer::recordNamed(const std::string& name) {
    // An empty name is what defaultSink_ holds when the server names none.
    if (name.empty()) return nullptr;
    for (auto& [index, record] : sinks_) {
        if (record.name == name) return &record;
    }
    return nullptr;
}

SoundServerSink PulseSoundServer::viewOf(const PulseSinkRecord& record) const {
    // The owner's name is added to a copy, so the record in the table stays as the server gave it.
    // Classification needs it to recognize some combine sinks.
    PulseSinkRecord classified = record;
    if (const auto module = modules_.find(record.ownerModule); module != modules_.end()) {
        classified.ownerModuleName = module->second;
    }
    SoundServerSink sink;
    sink.name = record.name;
    sink.description = record.description;
    sink.volume = pulseVolumeScalar(record.channelVolumes);
    sink.muted = record.muted;
    sink.hardwareVolume = record.hardwareVolume;
    sink.activePort = record.activePortName;
    sink.formFactor = valueOf(record.properties, "device.form_factor");
    sink.transport = sinkTransport(pulseSinkTransport(classified));
    sink.cardBus = valueOf(record.properties, "device.bus");
    if (const auto card = cards_.find(record.card); card != cards_.end()) {
        // The card's bus wins over the sink's own, which remains when the card is unknown or names
        // none.
        if (auto bus = valueOf(card->second.properties, "device.bus"); !bus.empty()) sink.cardBus = std::move(bus);
        if (const auto port = card->second.portProperties.find(record.activePortName);
            port != card->second.portProperties.end()) {
            sink.monitorName = pulseSinkMonitorName(classified, port->second);
        }
    }
    return sink;
}

// May block for up to the connect bound when the table is not filled, as do the other queries
// here.
bool PulseSoundServer::isReachable() {
    pa_threaded_mainloop_lock(mainloop_);
    const bool reachable = ensureSynced();
    pa_threaded_mainloop_unlock(mainloop_);
    return reachable;
}

std::optional<SoundServer::Info> PulseSoundServer::serverInfo() {
    pa_threaded_mainloop_lock(mainloop_);
    std::optional<Info> info;
    if (ensureSynced()) info = info_;
    pa_threaded_mainloop_unlock(mainloop_);
    return info;
}

std::optional<std::string> PulseSoundServer::defaultSinkName() {
    pa_threaded_mainloop_lock(mainloop_);
    std::optional<std::string> name;
    if (ensureSynced()) {
        const PulseSinkRecord* record = recordNamed(defaultSink_);
        // A default that is one of our tap sinks stands for the device it taps;
        // a tap whose device is gone leaves no default.
        if (record != nullptr) {
            // If the default is a tap sink whose property names "speakers", the answer is
            // "speakers", provided that sink is in the table.
            if (const auto tapped = pulseTappedSinkName(*record)) record = recordNamed(*tapped);
        }
        if (record != nullptr) name = record->name;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return name;
}

std::optional<SoundServerSink> PulseSoundServer::sink(const std::string& name) {
    pa_threaded_mainloop_lock(mainloop_);
    std::optional<SoundServerSink> sink;
    if (ensureSynced()) {
        // The view is made under the lock, since it also reads the cards and modules, and what is
        // returned is a copy.
        if (const PulseSinkRecord* record = recordNamed(name)) sink = viewOf(*record);
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return sink;
}

// `issue` starts the request for the sink found and `written` puts the new value into its record;
// both run with the lock held. The error moves along with the progress: connection refused without
// a filled table, no entity when there is no sink or `issue` starts nothing, and after that the
// outcome of the exchange.
AudioStatus PulseSoundServer::write(const std::string& name, const WriteRequest& issue,
                                    const std::function<void(PulseSinkRecord&)>& written) {
    pa_threaded_mainloop_lock(mainloop_);
    int error = PA_ERR_CONNECTIONREFUSED;
    if (ensureSynced()) {
        error = PA_ERR_NOENTITY;
        WriteResult result;
        pa_operation* operation = nullptr;
        // A sink made a moment ago (a tap) may not have reached the table
        // through its event yet: looked up once, as its event would.
        if (recordNamed(name) == nullptr) {
            ++counts_.fetches;
            (void)await(pa_context_get_sink_info_by_name(context_, name.c_str(),
                                                         &PulseSoundServer::sinkInfoTrampoline<false>, this));
        }
        // Searched again, because the lookup's answer was put into the table by its trampoline. If
        // the connection was lost during that wait the table is empty, so `issue` never runs
        // without a context.
        if (const PulseSinkRecord* record = recordNamed(name)) {
            operation = issue(*record, &PulseSoundServer::successTrampoline, &result);
        }
        if (operation != nullptr) {
            ++counts_.requests;
            error = await(operation);
            if (error == 0 && !result.succeeded) {
                // The exchange ended but the server refused; the reason is the context's last
                // error.
                error = pa_context_errno(context_);
                if (error == 0) error = PA_ERR_UNKNOWN;
            }
            // The table has what was written at once; the event's refetch confirms it.
            if (error == 0) {
                // Looked up once more because the wait gave up the lock, and the earlier pointer
                // may no longer be valid.
                if (PulseSinkRecord* record = recordNamed(name)) written(*record);
            }
        }
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return audioStatusFromPulseError(error);
}

AudioStatus PulseSoundServer::setSinkVolume(const std::string& name, float volume) {
    // Shared by the two callbacks: the first computes it for the request, the second stores it in
    // the record. It can be captured by reference because write returns only after both are done.
    std::vector<std::uint32_t> scaled;
    return write(
        name,
        [this, volume, &scaled](const PulseSinkRecord& record, pa_context_success_cb_t done,
                                void* result) -> pa_operation* {
            // The target array holds PA_CHANNELS_MAX entries, and a volume without channels cannot
            // be sent. Returning null makes write report no entity.
            if (record.channelVolumes.empty() || record.channelVolumes.size() > PA_CHANNELS_MAX) return nullptr;
            scaled = pulseScaledVolumes(record.channelVolumes, volume);
            pa_cvolume target{};
            target.channels = static_cast<std::uint8_t>(scaled.size());
            std::copy(scaled.begin(), scaled.end(), target.values);
            return pa_context_set_sink_volume_by_index(context_, record.index, &target, done, result);
        },
        [&scaled](PulseSinkRecord& record) { record.channelVolumes = scaled; });
}

AudioStatus PulseSoundServer::setSinkMute(const std::string& name, bool muted) {
    return write(
        name,
        [this, muted](const PulseSinkRecord& record, pa_context_success_cb_t done, void* result) {
            // The sink is found by name but addressed by its index, taken from the record just
            // looked up.
            return pa_context_set_sink_mute_by_index(context_, record.index, muted ? 1 : 0, done, result);
        },
        [muted](PulseSinkRecord& record) { record.muted = muted; });
}

PulseSoundServer::RequestCounts PulseSoundServer::requestCounts() {
    pa_threaded_mainloop_lock(mainloop_);
    // Copied under the lock, so the two counts belong to the same moment.
    const RequestCounts counts = counts_;
    pa_threaded_mainloop_unlock(mainloop_);
    return counts;
}

bool PulseSoundServer::settle() {
    pa_threaded_mainloop_lock(mainloop_);
    bool settled = ensureSynced();
    // The first round trip's answer comes after every event sent before it,
    // so the refetches those events started were sent before the second one.
    // Its answer is taken in too: PipeWire's pulse server may send a change
    // to its subscribers only after it has answered another client about it.
    for (int round = 0; settled && round < 2; ++round) {
        // A failed round ends the loop and also skips the sink list, so the context is used again
        // only after a successful answer. These requests are not added to counts_.
        settled = await(pa_context_get_server_info(
                      context_,
                      [](pa_context*, const pa_server_info* info, void* userdata) {
                          auto* self = static_cast<PulseSoundServer*>(userdata);
                          if (info == nullptr) return;
                          // Updates the table without calling changed(), so the listener is not
                          // told from here.
                          self->defaultSink_ = info->default_sink_name != nullptr ? info->default_sink_name : "";
                      },
                      this)) == 0;
    }
    if (settled) {
        settled = await(pa_context_get_sink_info_list(
                      context_,
                      [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
                          auto* self = static_cast<PulseSoundServer*>(userdata);
                          if (eol != 0 || info == nullptr) return;
                          // Adds or replaces the sinks listed; removal is left to the events.
                          self->sinks_[info->index] = pulseSinkRecord(*info);
                      },
                      this)) == 0;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return settled;
}

}  // namespace kelvane::platform
