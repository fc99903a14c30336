#include "platform/qt/QtAlertPresenter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace kelvane::platform {

std::int64_t QtAlertPresenter::runModal(const AlertRequest& request) {
    QMessageBox box;
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(QStringLiteral("Kelvane"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QString::fromStdString(request.messageText));
    box.setInformativeText(QString::fromStdString(request.informativeText));
    // Alerts carry the sound server's own error texts: never let them be read as markup.
    // QMessageBox offers a format for its main text only, so its labels are set directly.
    box.setTextFormat(Qt::PlainText);
    for (auto* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> buttons;
    for (std::size_t index = 0; index < request.buttonTitles.size(); ++index) {
        const auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.push_back(box.addButton(QString::fromStdString(request.buttonTitles[index]), role));
    }
    if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
    if (willRun) willRun(box);
    box.exec();
    std::size_t answer = buttons.size() - 1;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (box.clickedButton() == buttons[index]) answer = index;
    }
    return kAlertFirstButtonReturn + static_cast<std::int64_t>(answer);
}

}  // namespace kelvane::platform
