#pragma once

#include "app/GlassDialSnapshotValue.h"
#include "app/SetupGuideSnapshotValue.h"
#include "core/EQPresetName.h"
#include "core/GlassDialSnapshot.h"
#include "core/SetupGuideSnapshot.h"
#include "messages/MessageTable.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelvane {

// The one observable object between the status controller and the panel's
// views. Every assignment of a published field emits its change signal, even
// when the value is unchanged, so the views always re-read. The views read
// the snapshots as read-only values and act only through the operations; the
// status controller fills in the callbacks. Main (GUI) thread only.
class GlassDialViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the status controller owns the view state")
    Q_PROPERTY(kelvane::GlassDialSnapshotValue snapshot READ snapshotValue NOTIFY snapshotChanged)
    Q_PROPERTY(kelvane::SetupGuideSnapshotValue setupSnapshot READ setupSnapshotValue NOTIFY setupSnapshotChanged)
    // The snapshot's meter readings, also published on their own: the level poll changes
    // them ten times a second and only the meters need to re-read.
    Q_PROPERTY(kelvane::SoundLevelSnapshotValue levels READ levelsValue NOTIFY levelsChanged)
    Q_PROPERTY(kelvane::GlassDialViewState::Screen screen READ screen NOTIFY screenChanged)
    // "dial", "setup" or "equalizer": QML cannot reach the lower-case enum keys.
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)
    Q_PROPERTY(bool showsMoreActions READ showsMoreActions NOTIFY showsMoreActionsChanged)
    Q_PROPERTY(bool mediaKeyCaptureActive READ mediaKeyCaptureActive NOTIFY mediaKeyCaptureActiveChanged)
    // Whether Kelvane starts at login, and the tray row that says so.
    Q_PROPERTY(bool startAtLogin READ startAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(QString startAtLoginTitle READ startAtLoginTitle NOTIFY startAtLoginChanged)
    Q_PROPERTY(QString lastMediaKeyCaptureDescription READ lastMediaKeyCaptureDescriptionText NOTIFY
                   lastMediaKeyCaptureDescriptionChanged)
    // A number, or undefined while no band is focused.
    Q_PROPERTY(QVariant focusedEQBandID READ focusedEQBandIDValue NOTIFY focusedEQBandIDChanged)
    Q_PROPERTY(QString actionNotice READ actionNoticeText NOTIFY actionNoticeChanged)

public:
    enum class Screen { dial, setup, equalizer };
    Q_ENUM(Screen)

    GlassDialViewState(GlassDialSnapshot snapshot, SetupGuideSnapshot setupSnapshot, QObject* parent = nullptr);

    // Published fields.
    [[nodiscard]] const GlassDialSnapshot& snapshot() const { return snapshot_.snapshot(); }
    [[nodiscard]] const SetupGuideSnapshot& setupSnapshot() const { return setupSnapshot_.snapshot(); }
    [[nodiscard]] Screen screen() const { return screen_; }
    [[nodiscard]] bool showsMoreActions() const { return showsMoreActions_; }
    [[nodiscard]] bool mediaKeyCaptureActive() const { return mediaKeyCaptureActive_; }
    [[nodiscard]] bool startAtLogin() const { return startAtLogin_; }
    [[nodiscard]] const std::string& lastMediaKeyCaptureDescription() const {
        return lastMediaKeyCaptureDescription_;
    }
    [[nodiscard]] std::optional<std::int64_t> focusedEQBandID() const { return focusedEQBandID_; }
    // What the last action did, said briefly at the foot of the panel; empty when nothing is said.
    [[nodiscard]] const std::string& actionNotice() const { return actionNotice_; }
    void showActionNotice(const std::string& text);
    void clearActionNotice();
    // The volume keys come through the desktop portal's shortcuts (Wayland).
    [[nodiscard]] bool keysThroughPortal() const { return keysThroughPortal_; }
    void setKeysThroughPortal(bool value);

    // Callbacks, filled in by the status controller; an absent one is a no-op.
    std::function<void(std::int64_t percent)> onVolumeChange;
    std::function<void()> onToggleMute;
    std::function<void()> onToggleEnable;
    std::function<void()> onRefreshOutput;
    std::function<void()> onCopyDiagnostics;
    std::function<void()> onOpenSettings;
    std::function<void()> onOpenSetupGuide;
    std::function<void()> onFinishSetup;
    std::function<void()> onRequestVolumeKeys;
    std::function<void()> onOpenAudioSettings;
    std::function<void()> onScreenChanged;
    std::function<void(bool enabled)> onEQToggle;
    std::function<void(EQPresetName preset)> onEQPreset;
    std::function<void(std::int64_t bandID, double gainDB)> onEQBandChange;
    std::function<void(double preampDB)> onEQPreampChange;
    std::function<void(bool confirm)> onEQReset;
    std::function<void()> onDismissBoostHint;
    std::function<void()> onSwitchToSoftwareProcessing;
    std::function<void()> onQuit;
    std::function<void()> onToggleStartAtLogin;

    // Pushes from the status controller.
    // Publishes the levels too.
    void update(const GlassDialSnapshot& snapshot);
    // New meter readings into the current snapshot; publishes only the levels.
    void updateLevels(const SoundLevelSnapshot& levels);
    void updateSetupSnapshot(const SetupGuideSnapshot& setupSnapshot);
    void updateMediaKeyCapture(bool isActive, const std::string& lastEventDescription);
    void updateStartAtLogin(bool startsAtLogin);

    void selectPreset(EQPresetName preset);

    // Operations of the views and the keyboard layer.
    Q_INVOKABLE void setVolumePercent(qint64 percent);
    Q_INVOKABLE void toggleMoreActions();
    Q_INVOKABLE void hideMoreActions();
    Q_INVOKABLE void showDial();
    Q_INVOKABLE void showEqualizer();
    Q_INVOKABLE void showSetupGuide();
    Q_INVOKABLE void copyDiagnosticsFromMore();
    Q_INVOKABLE void openSettingsFromMore();
    Q_INVOKABLE void openSetupGuideFromMore();
    Q_INVOKABLE void toggleStartAtLoginFromMore();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void finishSetup();
    Q_INVOKABLE void requestVolumeKeys();
    Q_INVOKABLE void openAudioSettings();
    Q_INVOKABLE void switchToSoftwareProcessing();
    Q_INVOKABLE void setEQEnabled(bool enabled);
    // By raw name ("voice"); an unknown name does nothing.
    Q_INVOKABLE void selectPresetNamed(const QString& rawName);
    Q_INVOKABLE void setEQBand(qint64 bandID, double gainDB);
    Q_INVOKABLE void setEQPreamp(double preampDB);
    Q_INVOKABLE void resetEQ(bool confirm);
    Q_INVOKABLE void dismissBoostHint();
    // Zero-based over flat, voice, movie, music, night, custom; outside 0...5 nothing.
    Q_INVOKABLE void selectPresetByIndex(qint64 index);
    // The focused band, else the first band, moved by `delta` dB (not clamped here).
    Q_INVOKABLE void adjustFocusedEQBand(double delta);
    // A slider drag or an accessibility adjustment focuses its band.
    Q_INVOKABLE void focusEQBand(qint64 bandID);

    // The callbacks the views invoke directly.
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleEnable();
    Q_INVOKABLE void refreshOutput();

    // What the views read.
    [[nodiscard]] GlassDialSnapshotValue snapshotValue() const { return snapshot_; }
    [[nodiscard]] SetupGuideSnapshotValue setupSnapshotValue() const { return setupSnapshot_; }
    [[nodiscard]] SoundLevelSnapshotValue levelsValue() const { return snapshot_.eqLevels(); }
    [[nodiscard]] QString screenName() const;
    [[nodiscard]] QString lastMediaKeyCaptureDescriptionText() const;
    [[nodiscard]] QString startAtLoginTitle() const;
    [[nodiscard]] QVariant focusedEQBandIDValue() const;
    [[nodiscard]] QString actionNoticeText() const { return QString::fromStdString(actionNotice_); }

signals:
    void snapshotChanged();
    void levelsChanged();
    void setupSnapshotChanged();
    void screenChanged();
    void showsMoreActionsChanged();
    void mediaKeyCaptureActiveChanged();
    void startAtLoginChanged();
    void lastMediaKeyCaptureDescriptionChanged();
    void focusedEQBandIDChanged();
    void keysThroughPortalChanged();
    void actionNoticeChanged();

private:
    void setShowsMoreActions(bool value);
    void setScreen(Screen value);
    void setFocusedEQBandID(std::int64_t value);
    void switchTo(Screen value);

    GlassDialSnapshotValue snapshot_;
    SetupGuideSnapshotValue setupSnapshot_;
    Screen screen_ = Screen::dial;
    bool showsMoreActions_ = false;
    bool mediaKeyCaptureActive_ = false;
    bool startAtLogin_ = false;
    std::string lastMediaKeyCaptureDescription_ = messageText(MessageID::keyCaptureNone);
    std::optional<std::int64_t> focusedEQBandID_;
    bool keysThroughPortal_ = false;
    std::string actionNotice_;
};

}  // namespace kelvane
