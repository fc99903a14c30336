/*
 * Lets a PulseAudioBridge serve as a TapPlayback: the interface's calls are forwarded unchanged to
 * the bridge, which this object owns and which holds all the playback state.
 */
#pragma once

#include <memory>

#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/TapPlayback.h"

namespace kelvane::platform {

// A tap's playback through the pulse bridge (PulseAudioBridge.h).
class PulseBridgePlayback final : public TapPlayback {
public:
    // The bridge must not be null, since the methods below go straight through the pointer.
    explicit PulseBridgePlayback(std::unique_ptr<PulseAudioBridge> bridge) : bridge_(std::move(bridge)) {}

    void setIOProc(AudioDeviceIOProc proc, void* clientData) override { bridge_->setIOProc(proc, clientData); }
    int start() override { return bridge_->start(); }
    void stop() override { bridge_->stop(); }
    bool running() const override { return bridge_->running(); }
    int restart() override { return bridge_->restart(); }

    PulseAudioBridge& bridge() { return *bridge_; }

private:
    std::unique_ptr<PulseAudioBridge> bridge_;
};

}  // namespace kelvane::platform
