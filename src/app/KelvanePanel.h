#pragma once

#include <functional>
#include <memory>

#include <QQuickView>

#include "app/KelvanePanelGeometry.h"
#include "platform/wayland/WaylandLayerSurface.h"

namespace kelvane {

namespace platform {
class LayerClickCatcher;
class WaylandLayerShell;
}  // namespace platform

class GlassDialViewState;
struct PanelDismissalContext;

// The floating panel: a frameless, translucent, always-on-top window that
// takes keys, hosting GlassPanelWindowView. While shown it watches for the
// outside click (a press outside it while the pointer is grabbed, or losing
// activation; not while our own alert is up) and hands key presses to
// `keyHandler` first. On a Wayland compositor that offers layer-shell it is a
// layer over the desktop in the corner of the tray's bar, over a clear layer
// that takes the outside press; on another Wayland compositor, a window the
// compositor centres.
class KelvanePanel : public QQuickView {
    Q_OBJECT

public:
    explicit KelvanePanel(GlassDialViewState& viewState, QWindow* parent = nullptr);
    ~KelvanePanel() override;

    // Key presses while shown: true swallows the key.
    std::function<bool(const QKeyEvent&)> keyHandler;
    // A press outside the panel or the panel losing activation.
    std::function<void()> onOutsideClick;

    // Moves and sizes the window and points its arrow; the root view's own
    // height follows the same rules.
    void place(const PanelPlacement& placement);
    [[nodiscard]] const PanelPlacement& placement() const { return placement_; }

    void showAtPlacement();
    void hidePanel();
    // Shown, or as a layer asked for and waiting for the compositor's word.
    [[nodiscard]] bool isOpen() const;
    void installOutsideClickMonitor();
    void removeMonitors();
    [[nodiscard]] bool outsideClickMonitorInstalled() const { return watchingOutside_; }
    // While our own alert is up the panel stays open behind it; when it goes the
    // panel is active again.
    void setOwnAlertShown(bool shown);

protected:
    bool event(QEvent* event) override;

private:
    void cutOutShape();
    void placeLayer(QSize size);
    [[nodiscard]] PanelDismissalContext dismissalContext() const;

    PanelPlacement placement_;
    // Without a compositor, clear pixels would show black: cut the window to the card and arrow.
    bool cutsShape_ = false;
    // Wayland: the compositor places the window; it is centred, without the arrow.
    bool placedByCompositor_ = false;
    std::unique_ptr<platform::WaylandLayerShell> layerShell_;
    std::unique_ptr<platform::WaylandLayerSurface> layer_;
    std::unique_ptr<platform::LayerClickCatcher> catcher_;
    platform::LayerSurfaceSpec layerSpec_;
    QSize layerSize_;
    bool watchingOutside_ = false;
    bool wasActive_ = false;
    bool ownAlertShown_ = false;
};

}  // namespace kelvane
