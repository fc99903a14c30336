#include "platform/wayland/WaylandLayerSurface.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "platform/wayland/WaylandLayerShell.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace kelvane::platform {

namespace {

std::uint32_t anchorBits(const LayerSurfaceSpec& spec) {
    std::uint32_t bits = 0;
    if (spec.anchorTop) bits |= ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP;
    if (spec.anchorBottom) bits |= ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
    if (spec.anchorLeft) bits |= ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
    if (spec.anchorRight) bits |= ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    return bits;
}

// Along an axis anchored at both ends the compositor chooses: 0.
std::uint32_t extent(int size, bool bothEnds) { return bothEnds || size < 0 ? 0U : static_cast<std::uint32_t>(size); }

}  // namespace

WaylandLayerSurface::WaylandLayerSurface(WaylandLayerShell& shell, QWindow& window, const char* scope)
    : shell_(shell), window_(window), scope_(scope) {}

WaylandLayerSurface::~WaylandLayerSurface() { hide(); }

void WaylandLayerSurface::prepareWindow(QWindow& window) { window.setFlag(Qt::BypassWindowManagerHint, true); }

bool WaylandLayerSurface::show(const LayerSurfaceSpec& spec, QSize size) {
    if (role_ || !shell_.object()) return role_ != nullptr;
    // A fresh platform window brings a fresh surface that has never held a buffer.
    if (window_.handle()) window_.destroy();
    window_.resize(size);
    window_.create();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    surface_ = native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window_)) : nullptr;
    if (!surface_) return false;
    const auto layer = static_cast<std::uint32_t>(spec.layer);
    auto* output =
        spec.output ? static_cast<wl_output*>(native->nativeResourceForScreen("output", spec.output)) : nullptr;
    role_ = zwlr_layer_shell_v1_get_layer_surface(shell_.object(), surface_, output, layer, scope_);
    static const zwlr_layer_surface_v1_listener listener = {&handleConfigure, &handleClosed};
    zwlr_layer_surface_v1_add_listener(role_, &listener, this);
    configured_ = false;
    send(spec, size);
    // The commit without a buffer asks for the first configure. Compositors
    // answer it at once, so one round trip shows the window before show()
    // returns; a later answer shows it then.
    wl_surface_commit(surface_);
    if (auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))) {
        wl_display_roundtrip(display);
    }
    return true;
}

void WaylandLayerSurface::update(const LayerSurfaceSpec& spec, QSize size) {
    if (!role_) return;
    const bool resized = size != size_;
    if (spec == spec_ && !resized) return;
    send(spec, size);
    if (resized) {
        // Qt's next frame, at the new size, commits the new state with it.
        window_.resize(size);
    } else if (configured_) {
        wl_surface_commit(surface_);
    }
}

void WaylandLayerSurface::hide() {
    if (!role_) return;
    // The role goes before its surface does.
    zwlr_layer_surface_v1_destroy(role_);
    role_ = nullptr;
    surface_ = nullptr;
    configured_ = false;
    window_.hide();
    window_.destroy();
}

void WaylandLayerSurface::send(const LayerSurfaceSpec& spec, QSize size) {
    spec_ = spec;
    size_ = size;
    zwlr_layer_surface_v1_set_size(role_, extent(size.width(), spec.anchorLeft && spec.anchorRight),
                                   extent(size.height(), spec.anchorTop && spec.anchorBottom));
    zwlr_layer_surface_v1_set_anchor(role_, anchorBits(spec));
    zwlr_layer_surface_v1_set_margin(role_, spec.margins.top(), spec.margins.right(), spec.margins.bottom(),
                                     spec.margins.left());
    zwlr_layer_surface_v1_set_exclusive_zone(role_, spec.exclusiveZone);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        role_, spec.takesKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                  : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
}

void WaylandLayerSurface::handleConfigure(void* data, zwlr_layer_surface_v1* role, std::uint32_t serial,
                                          std::uint32_t width, std::uint32_t height) {
    auto* self = static_cast<WaylandLayerSurface*>(data);
    if (role != self->role_) return;
    zwlr_layer_surface_v1_ack_configure(role, serial);
    // A size of 0 leaves it to us; along a stretched axis the compositor's size is the one.
    QSize size = self->size_;
    if (width > 0) size.setWidth(static_cast<int>(width));
    if (height > 0) size.setHeight(static_cast<int>(height));
    if (size != self->window_.size()) self->window_.resize(size);
    if (!self->configured_) {
        self->configured_ = true;
        // Only now may a buffer follow: Qt draws and commits the first frame.
        self->window_.show();
    }
}

void WaylandLayerSurface::handleClosed(void* data, zwlr_layer_surface_v1* role) {
    auto* self = static_cast<WaylandLayerSurface*>(data);
    if (role != self->role_) return;
    // An owner closes as it would on its own, hiding it then; without one it goes now.
    if (self->onClosed) {
        self->onClosed();
    } else {
        self->hide();
    }
}

}  // namespace kelvane::platform
