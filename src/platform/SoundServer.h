#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/AudioStatus.h"
#include "platform/SoundServerSink.h"

namespace kelvane::platform {

// The control path's view of the sound server: its default sink, its sinks by
// name, their volume and mute, and word when any of that changed. Reads come
// from what the implementation keeps (no round trip); a write is one request
// and answers a status (0 for success). Any thread; calls are serialised.
class SoundServer {
public:
    struct Info {
        std::string name;  // "pulseaudio", "PulseAudio (on PipeWire 1.0.5)"
        std::string version;
        bool operator==(const Info&) const = default;
    };

    virtual ~SoundServer() = default;

    // Whether the server answers now. Without it every read finds nothing and
    // every write fails, and the implementation keeps trying to reach it.
    [[nodiscard]] virtual bool isReachable() = 0;
    [[nodiscard]] virtual std::optional<Info> serverInfo() = 0;
    // The name of the sink the desktop plays to; when that is a private sink
    // of ours standing in for a device, the device's. None without a server,
    // without a default, or when the default sink is not there.
    [[nodiscard]] virtual std::optional<std::string> defaultSinkName() = 0;
    [[nodiscard]] virtual std::optional<SoundServerSink> sink(const std::string& name) = 0;

    // `volume` as SoundServerSink::volume (clamped to 0 to 1); the balance
    // between channels is kept.
    virtual AudioStatus setSinkVolume(const std::string& name, float volume) = 0;
    virtual AudioStatus setSinkMute(const std::string& name, bool muted) = 0;

    // Called after what the reads answer changed (a sink, the default, the
    // server gone or back), on the implementation's own thread: hand it on,
    // never block. Set it once, before anything may change.
    virtual void setChangeListener(std::function<void()> listener) = 0;

    // What a failure status means, in the server's words; never null.
    [[nodiscard]] virtual const char* describeStatus(AudioStatus status) const noexcept = 0;
};

}  // namespace kelvane::platform
