/*
 * Calls a block repeatedly from the event loop of the thread that creates the timer. The caller
 * owns the returned object: destroying it or calling invalidate stops the calls, and an
 * invalidated timer cannot be started again.
 */
#include "platform/qt/QtTimerScheduler.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

namespace kelvane::platform {
namespace {

class QtRepeatingTimer : public RepeatingTimer {
public:
    QtRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> block) : block_(std::move(block)) {
        // At least 1, because a QTimer interval of 0 fires on every pass of the loop. The upper
        // bound keeps the cast to int in range: 30 days, 2592000000 ms, becomes 2147483647 ms.
        const auto count =
            std::clamp<std::chrono::milliseconds::rep>(interval.count(), 1, std::numeric_limits<int>::max());
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(static_cast<int>(count));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!valid_ || !block_) return;
            // The block may destroy this timer while it runs.
            const auto callback = block_;
            // This has to stay the last statement: once the block returns, the members may be
            // gone, and only the local copy is sure to exist.
            callback();
        });
        timer_.start();
    }

    ~QtRepeatingTimer() override { timer_.stop(); }
    QtRepeatingTimer(const QtRepeatingTimer&) = delete;
    QtRepeatingTimer& operator=(const QtRepeatingTimer&) = delete;

    void invalidate() override {
        valid_ = false;
        timer_.stop();
    }

    [[nodiscard]] bool isValid() const override { return valid_; }

private:
    QTimer timer_;
    std::function<void()> block_;
    bool valid_ = true;
};

}  // namespace

std::unique_ptr<RepeatingTimer> QtTimerScheduler::scheduleRepeating(std::chrono::milliseconds interval,
                                                                    std::function<void()> block) {
    return std::make_unique<QtRepeatingTimer>(interval, std::move(block));
}

}  // namespace kelvane::platform
