/*
 * Converts images and tool tips to the form they have on D-Bus. fromImage() produces the raw
 * bytes, and the stream operators wrap the fields in D-Bus structures. Qt finds those operators
 * through the registration at the end, which has to run before any of these types is sent.
 */
#include "platform/qt/StatusNotifierTypes.h"

#include <QtEndian>
#include <QDBusMetaType>

namespace kelvane::platform {

StatusNotifierPixmap StatusNotifierPixmap::fromImage(const QImage& image) {
    // The conversion also undoes premultiplied alpha, which render() in StatusIconArtwork
    // produces.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{argb.width(), argb.height(), {}};
    // Four bytes per pixel with no row padding: a 16 by 16 icon takes 1024.
    pixmap.pixels.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
    char* out = pixmap.pixels.data();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Gives the bytes in the order A, R, G, B on any host.
            qToBigEndian(row[x], out);
            out += 4;
        }
    }
    return pixmap;
}

// The order of the fields fixes the D-Bus signature, so it must match the reading operator.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    // The pixmap list is written through the pixmap operator above, as an array of structures.
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

void registerStatusNotifierTypes() {
    // A static local is initialised once, even with several threads calling, so repeated calls
    // cost nothing more.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    (void)registered;
}

}  // namespace kelvane::platform
