/*
 * Both setters log the request first and then check reachability, the sink and the planted
 * failure, in that order. A refused write therefore shows in the log but leaves the sink as it
 * was.
 */
#include "platform/fake/FakeSoundServer.h"

#include <algorithm>
#include <cmath>

namespace kelvane::platform {

AudioStatus FakeSoundServer::setSinkVolume(const std::string& name, float volume) {
    writes_.push_back({.sink = name, .volume = volume, .muted = std::nullopt});
    if (!reachable_) return kAudioErrorNotRunning;
    const auto found = sinks_.find(name);
    if (found == sinks_.end()) return kAudioErrorBadObject;
    if (volumeFailure_ != kAudioNoError) return volumeFailure_;
    // std::clamp would let NaN through, so non-finite values are caught first: infinity and NaN
    // store 0, while 1.4 stores 1.
    found->second.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return kAudioNoError;
}

AudioStatus FakeSoundServer::setSinkMute(const std::string& name, bool muted) {
    writes_.push_back({.sink = name, .volume = std::nullopt, .muted = muted});
    if (!reachable_) return kAudioErrorNotRunning;
    const auto found = sinks_.find(name);
    if (found == sinks_.end()) return kAudioErrorBadObject;
    if (muteFailure_ != kAudioNoError) return muteFailure_;
    found->second.muted = muted;
    return kAudioNoError;
}

}  // namespace kelvane::platform
