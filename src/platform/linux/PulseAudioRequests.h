#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseSinkRecord.h"

struct pa_sink_info;

namespace kelvane::platform {

// A plain copy of what the server says of a sink. Mainloop thread, inside the info callback.
PulseSinkRecord pulseSinkRecord(const pa_sink_info& info);

// The synchronous server requests the layer is made of. Never on the
// mainloop thread; each takes the mainloop lock for its one exchange. Every status is 0 or a
// PA_ERR_* code (PA_ERR_NOENTITY for a sink that does not exist). Further
// kinds of requests (modules, sink inputs, streams) belong in files of their
// own beside this one, each with one trampoline per callback kind.
class PulseAudioRequests {
public:
    explicit PulseAudioRequests(PulseAudioConnection& connection) : connection_(connection) {}

    // The server's default sink name; empty when it has none.
    int defaultSinkName(std::string& name);
    int sinkByIndex(std::uint32_t index, PulseSinkRecord& sink);
    int sinkByName(const std::string& name, PulseSinkRecord& sink);
    // Every sink of the server, in the server's order.
    int sinks(std::vector<PulseSinkRecord>& sinks);
    // One volume per channel of the sink, in its channel order.
    int setSinkVolume(std::uint32_t index, const std::vector<std::uint32_t>& channelVolumes);
    int setSinkMute(std::uint32_t index, bool muted);
    // Returns once the server reports `name` as the default, or after a
    // bound: PipeWire acknowledges the change before its session manager
    // has made it, and the old default reads for a few milliseconds.
    int setDefaultSink(const std::string& name);

private:
    PulseAudioConnection& connection_;
};

}  // namespace kelvane::platform
