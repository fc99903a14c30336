#pragma once

#include <cstdint>
#include <functional>

#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QSize>

class QWindow;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace kelvane::platform {

class WaylandLayerShell;

// Where a layer surface goes and what it takes.
struct LayerSurfaceSpec {
    enum class Layer : std::uint32_t { top = 2, overlay = 3 };
    Layer layer = Layer::overlay;
    // None: the compositor's choice. Taken when the layer is shown.
    QPointer<QScreen> output;
    bool anchorTop = false;
    bool anchorBottom = false;
    bool anchorLeft = false;
    bool anchorRight = false;
    QMargins margins;
    // -1 reaches over other surfaces' exclusive zones (a bar); 0 keeps beside them.
    int exclusiveZone = 0;
    bool takesKeyboard = false;
    bool operator==(const LayerSurfaceSpec&) const = default;
};

// A QWindow shown as a layer of the desktop. Its wl_surface gets the layer role
// before Qt has drawn into it, and the window is shown only once the compositor
// has sent the first configure: a buffer before that is a protocol error. The
// window carries Qt::BypassWindowManagerHint (`prepareWindow`) and the process
// the variable of LayerWindowEnvironment.h, so Qt gives it no shell role of its own. Hiding
// drops the role before Qt destroys the surface, and the platform window with
// it: Qt makes the next surface only when it shows the window, too late for
// the role, so each show starts from a fresh platform window.
class WaylandLayerSurface {
public:
    WaylandLayerSurface(WaylandLayerShell& shell, QWindow& window, const char* scope);
    ~WaylandLayerSurface();
    WaylandLayerSurface(const WaylandLayerSurface&) = delete;
    WaylandLayerSurface& operator=(const WaylandLayerSurface&) = delete;

    // Marks `window` as one Qt leaves without a shell role (with the variable set).
    static void prepareWindow(QWindow& window);

    // Asks for the role; the window shows on the first configure. False when
    // the window has no Wayland surface to give.
    bool show(const LayerSurfaceSpec& spec, QSize size);
    // While shown: a new place, size or keyboard wish, in effect with Qt's next
    // frame (committed at once when the size stays).
    void update(const LayerSurfaceSpec& spec, QSize size);
    void hide();
    [[nodiscard]] bool active() const { return role_ != nullptr; }

    // The compositor closed the surface (its output went away): the owner hides
    // it. Without this, it hides itself.
    std::function<void()> onClosed;

private:
    static void handleConfigure(void* data, zwlr_layer_surface_v1* role, std::uint32_t serial, std::uint32_t width,
                                std::uint32_t height);
    static void handleClosed(void* data, zwlr_layer_surface_v1* role);
    void send(const LayerSurfaceSpec& spec, QSize size);

    WaylandLayerShell& shell_;
    QWindow& window_;
    const char* scope_;
    zwlr_layer_surface_v1* role_ = nullptr;
    wl_surface* surface_ = nullptr;
    LayerSurfaceSpec spec_;
    QSize size_;
    bool configured_ = false;
};

}  // namespace kelvane::platform
