#include "app/ControlCommandLine.h"

#include "app/CommandLineRequest.h"
#include "app/KelvaneControlNames.h"
#include "messages/MessageTable.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace kelvane {

std::optional<ControlCommand> parseControlCommand(const std::vector<std::string>& arguments) {
    // The option must stand alone: "--volume-up" followed by anything else names no command.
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
    // Reached only by a value outside the enumerators; leaving out a default label lets the
    // compiler warn when a new one is not handled.
    return "";
}

namespace {
// How long a command waits for the running instance.
constexpr int kReplyTimeoutMilliseconds = 5000;
// The instance drops a command it reaches after this, well before the caller
// gives up, so a command reported as not answered never acts later.
constexpr std::int64_t kDeadlineMilliseconds = 4500;

bool nameHasNoOwner(const QDBusMessage& reply) {
    const QString error = reply.errorName();
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}
}  // namespace

std::int64_t controlClockMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int sendControlCommand(ControlCommand command) {
    auto bus = QDBusConnection::sessionBus();
    // Asked of the bus, not of the instance, so a hung instance still counts as running.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(KelvaneControlNames::service).value()) {
        std::fprintf(stderr, "%s\n", messageText(MessageID::controlNotRunning));
        return 1;
    }
    auto call = QDBusMessage::createMethodCall(KelvaneControlNames::service, KelvaneControlNames::path,
                                               KelvaneControlNames::interface, QStringLiteral("RunCommand"));
    call << QString::fromLatin1(controlMethodName(command))
         << static_cast<qlonglong>(controlClockMilliseconds() + kDeadlineMilliseconds);
    // Never start a service for it: only a running instance may answer.
    call.setAutoStartService(false);
    // Waits in an event loop of its own, so a caller in the same process can
    // still answer; the timer bounds the wait, since a blocking call that runs
    // the event loop can miss a reply that arrives before its loop starts.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kReplyTimeoutMilliseconds));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kReplyTimeoutMilliseconds + 250, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (watcher.isFinished() && watcher.reply().type() == QDBusMessage::ReplyMessage) {
        return 0;
    }
    const bool gone = watcher.isFinished() && nameHasNoOwner(watcher.reply());
    std::fprintf(stderr, "%s\n", messageText(gone ? MessageID::controlNotRunning : MessageID::controlNotAnswering));
    return 1;
}

std::optional<int> runControlCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const auto request = parseCommandLine(arguments);
    switch (request.kind) {
    case CommandLineRequest::Kind::start:
        return std::nullopt;
    case CommandLineRequest::Kind::help:
        std::printf("%s\n", messageText(MessageID::commandLineUsage));
        return 0;
    case CommandLineRequest::Kind::version:
        std::printf("%s\n", versionLine().c_str());
        return 0;
    case CommandLineRequest::Kind::usageError:
        std::fprintf(stderr, "%s\n", request.error.c_str());
        return 2;
    case CommandLineRequest::Kind::control:
        break;
    }
    QCoreApplication application(argc, argv);
    return sendControlCommand(request.command);
}

}  // namespace kelvane
