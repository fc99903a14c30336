#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/StatusItem.h"

class QSystemTrayIcon;

namespace kelvane::platform {

// The tray item for trays that only dock XEmbed icons: a QSystemTrayIcon
// with our pixmaps, drawn for the tray's own text colour, else for the
// panel's pixels behind the docked icon, else light; the percent as its tool
// tip, and the wheel over it as volume steps.
class SystemTrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

public:
    explicit SystemTrayStatusItem(QObject* parent = nullptr);
    ~SystemTrayStatusItem() override;

    bool hasButton() const override;
    void show(const StatusItemLook& look) override;
    std::optional<ScreenRect> anchor() const override;
    void hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    // Qt's docked icon window, once the tray took it.
    [[nodiscard]] QWidget* dockedIcon() const;
    void samplePanel();

    QSystemTrayIcon* icon_ = nullptr;
    QPointer<QWidget> watchedDock_;
    std::optional<int> panelLightness_;
    bool dark_ = true;
    StatusItemLook look_;
    bool shown_ = false;
    int pendingScroll_ = 0;
};

}  // namespace kelvane::platform
