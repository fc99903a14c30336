#pragma once

#include <QtWaylandClient/QWaylandClientExtensionTemplate>

struct wl_registry;
struct wl_interface;
struct zwlr_layer_shell_v1;

namespace kelvane::platform {

// The compositor's layer-shell global, bound on Qt's own registry so that its
// events are dispatched on the GUI thread with Qt's. Build it only when Qt runs
// on Wayland (on another platform the base would start a Wayland integration
// of its own); `isActive()` says whether the compositor offers the protocol.
class WaylandLayerShell : public QWaylandClientExtensionTemplate<WaylandLayerShell> {
public:
    WaylandLayerShell();
    ~WaylandLayerShell() override;
    WaylandLayerShell(const WaylandLayerShell&) = delete;
    WaylandLayerShell& operator=(const WaylandLayerShell&) = delete;

    [[nodiscard]] zwlr_layer_shell_v1* object() const { return shell_; }
    [[nodiscard]] int boundVersion() const { return boundVersion_; }

    // For the base: the protocol's interface and the bind of its global.
    static const wl_interface* interface();
    void init(wl_registry* registry, int id, int version);

    // Qt's platform name is wayland and the compositor offers layer-shell.
    [[nodiscard]] static bool available(const WaylandLayerShell* shell) { return shell && shell->isActive(); }

private:
    zwlr_layer_shell_v1* shell_ = nullptr;
    int boundVersion_ = 0;
};

}  // namespace kelvane::platform
