#pragma once

namespace kelvane::platform {

// How a sink reaches the listener, as the sound server's properties of it
// (its bus, API, active port, profile, driver) tell.
enum class SinkTransport { builtIn, bluetooth, usb, hdmi, displayPort, airPlay, aggregate, unknown };

}  // namespace kelvane::platform
