/*
 * Predicts which route software volume would take, trying the cheap checks first: the server's
 * name, then the library, then a live connection and a lookup of the default sink.
 */
#include "platform/linux/SoftwarePathProbe.h"

#include "platform/linux/PipeWireGraph.h"
#include "platform/linux/PipeWireLibrary.h"

namespace kelvane::platform {

SoftwarePathProbeResult probeSoftwarePath(const SoundServerIdentity& server, std::chrono::milliseconds bound) {
    // PipeWire's pulse server names itself "PulseAudio (on PipeWire 0.3.65)".
    if (server.name.find("PipeWire") == std::string::npos) return SoftwarePathProbeResult::pulseBridge;
    const PipeWireLibrary* library = PipeWireLibrary::system();
    if (library == nullptr) return SoftwarePathProbeResult::pulseBridgeNoLibrary;
    PipeWireGraph graph(library);
    // Covers both the connection and the lookup, and being declared after `graph` is released
    // before the graph is destroyed.
    PipeWireGraph::Lock lock(graph);
    if (!graph.connect(bound) || server.defaultSinkName.empty() || !graph.nodeNamed(server.defaultSinkName)) {
        return SoftwarePathProbeResult::pulseBridgeOtherDaemon;
    }
    return SoftwarePathProbeResult::pipeWireGraph;
}

}  // namespace kelvane::platform
