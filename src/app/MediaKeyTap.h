#pragma once

#include "app/MediaKeyPress.h"
#include "core/KelvaneState.h"
#include "core/MediaKeyRouter.h"
#include "platform/MediaKeyGrab.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace kelvane {

// Captures the volume keys system-wide through a key grab and turns each
// key-down into a command for the controller. Lives on the GUI thread; the
// controller is reached only through `runOnController`, which runs a job on
// the control thread and hands its result back on the GUI thread.
class MediaKeyTap : public QObject {
    Q_OBJECT

public:
    // Control thread: applies a run of presses that waited together (this one
    // among them), in order; the state after them when they changed the
    // volume, else none.
    using KeyPressJob =
        std::function<std::optional<KelvaneState>(KelvaneController&, std::span<const MediaKeyPressEvent>)>;
    // GUI thread: the job's result, unless `context` is gone by then.
    using JobDone = std::function<void(const std::optional<KelvaneState>&)>;

    // What the tap calls; each may be left empty. The status controller's
    // three are meant to hold it weakly.
    struct Wiring {
        std::function<void(bool isActive)> updateMediaKeyCapture;
        std::function<void(MediaKeyRouter::Key key)> recordMediaKeyCapture;
        std::function<void()> scheduleRefresh;
        // Queues `press` for the thread that owns the controller: it joins a run
        // still waiting there (whose job applies it), else `job` runs for it;
        // the run's result comes back to `done` the way every control thread
        // result does.
        std::function<void(MediaKeyPressEvent press, KeyPressJob job, QObject* context, JobDone done)> runOnController;
        // A key press changed the volume: the state after it (GUI thread).
        std::function<void(const KelvaneState& state)> onVolumeKeyApplied;
        // Whether our own grab holds the keys now; the keyGrab check answers from it.
        std::function<void(bool running)> onRunningChanged;
        // Something the keyGrab check depends on may have changed.
        std::function<void()> onKeyGrabMayHaveChanged;
    };

    MediaKeyTap(std::unique_ptr<platform::MediaKeyGrab> grab, Wiring wiring, QObject* parent = nullptr);
    ~MediaKeyTap() override;

    void start();
    void stop();
    void setEnabled(bool enabled);
    void restart();

    [[nodiscard]] bool isRunning() const;

    // A volume key from a desktop shortcut (the control interface): the same
    // path as a captured key press, without recording it as captured.
    void pressFromShortcut(MediaKeyRouter::Key key);

    // The router's key for a grabbed volume key.
    [[nodiscard]] static MediaKeyRouter::Key routerKey(platform::VolumeKey key) noexcept;

private:
    std::unique_ptr<platform::MediaKeyGrab> grab;
    Wiring wiring;
    MediaKeyRouter router;
    std::unique_ptr<QSocketNotifier> notifier;
    bool lastStartFailed = false;

    void onKeyEvent(const platform::VolumeKeyEvent& event);
    void handle(MediaKeyRouter::Key key);
    void send(MediaKeyRouter::Key key, MediaKeySource source);
    void volumeKeyApplied(const KelvaneState& state);
    void grabEnded();
    void reportCapture(bool isActive);
    void setRunning(bool running);
};

}  // namespace kelvane
