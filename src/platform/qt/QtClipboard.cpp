/*
 * Puts UTF-8 text on the desktop clipboard through Qt, doing nothing when Qt offers no clipboard.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelvane::platform {

void QtClipboard::setPlainText(const std::string& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
    }
}

}  // namespace kelvane::platform
