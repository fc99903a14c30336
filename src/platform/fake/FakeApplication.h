#pragma once

#include "platform/Application.h"

#include <functional>
#include <utility>

namespace kelvane::platform {

// `run` finishes launching and returns at once; `terminate` runs the
// will-terminate hook at once, the first time only.
class FakeApplication : public Application {
public:
    std::function<void()> launchFinished;
    std::function<void()> willTerminate;
    int runs = 0;
    int terminateRequests = 0;

    void setLaunchFinishedHandler(std::function<void()> handler) override { launchFinished = std::move(handler); }
    void setWillTerminateHandler(std::function<void()> handler) override { willTerminate = std::move(handler); }

    int run() override {
        ++runs;
        if (launchFinished) launchFinished();
        return 0;
    }

    void terminate() override {
        if (terminateRequests++ == 0 && willTerminate) willTerminate();
    }
};

}  // namespace kelvane::platform
