/*
 * Picks the external display that goes with an HDMI or DisplayPort output and tells whether its
 * volume answers over DDC/CI. The monitor name the sound server holds for the output is compared
 * with each external display's name, and a match's bus goes to the probe cache, which answers from
 * memory or asks the monitor.
 */
#include "adapters/ConnectedDisplayProvider.h"

#include "messages/MessageTable.h"
#include "platform/EDIDMonitorName.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {

ConnectedDisplayProvider::ConnectedDisplayProvider(std::shared_ptr<platform::DisplayList> list,
                                                   std::shared_ptr<DDCProbeCache> cache,
                                                   platform::SoundServer* soundLayer)
    : displays(std::move(list)),
      probeCache(cache != nullptr ? std::move(cache) : std::make_shared<DDCProbeCache>()),
      sound(soundLayer) {}

std::string ConnectedDisplayProvider::monitorNameOf(const AudioOutputDevice& device) {
    // An empty name means unknown: no sound server, no device id, or no such sink.
    if (sound == nullptr || device.id.empty()) return {};
    const auto sink = sound->sink(device.id);
    return sink ? sink->monitorName : std::string();
}

std::optional<DisplayControlTarget> ConnectedDisplayProvider::displayTarget(const AudioOutputDevice& device) {
    if (!isExternalDisplayLike(device.transport) || displays == nullptr) {
        return std::nullopt;
    }
    std::vector<platform::OnlineDisplay> external;
    for (auto& display : displays->onlineDisplays()) {
        if (!display.isBuiltIn) {
            external.push_back(std::move(display));
        }
    }
    if (external.empty()) {
        return std::nullopt;
    }
    const auto playing = monitorNameOf(device);
    const auto matched = std::find_if(external.begin(), external.end(), [&playing](const platform::OnlineDisplay& d) {
        return platform::monitorNamesMatch(d.monitorName, playing);
    });
    const auto& chosen = matched != external.end() ? *matched : external.front();
    // Only a name match passes its bus on. For the fallback display the bus stays empty, so the
    // probe is not confined to a monitor that may not be the one playing.
    const auto firstBus = matched != external.end() ? chosen.busName : std::string();
    const auto id = chosen.id;

    std::vector<std::uint32_t> ids;
    for (const auto& display : external) {
        ids.push_back(display.id);
    }
    const bool answers = probeCache->speakerVolumeAnswers(std::move(ids), firstBus);
    DisplayControlTarget target{std::to_string(id), messageText(MessageID::externalDisplay), answers, answers};
    // Read after the probe, because this flag describes the cache's latest answer.
    target.i2cAccessMissing = !answers && probeCache->i2cAccessMissing();
    return target;
}

}  // namespace kelvane
