#pragma once

#include <QDBusAbstractAdaptor>
#include <QObject>

#include <functional>

namespace kelvane {

// The running instance's control interface on the session bus (service, path
// and interface in KelvaneControlNames.h): what a desktop shortcut, a script
// or a second start of the program calls. Each method runs its handler on the
// GUI thread; an unset handler does nothing. The session bus admits only the
// user's own processes, which is who may turn their volume.
class KelvaneControlInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.kelvane.Kelvane")
    Q_PROPERTY(int Percent READ percent)

public:
    struct Handlers {
        std::function<void()> showPanel;
        std::function<void()> volumeUp;
        std::function<void()> volumeDown;
        std::function<void()> toggleMute;
        std::function<void()> togglePanel;
        // Puts the diagnostics report on the clipboard, as the panel's action does.
        std::function<void()> copyDiagnostics;
        // The output's level in percent as the status item shows it.
        std::function<int()> percent;
    };

    // Adapts `host`, which then carries the interface when registered.
    KelvaneControlInterface(QObject* host, Handlers handlers);

    [[nodiscard]] int percent() const;

public Q_SLOTS:
    void ShowPanel();
    void VolumeUp();
    void VolumeDown();
    void ToggleMute();
    void TogglePanel();
    void CopyDiagnostics();
    // The command line's call: one of the four command methods by name, with
    // the deadline (controlClockMilliseconds) past which its caller has given
    // up; a command that arrives later, from an instance that was stalled, is
    // dropped and said once on standard error.
    void RunCommand(const QString& method, qlonglong deadline);

private:
    Handlers handlers;
};

// Puts `host` (with its KelvaneControlInterface) on the session bus and takes
// the service name. False when there is no session bus or another instance
// already owns the name; nothing stays registered then.
bool registerKelvaneControl(QObject* host);

}  // namespace kelvane
