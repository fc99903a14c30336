#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_registry;
struct pw_proxy;
struct spa_dict;

namespace kelvane::platform {

struct PipeWireLibrary;

// A node of the graph, as the registry announces it.
struct PipeWireNode {
    std::uint32_t id = 0;
    std::string name;          // node.name
    std::string mediaClass;    // media.class; empty for none
    std::uint64_t serial = 0;  // object.serial: a stream's index on the pulse server

    bool operator==(const PipeWireNode&) const = default;
};

// A port of a node, as the registry announces it.
struct PipeWirePort {
    std::uint32_t id = 0;
    std::uint32_t node = 0;
    bool output = false;
    bool monitor = false;     // port.monitor: a sink's copy of what it plays
    std::uint32_t index = 0;  // port.id: its place among the node's ports of its direction
    std::string channel;      // audio.channel ("FL", "MONO"); empty when unknown
    std::string name;         // port.name

    bool operator==(const PipeWirePort&) const = default;
};

// One connection of our own to the PipeWire daemon, on a pw_thread_loop of
// its own, with a table of the graph's nodes and ports kept from the
// registry. Made on demand and made again after the daemon went away, so a
// later connect() after a restart reaches the new daemon; a `generation`
// counts the connections made.
//
// The filter's real-time processing runs on the context's data thread, not
// on the loop's thread; only set-up and teardown happen here.
//
// Calls from any thread but the loop's own. Everything that reads the table
// or touches the core holds a Lock.
class PipeWireGraph {
public:
    // On the system's libpipewire.
    PipeWireGraph();
    // On `library`; none (libpipewire missing) makes a graph that never connects.
    explicit PipeWireGraph(const PipeWireLibrary* library);
    ~PipeWireGraph();
    PipeWireGraph(const PipeWireGraph&) = delete;
    PipeWireGraph& operator=(const PipeWireGraph&) = delete;

    // Holds the loop's lock.
    class Lock {
    public:
        explicit Lock(PipeWireGraph& graph);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        PipeWireGraph& graph_;
    };

    // With a Lock: connects unless a live connection exists, and waits
    // (bounded) until the registry has told what the graph holds. Answers
    // whether a connection is up.
    bool connect(std::chrono::milliseconds bound);
    // With a Lock.
    bool connected() const { return core_ != nullptr && !broken_; }
    std::uint32_t generation() const { return generation_; }
    pw_core* core() const { return core_; }
    pw_context* context() const { return context_; }
    pw_thread_loop* loop() const { return loop_; }
    // While connected.
    const PipeWireLibrary& library() const { return *pw_; }

    // With a Lock: `listener` runs, with the lock held, just before the
    // current connection goes (another connect() replaces a broken one, or
    // the graph is destroyed), so that what was made on it is destroyed while
    // its core still exists. Once only; answers a key to remove it by.
    std::uint64_t addDisconnectListener(std::function<void()> listener);
    // With a Lock; a key already run or removed is ignored.
    void removeDisconnectListener(std::uint64_t key);

    // With a Lock: waits until `holds` answers true (asked with the lock
    // held, after every registry change) or until `bound` passed or the
    // connection broke. Answers what `holds` last said.
    bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds bound);
    // With a Lock: a round trip to the daemon, so that everything asked
    // before it has been answered (and errors reported). False when the
    // connection broke or the daemon did not answer within `bound`.
    bool sync(std::chrono::milliseconds bound);

    // With a Lock.
    std::optional<PipeWireNode> nodeNamed(const std::string& name) const;
    std::optional<PipeWireNode> node(std::uint32_t id) const;
    std::vector<PipeWireNode> nodes() const;
    // Ports of `node` in one direction, in port.id order.
    std::vector<PipeWirePort> ports(std::uint32_t node, bool output) const;
    bool hasLink(std::uint32_t id) const { return links_.count(id) > 0; }
    // Errors the daemon reported for proxies of ours (id), since the last call.
    int takeProxyError(std::uint32_t proxyID);
    // With a Lock: asks the session manager, through the default metadata, to
    // link the stream whose object.serial is `streamSerial` to the node named
    // `targetNodeName` (a recording of a sink: to its monitor). Waits
    // (bounded) until the graph holds both; answers whether it was asked.
    bool setStreamTarget(std::uint64_t streamSerial, const std::string& targetNodeName,
                         std::chrono::milliseconds bound);

private:
    void disconnect();

    // Loop thread.
    void onGlobal(std::uint32_t id, const char* type, const struct spa_dict* props);
    void onGlobalRemoved(std::uint32_t id);
    void onCoreDone(std::uint32_t id, int seq);
    void onCoreError(std::uint32_t id, int seq, int res);

    static void globalTrampoline(void* data, std::uint32_t id, std::uint32_t permissions, const char* type,
                                 std::uint32_t version, const struct spa_dict* props);
    static void globalRemovedTrampoline(void* data, std::uint32_t id);
    static void coreDoneTrampoline(void* data, std::uint32_t id, int seq);
    static void coreErrorTrampoline(void* data, std::uint32_t id, int seq, int res, const char* message);

    const PipeWireLibrary* pw_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    // The rest with the loop lock.
    pw_core* core_ = nullptr;
    pw_registry* registry_ = nullptr;
    struct Hooks;
    std::unique_ptr<Hooks> hooks_;
    bool broken_ = false;
    std::uint32_t generation_ = 0;
    int lastSyncDone_ = -1;
    std::map<std::uint32_t, PipeWireNode> nodes_;
    std::map<std::uint32_t, PipeWirePort> ports_;
    std::map<std::uint32_t, bool> links_;
    std::map<std::uint32_t, int> proxyErrors_;
    std::map<std::uint64_t, std::function<void()>> disconnectListeners_;
    std::uint64_t nextListenerKey_ = 1;
    std::optional<std::uint32_t> defaultMetadata_;  // the global named "default"
    pw_proxy* metadata_ = nullptr;                  // bound to it once wanted
};

}  // namespace kelvane::platform
