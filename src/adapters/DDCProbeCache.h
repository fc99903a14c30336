#pragma once

#include "native/KVDDCSpeakerVolume.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// What the DDC adapters know of the monitor between calls, shared by the
// display provider and the DDC volume controller.
//
// The probe: it blocks for at least 50 ms per bus with a monitor, and the
// display provider is asked on every refresh, so its answer is kept for the
// same set of online external displays and the same first bus. It is probed
// again when either changes, when the answer is older than `maximumAge`, or
// after a DDC read or write failed (`invalidate`).
//
// The value: what was last read from or written to the answering bus. For
// `trustedFor` after that it stands for the monitor's state, so a burst of
// key presses costs one write each and no reads.
class DDCProbeCache {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::chrono::seconds maximumAge{30};
    static constexpr std::chrono::seconds trustedFor{1};

    struct RecentVolume {
        std::string bus;
        KVDDCSpeakerVolume volume{0, 0};
        TimePoint at;
    };

    explicit DDCProbeCache(Clock clock = [] { return std::chrono::steady_clock::now(); });

    // Whether a monitor answers, with `externalDisplays` the ids now online.
    // `playingBus` is the bus of the monitor the sound plays on: then only it
    // is asked, now and by later reads and writes, so a monitor that does not
    // answer never hands the volume to another. Empty: the layer's order, the
    // first that answers.
    bool speakerVolumeAnswers(std::vector<std::uint32_t> externalDisplays, const std::string& playingBus = {});

    // Whether the last probe found no monitor because a bus could not be
    // opened: its device node missing (i2c-dev not loaded) or not permitted.
    bool i2cAccessMissing() const { return last && last->accessMissing; }

    // The bus reads and writes try first: the last probe's.
    const std::string& firstBus() const { return preferredBus; }
    // Reads and writes go to `firstBus` alone: it is the playing monitor's.
    bool onlyFirstBus() const { return confined; }

    void invalidate();

    std::optional<RecentVolume> trustedVolume() const;
    void rememberVolume(const std::string& bus, KVDDCSpeakerVolume volume);
    void forgetVolume() { recent.reset(); }

    TimePoint now() const { return clock(); }

private:
    struct Answer {
        std::vector<std::uint32_t> displays;  // sorted
        std::string firstBus;
        TimePoint probedAt;
        bool answers = false;
        bool accessMissing = false;
    };

    Clock clock;
    std::optional<Answer> last;
    std::optional<RecentVolume> recent;
    std::string preferredBus;
    bool confined = false;
};

}  // namespace kelvane
