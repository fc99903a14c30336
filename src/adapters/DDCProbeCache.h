#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvane {

// The answer of the last DDC/CI speaker-volume probe. A probe blocks for at
// least 50 ms per bus with a monitor, and the display provider is asked on
// every refresh (ten a second while the equalizer is shown), so the answer is
// kept for the same set of online external displays. It is probed again when
// that set changes, when it is older than `maximumAge`, or after a DDC read or
// write failed (`invalidate`).
class DDCProbeCache {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::chrono::seconds maximumAge{30};

    explicit DDCProbeCache(Clock clock = [] { return std::chrono::steady_clock::now(); });

    // Whether a monitor answers, with `externalDisplays` the ids now online.
    bool speakerVolumeAnswers(std::vector<std::uint32_t> externalDisplays);

    void invalidate();

private:
    struct Answer {
        std::vector<std::uint32_t> displays;  // sorted
        TimePoint probedAt;
        bool answers = false;
    };

    Clock clock;
    std::optional<Answer> last;
};

} // namespace kelvane
