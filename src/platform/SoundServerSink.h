#pragma once

#include <string>

#include "platform/SinkTransport.h"

namespace kelvane::platform {

// What the control path knows of one sink, in the sound server's terms.
struct SoundServerSink {
    std::string name{};         // stable across restarts and re-plugging: the device's identity
    std::string description{};  // what desktop sound settings show; may be empty
    // The loudest channel relative to the server's normal volume (1 is 100 %;
    // above 1 is amplified), as desktop sound settings show it.
    float volume = 0.0f;
    bool muted = false;
    bool hardwareVolume = false;  // the volume is the hardware's own, not the server's
    std::string activePort{};     // empty without ports
    std::string formFactor{};     // device.form_factor: "internal", "headset", ...
    std::string cardBus{};        // the card's device.bus ("pci", "usb", "bluetooth"), else the sink's
    SinkTransport transport = SinkTransport::unknown;
    // The attached monitor's name, from the active HDMI or DisplayPort port
    // (the monitor's audio descriptor); empty for other sinks.
    std::string monitorName{};

    bool operator==(const SoundServerSink&) const = default;
};

}  // namespace kelvane::platform
