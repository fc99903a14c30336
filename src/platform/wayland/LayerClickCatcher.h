#pragma once

#include <functional>

#include <QRasterWindow>

#include "platform/wayland/WaylandLayerSurface.h"

namespace kelvane::platform {

// A clear layer over the whole output, under the panel, that takes the press
// meant for anything else while the panel is open: a layer that holds the
// keyboard keeps it on some compositors whatever is clicked, so no loss of
// focus would tell the panel. It covers bars too, so a press on the tray icon
// closes the panel rather than opening it again.
class LayerClickCatcher : public QRasterWindow {
public:
    explicit LayerClickCatcher(WaylandLayerShell& shell);

    // Over the whole of `output` (the compositor's choice when none).
    void showUnder(QScreen* output);
    void hideNow();

    std::function<void()> onPress;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WaylandLayerSurface layer_;
};

}  // namespace kelvane::platform
