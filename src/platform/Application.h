#pragma once

#include <functional>

namespace kelvane::platform {

// The process's application object: no main window, no quitting when the last
// window closes. The hooks run on the main thread.
class Application {
public:
    virtual ~Application() = default;

    // Runs once the event loop has started.
    virtual void setLaunchFinishedHandler(std::function<void()> handler) = 0;
    // Runs once, on the way out, while the event loop still exists: after
    // `terminate` and after SIGTERM, SIGINT or SIGHUP.
    virtual void setWillTerminateHandler(std::function<void()> handler) = 0;

    // Runs the event loop until terminated; the process's exit status.
    virtual int run() = 0;
    // Ends `run` with status 0 after the current event.
    virtual void terminate() = 0;
};

}  // namespace kelvane::platform
