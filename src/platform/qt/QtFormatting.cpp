#include "platform/qt/QtFormatting.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

namespace kelvane::platform {

std::string QtFormatting::localTimeText(std::string_view pattern) {
    const QString format = QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()));
    // The C locale: the pattern alone decides, whatever the user's language.
    return QLocale::c().toString(QDateTime::currentDateTime(), format).toStdString();
}

std::string QtFormatting::freshUUIDText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

}  // namespace kelvane::platform
