#pragma once

#include <optional>

#include <QObject>

#include "platform/StatusItem.h"

class QSystemTrayIcon;

namespace kelvane::platform {

// The tray item for trays that only dock XEmbed icons: a QSystemTrayIcon
// with our pixmaps, drawn for the tray's own text colour (light when it says
// none), the percent as its tool tip, and the wheel over it as volume steps.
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
    QSystemTrayIcon* icon_ = nullptr;
    StatusItemLook look_;
    bool shown_ = false;
    int pendingScroll_ = 0;
};

}  // namespace kelvane::platform
