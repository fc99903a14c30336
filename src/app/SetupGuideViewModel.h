#pragma once

#include "app/GlassDialViewState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// What the setup guide screen shows beyond the view state's own fields: the
// computed row texts and flags (SetupGuideRules) and the screen's fixed texts.
// QML type `SetupGuideModel` (import Kelvane 1.0), bound to the view state.
class SetupGuideViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SetupGuideModel)
    Q_PROPERTY(kelvane::GlassDialViewState* viewState READ viewState WRITE setViewState NOTIFY changed)
    Q_PROPERTY(QString keyboardStatusText READ keyboardStatusText NOTIFY changed)
    Q_PROPERTY(bool showsVolumeKeysHint READ showsVolumeKeysHint NOTIFY changed)
    Q_PROPERTY(bool showsShortcutCommandsHint READ showsShortcutCommandsHint NOTIFY changed)
    Q_PROPERTY(QString shortcutCommandsHint READ shortcutCommandsHint CONSTANT)
    Q_PROPERTY(QString audioActionTitle READ audioActionTitle NOTIFY changed)
    Q_PROPERTY(bool audioActionDisabled READ audioActionDisabled NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString introduction READ introduction CONSTANT)
    Q_PROPERTY(QString hardwareRowTitle READ hardwareRowTitle CONSTANT)
    Q_PROPERTY(QString softwareRowTitle READ softwareRowTitle CONSTANT)
    Q_PROPERTY(QString keyboardRowTitle READ keyboardRowTitle CONSTANT)
    Q_PROPERTY(QString audioRowTitle READ audioRowTitle CONSTANT)
    Q_PROPERTY(QString volumeKeysHint READ volumeKeysHint CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)

public:
    explicit SetupGuideViewModel(QObject* parent = nullptr);

    [[nodiscard]] GlassDialViewState* viewState() const { return state.data(); }
    void setViewState(GlassDialViewState* viewState);

    [[nodiscard]] QString keyboardStatusText() const;
    [[nodiscard]] bool showsVolumeKeysHint() const;
    [[nodiscard]] bool showsShortcutCommandsHint() const;
    [[nodiscard]] static QString shortcutCommandsHint();
    // Whether the desktop session is Wayland (tests set it).
    bool waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    [[nodiscard]] QString audioActionTitle() const;
    [[nodiscard]] bool audioActionDisabled() const;

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString subtitle();
    [[nodiscard]] static QString introduction();
    [[nodiscard]] static QString hardwareRowTitle();
    [[nodiscard]] static QString softwareRowTitle();
    [[nodiscard]] static QString keyboardRowTitle();
    [[nodiscard]] static QString audioRowTitle();
    [[nodiscard]] static QString volumeKeysHint();
    [[nodiscard]] static QString doneTitle();

    // The software row's button: the switch when it is offered at the moment
    // of the press, otherwise the sound settings; nothing while disabled.
    Q_INVOKABLE void pressAudioAction();

signals:
    void changed();

private:
    QPointer<GlassDialViewState> state;
};

}  // namespace kelvane
