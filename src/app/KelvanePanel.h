#pragma once

#include <functional>

#include <QQuickView>

#include "app/KelvanePanelGeometry.h"

namespace kelvane {

class GlassDialViewState;
struct PanelDismissalContext;

// The floating panel: a frameless, translucent, always-on-top window that
// takes keys, hosting GlassPanelWindowView. While shown it watches for the
// outside click (a press outside it while the pointer is grabbed, or losing
// activation; not while our own alert is up) and hands key presses to
// `keyHandler` first.
class KelvanePanel : public QQuickView {
    Q_OBJECT

public:
    explicit KelvanePanel(GlassDialViewState& viewState, QWindow* parent = nullptr);

    // Key presses while shown: true swallows the key.
    std::function<bool(const QKeyEvent&)> keyHandler;
    // A press outside the panel or the panel losing activation.
    std::function<void()> onOutsideClick;

    // Moves and sizes the window and points its arrow; the root view's own
    // height follows the same rules.
    void place(const PanelPlacement& placement);
    [[nodiscard]] const PanelPlacement& placement() const { return placement_; }

    void showAtPlacement();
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
    [[nodiscard]] PanelDismissalContext dismissalContext() const;

    PanelPlacement placement_;
    // Without a compositor, clear pixels would show black: cut the window to the card and arrow.
    bool cutsShape_ = false;
    // Wayland: the compositor places the window; it is centred, without the arrow.
    bool placedByCompositor_ = false;
    bool watchingOutside_ = false;
    bool wasActive_ = false;
    bool ownAlertShown_ = false;
};

}  // namespace kelvane
