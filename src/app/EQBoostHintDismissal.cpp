/*
 * Turns item lifecycle events into a single timed wait, with waiting_ as its state. Completion and
 * item changes both go through follow, which starts or stops the wait. Whichever ends it, the
 * queued task or stopWaiting, clears the token before calling dismiss, so one wait dismisses at
 * most once.
 */
#include "app/EQBoostHintDismissal.h"

#include <QMetaObject>
#include <QQuickWindow>

namespace kelvane {

namespace {

// Not owned: the queue must stay valid for as long as an item may start a wait.
platform::MainThreadTaskQueue* installedQueue = nullptr;

}  // namespace

EQBoostHintDismissal::EQBoostHintDismissal(QQuickItem* parent) : QQuickItem(parent) {}

EQBoostHintDismissal::~EQBoostHintDismissal() { stopWaiting(true); }

void EQBoostHintDismissal::useTaskQueue(platform::MainThreadTaskQueue* queue) { installedQueue = queue; }

void EQBoostHintDismissal::setViewState(QObject* value) {
    viewState_ = value;
    emit viewStateChanged();
}

void EQBoostHintDismissal::componentComplete() {
    QQuickItem::componentComplete();
    follow();
}

void EQBoostHintDismissal::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemParentHasChanged || change == ItemSceneChange) {
        follow();
    }
}

void EQBoostHintDismissal::follow() {
    // On screen: shown, with all its ancestors, in a window. Items are parented after
    // they complete, so visibility alone says nothing until then.
    const bool onScreen = isComponentComplete() && parentItem() != nullptr && window() != nullptr && isVisible();
    if (onScreen) {
        startWaiting();
    } else {
        stopWaiting(true);
    }
}

void EQBoostHintDismissal::startWaiting() {
    if (waiting_ != nullptr) {
        return;
    }
    // Created even without a queue, so that leaving the screen still counts as ending a wait and
    // dismisses the hint.
    waiting_ = std::make_unique<platform::OwnerToken>();
    if (installedQueue == nullptr) {
        return;
    }
    installedQueue->postAfter(wait, waiting_->weak(), [this] {
        // The token is alive, so this item is too.
        waiting_.reset();
        dismiss();
    });
}

void EQBoostHintDismissal::stopWaiting(bool dismissNow) {
    if (waiting_ == nullptr) {
        return;
    }
    // Cleared first because dismissing may hide this item and re-enter follow, which must then
    // find no wait to stop.
    waiting_.reset();
    if (dismissNow) {
        dismiss();
    }
}

void EQBoostHintDismissal::dismiss() {
    if (viewState_ != nullptr) {
        QMetaObject::invokeMethod(viewState_.data(), "dismissBoostHint");
    }
}

}  // namespace kelvane
