#pragma once

#include <functional>

#include <QObject>

namespace kelvane {

// Outside events that arrive on other threads (the sound server's
// subscription; the sound layer's recovery thread once it has made taps and
// bridges again) ask for a refresh here. The request crosses to the relay's
// own (GUI) thread as a queued call, where the target schedules the refresh
// the control thread runs; the calling thread touches nothing else, so it
// never locks or waits on a GUI object. The relay must outlive every thread
// that calls it.
class RefreshRequestRelay : public QObject {
public:
    explicit RefreshRequestRelay(QObject* parent = nullptr) : QObject(parent) {}

    // The relay's thread. Without a target requests are dropped.
    void setTarget(std::function<void()> target) { target_ = std::move(target); }
    // Any thread; returns at once.
    void request();

private:
    std::function<void()> target_;  // the relay's thread only
};

}  // namespace kelvane
