/*
 * Turns a settings page address into a command for the current desktop and starts it as a separate
 * process. settingsPageCommand chooses the command, asking through a callback whether a program
 * can be found. A true result means that the process was started, not that the page appeared; both
 * failures are told on standard error.
 */
#include "platform/qt/QtSettingsPageOpener.h"

#include "platform/SettingsPageCommand.h"
#include "platform/wayland/LayerWindowEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <string>

namespace kelvane::platform {

QtSettingsPageOpener::QtSettingsPageOpener(QString currentDesktop) : currentDesktop_(std::move(currentDesktop)) {}

bool QtSettingsPageOpener::openSettingsPage(std::string_view address) {
    const auto command = settingsPageCommand(address, currentDesktop_.toStdString(), [](const std::string& program) {
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    });
    // Copied because a string_view need not end in NUL, which %s relies on.
    const std::string page(address);
    if (!command) {
        std::fprintf(stderr, "kelvane: no settings program for %s on this desktop\n", page.c_str());
        return false;
    }
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(command->front()));
    QStringList arguments;
    // Starts at 1 because element 0 is the program: {"a", "b", "c"} runs a with the arguments b
    // and c.
    for (std::size_t index = 1; index < command->size(); ++index) {
        arguments << QString::fromStdString((*command)[index]);
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Ours alone: a settings program on Qt would lose the shell role of its bypassing windows.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(layerWindowVariable));
    process.setProcessEnvironment(environment);
    if (!process.startDetached()) {
        std::fprintf(stderr, "kelvane: could not start %s for %s\n", qPrintable(program), page.c_str());
        return false;
    }
    return true;
}

}  // namespace kelvane::platform
