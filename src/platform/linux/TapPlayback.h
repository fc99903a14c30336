#pragma once

#include "platform/AudioDeviceIOProc.h"

namespace kelvane::platform {

// What carries a tap's audio through an aggregate device's IO callback to the
// device: the pulse bridge (a record and a playback stream) or a filter node
// in PipeWire's graph. The layer holds one per aggregate device and does not
// care which. Statuses are 0 or a PA_ERR_* code. Main thread (the layer's
// caller) only.
class TapPlayback {
public:
    virtual ~TapPlayback() = default;

    // While stopped. A null proc clears it.
    virtual void setIOProc(AudioDeviceIOProc proc, void* clientData) = 0;
    // Bounded; on failure nothing is left running.
    virtual int start() = 0;
    // Once it has returned the callback is not running and will not run
    // again until the next start.
    virtual void stop() = 0;
    virtual bool running() const = 0;
    // A started one whose connection went (the server restarted) is started
    // again on a new one.
    virtual int restart() = 0;
};

}  // namespace kelvane::platform
