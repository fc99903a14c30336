/*
 * Keeps one client connection to the PipeWire daemon and a table of its nodes, ports and links.
 * connect() hooks listeners to the core and the registry; their static trampolines lead back into
 * the on... methods on the loop's thread, which change the table and signal the loop. That signal
 * wakes sync() and waitUntil() in the calling threads. Both sides share the state under the loop's
 * lock, which a wait gives up while it sleeps. A lost connection is only marked on the loop's
 * thread; a later connect() or the destructor clears it away.
 */
#include "platform/linux/PipeWireGraph.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>

#include "platform/linux/PipeWireLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

// libpipewire's interface calls are macros that cast in C's way.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace kelvane::platform {
namespace {

// Once per process, before anything else of libpipewire.
void initialisePipeWire(const PipeWireLibrary& pw) {
    // Several graphs may be built on different threads; the losers of the race wait here until
    // init has returned.
    static std::once_flag once;
    std::call_once(once, [&] { pw.init(nullptr, nullptr); });
}

// A missing dictionary, a missing key and an empty value all give the empty string.
std::string text(const struct spa_dict* props, const char* key) {
    const char* value = props != nullptr ? spa_dict_lookup(props, key) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

// Reads a decimal: "42" gives 42, and a missing or non-numeric value gives 0, which a caller can't
// tell from a real 0.
std::uint32_t number(const struct spa_dict* props, const char* key) {
    const std::string value = text(props, key);
    if (value.empty()) return 0;
    return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
}

// An absolute time on the loop's clock, so a wait woken many times still ends at one moment: a
// bound of 2000 ms is now plus 2,000,000,000 ns.
timespec deadlineAfter(const PipeWireLibrary& pw, pw_thread_loop* loop, std::chrono::milliseconds bound) {
    timespec deadline{};
    pw.threadLoopGetTime(loop, &deadline, static_cast<std::int64_t>(bound.count()) * SPA_NSEC_PER_MSEC);
    return deadline;
}

}  // namespace

// libpipewire keeps pointers to these hooks and event tables, so they live on the heap at a fixed
// address and may go only after the hooks are removed.
struct PipeWireGraph::Hooks {
    spa_hook core{};
    spa_hook registry{};
    pw_core_events coreEvents{};
    pw_registry_events registryEvents{};
};

PipeWireGraph::PipeWireGraph() : PipeWireGraph(PipeWireLibrary::system()) {}

PipeWireGraph::PipeWireGraph(const PipeWireLibrary* library) : pw_(library) {
    // Without libpipewire there is no loop, and connect() answers false.
    if (pw_ == nullptr) return;
    initialisePipeWire(*pw_);
    loop_ = pw_->threadLoopNew("kelvane-pipewire", nullptr);
    if (loop_ == nullptr) return;
    context_ = pw_->contextNew(pw_->threadLoopGetLoop(loop_), nullptr, 0);
    // Undoes a half-made start, the context before the loop it runs on. Afterwards a non-null
    // loop_ means that context and thread exist too, which is all that Lock, connect() and the
    // destructor test.
    if (context_ == nullptr || pw_->threadLoopStart(loop_) < 0) {
        if (context_ != nullptr) pw_->contextDestroy(context_);
        context_ = nullptr;
        pw_->threadLoopDestroy(loop_);
        loop_ = nullptr;
    }
}

PipeWireGraph::~PipeWireGraph() {
    if (loop_ == nullptr) return;
    {
        // The scope ends before the thread is stopped: stopping joins the loop's thread, which
        // needs this lock to finish, so holding it there would deadlock.
        Lock lock(*this);
        disconnect();
    }
    pw_->threadLoopStop(loop_);
    pw_->contextDestroy(context_);
    pw_->threadLoopDestroy(loop_);
}

// Without a loop this does nothing, so a caller can take a Lock first and learn from connect()
// that there is no PipeWire.
PipeWireGraph::Lock::Lock(PipeWireGraph& graph) : graph_(graph) {
    if (graph_.loop_ != nullptr) graph_.pw_->threadLoopLock(graph_.loop_);
}

PipeWireGraph::Lock::~Lock() {
    if (graph_.loop_ != nullptr) graph_.pw_->threadLoopUnlock(graph_.loop_);
}

std::uint64_t PipeWireGraph::addDisconnectListener(std::function<void()> listener) {
    // Keys start at 1 and aren't reused, which leaves 0 free to mean "no listener" for the holder
    // of a key.
    const std::uint64_t key = nextListenerKey_++;
    disconnectListeners_[key] = std::move(listener);
    return key;
}

void PipeWireGraph::removeDisconnectListener(std::uint64_t key) { disconnectListeners_.erase(key); }

void PipeWireGraph::disconnect() {
    // Taken first: a listener removes itself as it runs.
    auto listeners = std::move(disconnectListeners_);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    disconnectListeners_.clear();
    for (auto& [key, listener] : listeners) listener();
    // From here the order is that of dependence: proxies made on the core go first, then the core
    // itself. Each step checks for null, so this also runs on a connection that was never made or
    // only partly made.
    if (metadata_ != nullptr) {
        pw_->proxyDestroy(metadata_);
        metadata_ = nullptr;
    }
    defaultMetadata_.reset();
    if (registry_ != nullptr) {
        // Unhooked before the proxy dies, as the hook's memory belongs to hooks_ and is freed
        // below.
        spa_hook_remove(&hooks_->registry);
        pw_->proxyDestroy(reinterpret_cast<pw_proxy*>(registry_));
        registry_ = nullptr;
    }
    if (core_ != nullptr) {
        spa_hook_remove(&hooks_->core);
        pw_->coreDisconnect(core_);
        core_ = nullptr;
    }
    hooks_.reset();
    nodes_.clear();
    ports_.clear();
    links_.clear();
    proxyErrors_.clear();
    broken_ = false;
}

bool PipeWireGraph::connect(std::chrono::milliseconds bound) {
    if (loop_ == nullptr) return false;
    if (connected()) return true;
    // A broken connection still has its core, proxies and table. They go, listeners first, before
    // core_ is overwritten.
    disconnect();
    // Our nodes and links go with this connection: the daemon removes what
    // a client made, unless asked to keep it, once the client is gone.
    pw_properties* props = pw_->propertiesNew(PW_KEY_APP_NAME, "Kelvane", nullptr);
    // The context takes over props, even when connecting fails, so they aren't freed here.
    core_ = pw_->contextConnect(context_, props, 0);
    if (core_ == nullptr) return false;
    hooks_ = std::make_unique<Hooks>();
    hooks_->coreEvents.version = PW_VERSION_CORE_EVENTS;
    hooks_->coreEvents.done = &coreDoneTrampoline;
    hooks_->coreEvents.error = &coreErrorTrampoline;
    pw_core_add_listener(core_, &hooks_->core, &hooks_->coreEvents, this);
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    hooks_->registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
    hooks_->registryEvents.global = &globalTrampoline;
    hooks_->registryEvents.global_remove = &globalRemovedTrampoline;
    pw_registry_add_listener(registry_, &hooks_->registry, &hooks_->registryEvents, this);
    // Counted before the sync, so an attempt that fails in it uses up a number too.
    ++generation_;
    // The daemon announces the existing globals before it answers this sync, so on success the
    // table is already filled.
    if (!sync(bound)) {
        disconnect();
        return false;
    }
    return true;
}

bool PipeWireGraph::sync(std::chrono::milliseconds bound) {
    if (!connected()) return false;
    const int seq = pw_core_sync(core_, PW_ID_CORE, 0);
    timespec deadline = deadlineAfter(*pw_, loop_, bound);
    // Any registry change or error signals the same loop, so a wake-up alone proves nothing and
    // the condition is tested again.
    while (connected() && lastSyncDone_ != seq) {
        if (pw_->threadLoopTimedWaitFull(loop_, &deadline) == -ETIMEDOUT) break;
    }
    return connected() && lastSyncDone_ == seq;
}

bool PipeWireGraph::waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds bound) {
    timespec deadline = deadlineAfter(*pw_, loop_, bound);
    // Asked before the first sleep, because what is wanted may already be there and no further
    // signal would come. Without a connection this is the only time it is asked.
    bool held = holds();
    while (!held && connected()) {
        const bool timedOut = pw_->threadLoopTimedWaitFull(loop_, &deadline) == -ETIMEDOUT;
        // Asked even after a time-out, so that a change arriving right at the deadline still
        // counts.
        held = holds();
        if (timedOut) break;
    }
    return held;
}

// Names need not be unique; the map is ordered by id, so the lowest id wins. The answer is a copy
// and stays valid after the Lock is gone.
std::optional<PipeWireNode> PipeWireGraph::nodeNamed(const std::string& name) const {
    for (const auto& [id, node] : nodes_) {
        if (node.name == name) return node;
    }
    return std::nullopt;
}

std::optional<PipeWireNode> PipeWireGraph::node(std::uint32_t id) const {
    const auto found = nodes_.find(id);
    if (found == nodes_.end()) return std::nullopt;
    return found->second;
}

std::vector<PipeWireNode> PipeWireGraph::nodes() const {
    std::vector<PipeWireNode> all;
    for (const auto& [id, node] : nodes_) all.push_back(node);
    return all;
}

std::vector<PipeWirePort> PipeWireGraph::ports(std::uint32_t node, bool output) const {
    std::vector<PipeWirePort> found;
    for (const auto& [id, port] : ports_) {
        if (port.node == node && port.output == output) found.push_back(port);
    }
    // The map runs in order of global id, which need not follow the port's place on its node.
    // PipeWireTapFilter takes channel n from element n, so the order matters.
    std::sort(found.begin(), found.end(),
              [](const PipeWirePort& a, const PipeWirePort& b) { return a.index < b.index; });
    return found;
}

int PipeWireGraph::takeProxyError(std::uint32_t proxyID) {
    const auto found = proxyErrors_.find(proxyID);
    if (found == proxyErrors_.end()) return 0;
    const int error = found->second;
    // Taken out, so that an error is told once and can't be blamed on a later proxy with the same
    // id.
    proxyErrors_.erase(found);
    return error;
}

bool PipeWireGraph::setStreamTarget(std::uint64_t streamSerial, const std::string& targetNodeName,
                                    std::chrono::milliseconds bound) {
    if (!connected()) return false;
    std::optional<PipeWireNode> stream;
    const bool present = waitUntil(
        [&] {
            // The predicate runs again after each change, and a stream found earlier may have gone
            // since.
            stream.reset();
            for (const auto& [id, node] : nodes_) {
                if (node.serial == streamSerial) stream = node;
            }
            return stream && nodeNamed(targetNodeName) && defaultMetadata_;
        },
        bound);
    if (!present) return false;
    // Bound at first use and kept until that metadata object or the connection goes.
    if (metadata_ == nullptr) {
        metadata_ = static_cast<pw_proxy*>(
            pw_registry_bind(registry_, *defaultMetadata_, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
        if (metadata_ == nullptr) return false;
    }
    // As a name: the session manager then follows that node, not one that
    // stands in for the default.
    pw_metadata_set_property(reinterpret_cast<pw_metadata*>(metadata_), stream->id, "target.object", nullptr,
                             targetNodeName.c_str());
    // True means the daemon has answered, not that the stream has moved. This wait gets the full
    // bound again: with 500 ms the whole call may take about a second.
    return sync(bound);
}

void PipeWireGraph::onGlobal(std::uint32_t id, const char* type, const struct spa_dict* props) {
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        nodes_[id] = PipeWireNode{id, text(props, PW_KEY_NODE_NAME), text(props, PW_KEY_MEDIA_CLASS),
                                  std::strtoull(text(props, PW_KEY_OBJECT_SERIAL).c_str(), nullptr, 10)};
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
        PipeWirePort port;
        port.id = id;
        port.node = number(props, PW_KEY_NODE_ID);
        port.output = text(props, PW_KEY_PORT_DIRECTION) == "out";
        port.monitor = text(props, PW_KEY_PORT_MONITOR) == "true";
        port.index = number(props, PW_KEY_PORT_ID);
        port.channel = text(props, PW_KEY_AUDIO_CHANNEL);
        port.name = text(props, PW_KEY_PORT_NAME);
        ports_[id] = std::move(port);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
        // Only the key counts; hasLink() looks for its presence.
        links_[id] = true;
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0 && text(props, PW_KEY_METADATA_NAME) == "default") {
        defaultMetadata_ = id;
    } else {
        // Other kinds of object change nothing in the table, so no waiter is woken.
        return;
    }
    pw_->threadLoopSignal(loop_, false);
}

void PipeWireGraph::onGlobalRemoved(std::uint32_t id) {
    if (defaultMetadata_ == id) {
        // The session manager went; its successor announces a new one.
        defaultMetadata_.reset();
        // A proxy bound to the vanished object would otherwise be used again by setStreamTarget().
        if (metadata_ != nullptr) pw_->proxyDestroy(metadata_);
        metadata_ = nullptr;
    }
    // The kind isn't told on removal, so the id is erased from each table; erasing an absent key
    // does nothing.
    nodes_.erase(id);
    ports_.erase(id);
    links_.erase(id);
    pw_->threadLoopSignal(loop_, false);
}

void PipeWireGraph::onCoreDone(std::uint32_t id, int seq) {
    if (id != PW_ID_CORE) return;
    lastSyncDone_ = seq;
    pw_->threadLoopSignal(loop_, false);
}

void PipeWireGraph::onCoreError(std::uint32_t id, int /*seq*/, int res) {
    // The daemon went away (or threw us out): everything of ours went with it.
    if (id == PW_ID_CORE && (res == -EPIPE || res == -ECONNRESET || res == -ENOTCONN)) {
        // Only marked: destroying the core inside its own callback would pull it from under
        // libpipewire. connected() turns false at once and the waits end.
        broken_ = true;
    } else {
        // A later error for the same id replaces the earlier one. Core errors with other codes
        // land here too and leave the connection up.
        proxyErrors_[id] = res;
    }
    pw_->threadLoopSignal(loop_, false);
}

void PipeWireGraph::globalTrampoline(void* data, std::uint32_t id, std::uint32_t /*permissions*/, const char* type,
                                     std::uint32_t /*version*/, const struct spa_dict* props) {
    // data is the graph that connect() passed when it added the listener.
    static_cast<PipeWireGraph*>(data)->onGlobal(id, type, props);
}

void PipeWireGraph::globalRemovedTrampoline(void* data, std::uint32_t id) {
    static_cast<PipeWireGraph*>(data)->onGlobalRemoved(id);
}

void PipeWireGraph::coreDoneTrampoline(void* data, std::uint32_t id, int seq) {
    static_cast<PipeWireGraph*>(data)->onCoreDone(id, seq);
}

void PipeWireGraph::coreErrorTrampoline(void* data, std::uint32_t id, int seq, int res, const char* /*message*/) {
    static_cast<PipeWireGraph*>(data)->onCoreError(id, seq, res);
}

}  // namespace kelvane::platform
