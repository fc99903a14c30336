#include "app/ControlCommandLine.h"

#include "app/KelvaneControlNames.h"
#include "messages/MessageTable.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace kelvane {

std::optional<ControlCommand> parseControlCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return std::nullopt;
    }
    const auto& argument = arguments.front();
    if (argument == "--volume-up") {
        return ControlCommand::volumeUp;
    }
    if (argument == "--volume-down") {
        return ControlCommand::volumeDown;
    }
    if (argument == "--toggle-mute") {
        return ControlCommand::toggleMute;
    }
    if (argument == "--toggle-panel") {
        return ControlCommand::togglePanel;
    }
    return std::nullopt;
}

const char* controlMethodName(ControlCommand command) noexcept {
    switch (command) {
    case ControlCommand::volumeUp:
        return "VolumeUp";
    case ControlCommand::volumeDown:
        return "VolumeDown";
    case ControlCommand::toggleMute:
        return "ToggleMute";
    case ControlCommand::togglePanel:
        return "TogglePanel";
    }
    return "";
}

namespace {
constexpr int kReplyTimeoutMilliseconds = 5000;
} // namespace

int sendControlCommand(ControlCommand command) {
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto call = QDBusMessage::createMethodCall(KelvaneControlNames::service, KelvaneControlNames::path,
                                                   KelvaneControlNames::interface, controlMethodName(command));
        // Never start a service for it: only a running instance may answer.
        call.setAutoStartService(false);
        // Waits in an event loop of its own, so a caller in the same process can
        // still answer; the timer bounds the wait, since a blocking call that runs
        // the event loop can miss a reply that arrives before its loop starts.
        QDBusPendingCallWatcher watcher(bus.asyncCall(call, kReplyTimeoutMilliseconds));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kReplyTimeoutMilliseconds + 500, &loop, &QEventLoop::quit);
        if (!watcher.isFinished()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        if (watcher.isFinished() && watcher.reply().type() == QDBusMessage::ReplyMessage) {
            return 0;
        }
    }
    std::fprintf(stderr, "%s\n", messageText(MessageID::controlNotRunning));
    return 1;
}

std::optional<int> runControlCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const auto command = parseControlCommand(arguments);
    if (!command) {
        return std::nullopt;
    }
    QCoreApplication application(argc, argv);
    return sendControlCommand(*command);
}

} // namespace kelvane
