/*
 * Exposes the program's controls on the session bus. A D-Bus call reaches a method of the adaptor,
 * which runs the matching handler given at construction; RunCommand does the same by name, but
 * only before a deadline. registerKelvaneControl exports the host's adaptors, so the adaptor has
 * to be attached to the host.
 */
#include "app/KelvaneControlInterface.h"

#include "app/ControlCommandLine.h"
#include "app/KelvaneControlNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>
#include <utility>

namespace kelvane {

namespace {

// An unset handler is skipped, since calling an empty std::function throws.
void run(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

}  // namespace

// The host becomes the adaptor's parent and deletes it with itself.
KelvaneControlInterface::KelvaneControlInterface(QObject* host, Handlers controlHandlers)
    : QDBusAbstractAdaptor(host), handlers(std::move(controlHandlers)) {}

// Without a handler this reads 0, which a caller cannot tell from a real volume of 0.
int KelvaneControlInterface::percent() const { return handlers.percent ? handlers.percent() : 0; }

void KelvaneControlInterface::ShowPanel() { run(handlers.showPanel); }
void KelvaneControlInterface::VolumeUp() { run(handlers.volumeUp); }
void KelvaneControlInterface::VolumeDown() { run(handlers.volumeDown); }
void KelvaneControlInterface::ToggleMute() { run(handlers.toggleMute); }
void KelvaneControlInterface::TogglePanel() { run(handlers.togglePanel); }
void KelvaneControlInterface::CopyDiagnostics() { run(handlers.copyDiagnostics); }

void KelvaneControlInterface::RunCommand(const QString& method, qlonglong deadline) {
    // The deadline must come from the same clock. With a deadline of 5000, a call at 5000 still
    // runs and one at 5001 is dropped.
    if (controlClockMilliseconds() > deadline) {
        std::fprintf(stderr, "kelvane: dropped %s, which came after its caller had given up\n", qPrintable(method));
        return;
    }
    // Pointers avoid copying the handlers. A name outside this table does nothing, so ShowPanel
    // and CopyDiagnostics are reached only through their own methods.
    const std::pair<const char*, const std::function<void()>*> commands[] = {
        {"VolumeUp", &handlers.volumeUp},
        {"VolumeDown", &handlers.volumeDown},
        {"ToggleMute", &handlers.toggleMute},
        {"TogglePanel", &handlers.togglePanel},
    };
    for (const auto& [name, handler] : commands) {
        if (method == QLatin1String(name)) run(*handler);
    }
}

bool registerKelvaneControl(QObject* host) {
    auto bus = QDBusConnection::sessionBus();
    // Checked first because interface(), used below, is null without a connection.
    if (!bus.isConnected()) {
        return false;
    }
    if (!bus.registerObject(KelvaneControlNames::path, host, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    // The program may hold the name already (its single-instance check takes it first).
    if (bus.interface()->serviceOwner(KelvaneControlNames::service).value() != bus.baseService()) {
        const auto reply =
            bus.interface()->registerService(KelvaneControlNames::service, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        // The name is neither queued for nor taken over, so another owner means failure here.
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            // Withdraws the object again, so a failed call leaves nothing exported.
            bus.unregisterObject(KelvaneControlNames::path);
            return false;
        }
    }
    return true;
}

}  // namespace kelvane
