/*
 * Handlers are held only while a grab is active: start stores them when keysFree is set, and stop
 * or loseDisplay drops them. Calls to deliver, changeMapping and loseDisplay run the stored
 * handlers directly on the calling thread, and do nothing while the grab is inactive.
 */
#pragma once

#include "platform/MediaKeyGrab.h"

#include <utility>

namespace kelvane::platform {

// A grab the test drives: whether the keys can be held, and the events, the
// mapping change and the lost display it delivers.
class FakeMediaKeyGrab : public MediaKeyGrab {
public:
    bool keysFree = true;
    int startCalls = 0;
    int stopCalls = 0;

    bool start(Handlers newHandlers) override {
        ++startCalls;
        active = keysFree;
        handlers = active ? std::move(newHandlers) : Handlers{};
        return active;
    }
    void stop() override {
        ++stopCalls;
        active = false;
        handlers = {};
    }
    [[nodiscard]] bool isActive() const override { return active; }
    [[nodiscard]] int fileDescriptor() const override { return -1; }
    void dispatchPending() override {}

    void deliver(const VolumeKeyEvent& event) {
        if (active && handlers.onEvent) {
            handlers.onEvent(event);
        }
    }
    void changeMapping() {
        if (active && handlers.onMappingChanged) {
            handlers.onMappingChanged();
        }
    }
    void loseDisplay() {
        if (!active) {
            return;
        }
        active = false;
        // The handler is moved out and the state cleared before the call, so onEnded may call
        // start again without its new handlers being wiped afterwards.
        auto ended = std::move(handlers.onEnded);
        handlers = {};
        if (ended) {
            ended();
        }
    }

private:
    bool active = false;
    Handlers handlers;
};

}  // namespace kelvane::platform
