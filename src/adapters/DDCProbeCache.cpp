/*
 * Keeps two separate memories: the last probe's answer, keyed by display set and requested bus,
 * and the last known volume with its bus. A probe that runs refreshes both, while reads and writes
 * made elsewhere update only the volume.
 */
#include "adapters/DDCProbeCache.h"

#include "native/KVDDC.h"

#include <algorithm>
#include <utility>

namespace kelvane {

DDCProbeCache::DDCProbeCache(Clock now) : clock(std::move(now)) {}

bool DDCProbeCache::speakerVolumeAnswers(std::vector<std::uint32_t> externalDisplays, const std::string& playingBus) {
    const std::string& firstBus = playingBus;
    // Sorted so that {7, 3} and {3, 7} compare equal and do not cause a second probe.
    std::sort(externalDisplays.begin(), externalDisplays.end());
    const auto now = clock();
    if (last && last->displays == externalDisplays && last->firstBus == firstBus &&
        now - last->probedAt < maximumAge) {
        return last->answers;
    }
    preferredBus = firstBus;
    confined = !firstBus.empty();
    KVDDCSpeakerVolume volume{0, 0};
    KVDDCWalkReport report{};
    const bool answers = confined ? KVDDCProbeSpeakerVolumeOnBus(firstBus.c_str(), &volume, &report)
                                  : KVDDCProbeSpeakerVolumeOn(nullptr, &volume, &report);
    last =
        Answer{std::move(externalDisplays), firstBus, now, answers, !answers && report.missing + report.denied > 0};
    if (answers) {
        // The answering bus becomes the preferred one, while `last` keeps the requested bus, so
        // repeating the same request still matches.
        preferredBus = report.answeredBus;
        recent = RecentVolume{report.answeredBus, volume, now};
    } else {
        recent.reset();
    }
    return answers;
}

// The preferred bus and the confinement stay, so reads and writes before the next probe keep their
// target.
void DDCProbeCache::invalidate() {
    last.reset();
    recent.reset();
}

std::optional<DDCProbeCache::RecentVolume> DDCProbeCache::trustedVolume() const {
    if (!recent || recent->bus.empty() || clock() - recent->at >= trustedFor) {
        return std::nullopt;
    }
    return recent;
}

void DDCProbeCache::rememberVolume(const std::string& bus, KVDDCSpeakerVolume volume) {
    if (bus.empty()) {
        recent.reset();
        return;
    }
    preferredBus = bus;
    recent = RecentVolume{bus, volume, clock()};
}

}  // namespace kelvane
