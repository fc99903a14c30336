#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

namespace kelvane::platform {

// One icon of a StatusNotifierItem: width, height, ARGB32 pixels in network byte order (a(iiay)).
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    [[nodiscard]] static StatusNotifierPixmap fromImage(const QImage& image);
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// The item's tool tip: icon name, icons, title, description ((sa(iiay)ss)).
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps pixmaps;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

// Once per process, before the item is exported.
void registerStatusNotifierTypes();

}  // namespace kelvane::platform

Q_DECLARE_METATYPE(kelvane::platform::StatusNotifierPixmap)
Q_DECLARE_METATYPE(kelvane::platform::StatusNotifierToolTip)
