/*
 * Runs a key grab and forwards its key-downs to the controller's thread. While the grab holds the
 * keys, a socket notifier on its descriptor calls dispatchPending, and the grab's handlers lead
 * back into this object; key handling and teardown are queued so that they run outside that
 * dispatch. Captured and shortcut presses meet in send, and a resulting state comes back through
 * volumeKeyApplied.
 */
#include "app/MediaKeyTap.h"


#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace kelvane {

MediaKeyTap::MediaKeyTap(std::unique_ptr<platform::MediaKeyGrab> keyGrab, Wiring tapWiring, QObject* parent)
    : QObject(parent), grab(std::move(keyGrab)), wiring(std::move(tapWiring)) {}

// The delegate stops the tap before quitting; the grab releases what is left.
MediaKeyTap::~MediaKeyTap() = default;

bool MediaKeyTap::isRunning() const { return grab != nullptr && grab->isActive(); }

void MediaKeyTap::start() {
    // Already holding the keys: the status is repeated, but no second grab or notifier is set up.
    if (isRunning()) {
        reportCapture(true);
        return;
    }
    if (wiring.onKeyGrabMayHaveChanged) {
        wiring.onKeyGrabMayHaveChanged();
    }
    platform::MediaKeyGrab::Handlers handlers;
    handlers.onEvent = [this](const platform::VolumeKeyEvent& event) { onKeyEvent(event); };
    handlers.onMappingChanged = [this] {
        if (wiring.onKeyGrabMayHaveChanged) {
            wiring.onKeyGrabMayHaveChanged();
        }
    };
    handlers.onEnded = [this] {
        // Called from inside the grab's dispatch: finish the teardown afterwards.
        QMetaObject::invokeMethod(
            this, [this] { grabEnded(); }, Qt::QueuedConnection);
    };
    if (grab == nullptr || !grab->start(std::move(handlers))) {
        reportCapture(false);
        // The keyGrab check said the keys were free; once, so a disagreement
        // between it and the grab cannot loop.
        if (!lastStartFailed) {
            lastStartFailed = true;
            if (wiring.scheduleRefresh) {
                wiring.scheduleRefresh();
            }
        }
        return;
    }
    // Only a successful start clears the flag. stop leaves it set, so repeated failures through
    // restart ask for one refresh in total.
    lastStartFailed = false;
    setRunning(true);
    // A negative descriptor gets no notifier, as QSocketNotifier needs a valid one.
    if (const int fd = grab->fileDescriptor(); fd >= 0) {
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
            if (grab != nullptr) {
                grab->dispatchPending();
            }
        });
    }
    reportCapture(true);
    // Events the grab read while it was being set up.
    grab->dispatchPending();
}

void MediaKeyTap::stop() {
    // The notifier goes before the grab stops, so it never watches a descriptor that is no longer
    // in use.
    notifier.reset();
    if (grab != nullptr) {
        grab->stop();
    }
    setRunning(false);
    reportCapture(false);
}

void MediaKeyTap::setEnabled(bool enabled) {
    if (enabled) {
        start();
    } else {
        stop();
    }
}

void MediaKeyTap::restart() {
    // Stopping first is what makes start grab anew; on a running tap start would return early.
    stop();
    start();
}

void MediaKeyTap::pressFromShortcut(MediaKeyRouter::Key key) { send(key, MediaKeySource::desktopShortcut); }

MediaKeyRouter::Key MediaKeyTap::routerKey(platform::VolumeKey key) noexcept {
    switch (key) {
    case platform::VolumeKey::volumeUp:
        return MediaKeyRouter::Key::volumeUp;
    case platform::VolumeKey::volumeDown:
        return MediaKeyRouter::Key::volumeDown;
    case platform::VolumeKey::mute:
        // Mute leaves the switch for the final return, which also gives a value outside the enum a
        // result.
        break;
    }
    return MediaKeyRouter::Key::mute;
}

void MediaKeyTap::onKeyEvent(const platform::VolumeKeyEvent& event) {
    // The grab has consumed the key; only the handling is deferred. A release does nothing.
    if (!event.pressed) return;
    // The key is translated now and captured by value, because the event reference may not outlive
    // this call.
    QMetaObject::invokeMethod(
        this, [this, pressed = routerKey(event.key)] { handle(pressed); }, Qt::QueuedConnection);
}

void MediaKeyTap::handle(MediaKeyRouter::Key key) {
    // Recorded before sending, so the key counts as captured even when control is off and no
    // command follows.
    if (wiring.recordMediaKeyCapture) {
        wiring.recordMediaKeyCapture(key);
    }
    send(key, MediaKeySource::capturedKey);
}

void MediaKeyTap::send(MediaKeyRouter::Key key, MediaKeySource source) {
    if (!wiring.runOnController) {
        return;
    }
    // The job takes its own copy of the router and no pointer to the tap, since it runs on the
    // control thread. The result handler does use the tap, which is why `this` is passed as its
    // context.
    wiring.runOnController(
        {key, source},
        [keyRouter = router](KelvaneController& controller, std::span<const MediaKeyPressEvent> presses) {
            return applyMediaKeyPresses(controller, keyRouter, presses);
        },
        this,
        [this](const std::optional<KelvaneState>& applied) {
            if (applied) volumeKeyApplied(*applied);
        });
}

void MediaKeyTap::volumeKeyApplied(const KelvaneState& state) {
    if (wiring.scheduleRefresh) {
        wiring.scheduleRefresh();
    }
    if (wiring.onVolumeKeyApplied) {
        wiring.onVolumeKeyApplied(state);
    }
}

// The grab announced this end itself, so it is not stopped again. Running is set to false before
// the key check is told, because that check answers from it.
void MediaKeyTap::grabEnded() {
    notifier.reset();
    setRunning(false);
    if (wiring.onKeyGrabMayHaveChanged) {
        wiring.onKeyGrabMayHaveChanged();
    }
    reportCapture(false);
    if (wiring.scheduleRefresh) {
        wiring.scheduleRefresh();
    }
}

void MediaKeyTap::reportCapture(bool isActive) {
    if (wiring.updateMediaKeyCapture) {
        wiring.updateMediaKeyCapture(isActive);
    }
}

void MediaKeyTap::setRunning(bool running) {
    if (wiring.onRunningChanged) {
        wiring.onRunningChanged(running);
    }
}

}  // namespace kelvane
