#pragma once

#include "platform/MainThreadTaskQueue.h"
#include "platform/OwnerToken.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace kelvane {

// Placed inside the boost hint (QML type EQBoostHintDismissal): while the hint is on screen
// it waits 4 seconds on the main-thread queue and then asks the view state to dismiss the
// hint. When the hint leaves the screen first (hidden, or its view torn down) the wait is
// cancelled and the hint is dismissed at that moment.
class EQBoostHintDismissal : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The view state, or any object with an invokable dismissBoostHint(); held weakly.
    Q_PROPERTY(QObject* viewState READ viewState WRITE setViewState NOTIFY viewStateChanged)

public:
    static constexpr std::chrono::milliseconds wait{4000};

    explicit EQBoostHintDismissal(QQuickItem* parent = nullptr);
    ~EQBoostHintDismissal() override;

    // The queue every hint waits on; set once by whoever builds the program (or a test).
    // Without one a hint waits for nothing and leaves only when pressed or hidden.
    static void useTaskQueue(platform::MainThreadTaskQueue* queue);

    [[nodiscard]] QObject* viewState() const { return viewState_; }
    void setViewState(QObject* value);

signals:
    void viewStateChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Starts or ends the wait as the hint comes onto the screen or leaves it.
    void follow();
    void startWaiting();
    // Ends a running wait; `dismiss` says whether leaving the screen dismisses the hint.
    void stopWaiting(bool dismiss);
    void dismiss();

    QPointer<QObject> viewState_;
    std::unique_ptr<platform::OwnerToken> waiting_;
};

}  // namespace kelvane
