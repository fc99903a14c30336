#include "adapters/ConnectedDisplayProvider.h"

#include <string>
#include <utility>
#include <vector>

namespace kelvane {

ConnectedDisplayProvider::ConnectedDisplayProvider(std::shared_ptr<platform::DisplayList> list,
                                                         std::shared_ptr<DDCProbeCache> cache)
    : displays(std::move(list)), probeCache(cache != nullptr ? std::move(cache) : std::make_shared<DDCProbeCache>()) {}

std::optional<DisplayControlTarget> ConnectedDisplayProvider::displayTarget(const AudioOutputDevice& device) {
    if (!isExternalDisplayLike(device.transport) || displays == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> external;
    for (const auto& display : displays->onlineDisplays()) {
        if (!display.isBuiltIn) {
            external.push_back(display.id);
        }
    }
    if (external.empty()) {
        return std::nullopt;
    }
    const auto first = external.front();
    const bool answers = probeCache->speakerVolumeAnswers(std::move(external));
    return DisplayControlTarget{std::to_string(first), "External Display", answers, answers};
}

} // namespace kelvane
