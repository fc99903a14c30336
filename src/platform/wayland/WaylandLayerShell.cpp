#include "platform/wayland/WaylandLayerShell.h"

#include <cstdint>

#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace kelvane::platform {

namespace {
// Version 3 brought the shell's destructor; nothing later is needed.
constexpr int wantedVersion = 3;
}  // namespace

WaylandLayerShell::WaylandLayerShell() : QWaylandClientExtensionTemplate<WaylandLayerShell>(wantedVersion) {
    // The base binds on the next turn of the event loop; the panel asks right away.
    initialize();
}

WaylandLayerShell::~WaylandLayerShell() {
    if (!shell_) return;
    if (boundVersion_ >= 3) {
        zwlr_layer_shell_v1_destroy(shell_);
    } else {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell_));
    }
}

const wl_interface* WaylandLayerShell::interface() { return &zwlr_layer_shell_v1_interface; }

void WaylandLayerShell::init(wl_registry* registry, int id, int version) {
    if (shell_) return;
    boundVersion_ = version;
    shell_ = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, static_cast<std::uint32_t>(id), interface(), static_cast<std::uint32_t>(version)));
}

}  // namespace kelvane::platform
