#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QTimer>

#include "app/ControlThread.h"
#include "app/GlassDialViewState.h"
#include "app/KelvanePanelGeometry.h"
#include "app/SetupGuidePreferences.h"
#include "app/StartAtLogin.h"
#include "app/SystemReport.h"
#include "core/EQPresetName.h"
#include "core/GlassDialSnapshot.h"
#include "core/KelvaneState.h"
#include "core/VolumeCommand.h"
#include "core/MediaKeyRouter.h"
#include "platform/AlertPresenter.h"
#include "platform/Clipboard.h"
#include "platform/Formatting.h"
#include "platform/MainThreadTaskQueue.h"
#include "platform/OwnerToken.h"
#include "platform/SettingsPageOpener.h"
#include "platform/SettingsStore.h"
#include "platform/StatusItem.h"

class QKeyEvent;
class QScreen;

namespace kelvane {

class KelvanePanel;

// The program's visible surface: the tray item, the panel and the one view
// state. Every state the control thread sends back reaches the screen
// through `sync`. Lives on the GUI thread; controller calls go to the
// control thread and their states come back as queued calls.
class StatusMenuController : public QObject {
    Q_OBJECT

public:
    // The framework services the setup and auxiliary actions use; each one
    // left empty is the Qt one.
    struct Services {
        std::shared_ptr<platform::Clipboard> clipboard;
        std::shared_ptr<platform::AlertPresenter> alert;
        std::shared_ptr<platform::Formatting> formatting;
        std::shared_ptr<platform::SettingsPageOpener> settingsPages;
        std::shared_ptr<platform::MainThreadTaskQueue> mainThread;
        // The report's System facts, gathered on the control thread; empty: this machine's.
        std::function<SystemFacts()> systemFacts;
        // Where Start at Login is kept; empty: this user's autostart entry.
        std::shared_ptr<StartAtLogin> startAtLogin;
    };

    struct Options {
        // Without one the panel is never made (tests of the state path alone).
        bool withPanel = true;
        Services services;
    };

    StatusMenuController(ControlThread& control, const KelvaneState& initialState,
                         std::unique_ptr<platform::StatusItem> statusItem, platform::SettingsStore& settings,
                         Options options, QObject* parent = nullptr);
    StatusMenuController(ControlThread& control, const KelvaneState& initialState,
                         std::unique_ptr<platform::StatusItem> statusItem, platform::SettingsStore& settings,
                         QObject* parent = nullptr)
        : StatusMenuController(control, initialState, std::move(statusItem), settings, Options{}, parent) {}
    ~StatusMenuController() override;

    // Tells the key tap whether it should run (set by the delegate).
    std::function<void(bool)> onEnabledChanged;
    // The panel's key handling (the keyboard layer); true swallows the key.
    // Without one, Escape closes the panel.
    std::function<bool(const QKeyEvent&)> keyHandler;
    // The panel's quit action.
    std::function<void()> onQuitRequested;
    // The setup guide asks for the volume keys: what the keyGrab check knows may be stale.
    std::function<void()> onVolumeKeysRequested;
    // Whether the sound server answers; read on the GUI thread at each sync.
    // Without it the server counts as reachable.
    std::function<bool()> soundServerReachable;

    GlassDialViewState& viewState() { return *viewState_; }
    platform::StatusItem& statusItem() { return *statusItem_; }
    ControlThread& controlThread() { return control_; }
    SetupGuidePreferences& setupPreferences() { return setupPreferences_; }
    // The last state synced.
    [[nodiscard]] const KelvaneState& lastState() const { return lastState_; }
    [[nodiscard]] bool refreshScheduled() const { return refreshScheduled_; }
    KelvanePanel* panel() { return panel_.get(); }

    void refreshStatusButton(const GlassDialSnapshot& snapshot);
    [[nodiscard]] bool isSoundServerReachable() const;
    void sync(const KelvaneState& state);
    // A level poll's state: when it brings nothing but new meter readings, only the meters
    // hear of it; anything else goes through `sync`.
    void syncPolledLevels(const KelvaneState& state);
    void refresh();
    void refreshOutput();
    void scheduleRefresh();
    void updateSetupPresentation(const KelvaneState& state);

    void setVolume(std::int64_t percent);
    void toggleMute();
    void toggleEnabled();
    // Wheel or key steps: each one step up (positive) or down.
    void stepVolume(int steps);
    void setEQEnabled(bool enabled);
    void selectEQPreset(EQPresetName preset);
    void updateEQBand(std::int64_t bandID, double gainDB);
    void updateEQPreamp(double preampDB);
    void dismissBoostHint();
    void switchToSoftwareProcessing();

    // Capture reports from the key tap.
    void updateMediaKeyCapture(bool isActive);
    void recordMediaKeyCapture(MediaKeyRouter::Key key);
    bool mediaKeyCaptureActive = false;
    std::string lastMediaKeyCaptureDescription;

    // Setup and auxiliary actions.
    void presentFirstRunSetupIfNeeded();
    bool showPendingFirstRunSetupIfPossible();
    void openSetupGuide();
    void finishSetupGuide();
    void requestVolumeKeys();
    void scheduleKeyGrabRefreshRetries();
    void copyDiagnostics();
    void resetEQ(bool confirm);
    void openRelevantSettings();
    void openAudioSettings();
    void openKeyboardShortcutSettings();
    void quitApplication();
    bool firstRunSetupPending = false;

    // The panel's keyboard: true when the open panel takes the key.
    bool handleKeyDown(const QKeyEvent& event);

    // The panel.
    [[nodiscard]] bool isPanelShown() const;
    void togglePanel();
    void showPanel();
    void closePanel();
    void resizePanelForScreenChange();
    [[nodiscard]] double currentContentHeight() const;
    [[nodiscard]] PanelRect currentWindowSize() const;
    bool updatePanelSize(bool force, bool preserveWindowFrame);
    void positionPanel();
    void updateLevelTimer();
    void stopLevelTimer();
    [[nodiscard]] bool levelTimerRunning() const { return levelTimer_ != nullptr; }

private:
    // Says briefly, at the foot of the panel, what an action did or why it could not run.
    void noticeAction(MessageID text);
    std::uint64_t noticeGeneration_ = 0;
    void configureButton();
    void configurePanel();
    void configureActions();
    // Runs a controller operation on the control thread and syncs from its state.
    void apply(std::function<KelvaneState(KelvaneController&)> operation,
               ControlThread::Coalescing coalescing = ControlThread::Coalescing::none);
    void openPanelOnSetupGuide();
    void useServices(Services services);

    ControlThread& control_;
    platform::SettingsStore& settings_;
    Services services_;
    platform::OwnerToken owner_;
    std::unique_ptr<platform::StatusItem> statusItem_;
    SetupGuidePreferences setupPreferences_;
    std::unique_ptr<GlassDialViewState> viewState_;
    std::unique_ptr<KelvanePanel> panel_;
    bool refreshScheduled_ = false;
    std::unique_ptr<QTimer> levelTimer_;
    int levelPolls_ = 0;
    KelvaneState lastState_;
};

}  // namespace kelvane
