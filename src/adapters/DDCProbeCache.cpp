#include "adapters/DDCProbeCache.h"

#include "native/KVDDC.h"

#include <algorithm>
#include <utility>

namespace kelvane {

DDCProbeCache::DDCProbeCache(Clock now) : clock(std::move(now)) {}

bool DDCProbeCache::speakerVolumeAnswers(std::vector<std::uint32_t> externalDisplays) {
    std::sort(externalDisplays.begin(), externalDisplays.end());
    const auto now = clock();
    if (last && last->displays == externalDisplays && now - last->probedAt < maximumAge) {
        return last->answers;
    }
    last = Answer{std::move(externalDisplays), now, KVDDCProbeSpeakerVolume()};
    return last->answers;
}

void DDCProbeCache::invalidate() { last.reset(); }

} // namespace kelvane
