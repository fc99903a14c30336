#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvane::platform {

// What the layer keeps of a sink's pa_sink_info: a plain copy, taken on the
// mainloop thread inside the info callback and read on the caller's thread.
struct PulseSinkRecord {
    std::uint32_t index = 0;
    std::string name;                               // pa_sink_info.name: stable, the device UID
    std::string description;                        // what desktop sound settings show
    std::string driver;                             // e.g. "module-null-sink.c"; PipeWire says "PipeWire"
    std::map<std::string, std::string> properties;  // the string-valued ones
    std::string activePortName;                     // empty without ports
    std::uint32_t card = 0xFFFFFFFFu;               // the card it belongs to; PA_INVALID_INDEX for none
    bool hardwareVolume = false;                    // PA_SINK_HW_VOLUME_CTRL
    // PA_SINK_FLAT_VOLUME: the sink's volume follows its loudest stream's, so a
    // stream set above 100 % raises the sink itself.
    bool flatVolume = false;
    std::vector<std::uint32_t> channelVolumes;  // pa_volume_t per channel
    bool muted = false;
    std::uint32_t sampleRate = 0;
    std::uint8_t channels = 0;
    int sampleFormat = 0;  // pa_sample_format_t
    std::string monitorSourceName;
    std::uint32_t monitorSourceIndex = 0xFFFFFFFFu;
    std::string channelMap;                   // pa_channel_map_snprint form, "front-left,front-right"
    std::uint32_t ownerModule = 0xFFFFFFFFu;  // PA_INVALID_INDEX when no module owns it
    // The owner module's name ("module-combine-sink"), where looked up: empty otherwise.
    std::string ownerModuleName;

    bool operator==(const PulseSinkRecord&) const = default;
};

}  // namespace kelvane::platform
