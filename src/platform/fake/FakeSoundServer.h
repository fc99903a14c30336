#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/SoundServer.h"

namespace kelvane::platform {

// The sound server in memory, for unit tests: sinks by name, a default, a
// server that can be made unreachable, writes that can be refused, and a log
// of the writes asked for. A write that succeeds changes the sink at once.
class FakeSoundServer final : public SoundServer {
public:
    struct Write {
        std::string sink{};
        std::optional<float> volume{};  // a volume write
        std::optional<bool> muted{};    // a mute write
        bool operator==(const Write&) const = default;
    };

    void addSink(SoundServerSink sink) { sinks_[sink.name] = std::move(sink); }
    void removeSink(const std::string& name) { sinks_.erase(name); }
    void setDefaultSink(std::optional<std::string> name) { default_ = std::move(name); }
    void setReachable(bool reachable) { reachable_ = reachable; }
    void setInfo(Info info) { info_ = std::move(info); }
    // The next writes of that kind answer `status` (0 for no failure).
    void failVolumeWrites(AudioStatus status) { volumeFailure_ = status; }
    void failMuteWrites(AudioStatus status) { muteFailure_ = status; }
    // Tells the listener, as the server's events would.
    void announceChange() {
        if (listener_) listener_();
    }

    [[nodiscard]] const std::vector<Write>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }
    [[nodiscard]] std::optional<SoundServerSink> stored(const std::string& name) const {
        const auto found = sinks_.find(name);
        return found == sinks_.end() ? std::nullopt : std::optional(found->second);
    }

    bool isReachable() override { return reachable_; }
    std::optional<Info> serverInfo() override { return reachable_ ? std::optional(info_) : std::nullopt; }
    std::optional<std::string> defaultSinkName() override {
        if (!reachable_ || !default_ || !sinks_.contains(*default_)) return std::nullopt;
        return default_;
    }
    std::optional<SoundServerSink> sink(const std::string& name) override {
        return reachable_ ? stored(name) : std::nullopt;
    }
    AudioStatus setSinkVolume(const std::string& name, float volume) override;
    AudioStatus setSinkMute(const std::string& name, bool muted) override;
    void setChangeListener(std::function<void()> listener) override { listener_ = std::move(listener); }
    const char* describeStatus(AudioStatus status) const noexcept override { return audioStatusMeaning(status); }

private:
    std::map<std::string, SoundServerSink> sinks_;
    std::optional<std::string> default_;
    bool reachable_ = true;
    Info info_{"fake", "1.0"};
    AudioStatus volumeFailure_ = kAudioNoError;
    AudioStatus muteFailure_ = kAudioNoError;
    std::vector<Write> writes_;
    std::function<void()> listener_;
};

}  // namespace kelvane::platform
