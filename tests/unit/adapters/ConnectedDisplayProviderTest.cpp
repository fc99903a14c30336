#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "adapters/NativeDDCVolumeController.h"
#include "core/KelvaneError.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "platform/fake/FakeDisplayList.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvane::AudioOutputDevice;
using kelvane::AudioTransport;
using kelvane::ConnectedDisplayProvider;
using kelvane::DDCProbeCache;
using kelvane::DisplayControlTarget;
using kelvane::NativeDDCVolumeController;
using kelvane::VolumeSnapshot;
using kelvane::platform::EmulatedMonitor;
using kelvane::platform::FakeDisplayList;
using kelvane::platform::FakeI2CBusLayer;
using kelvane::platform::OnlineDisplay;

AudioOutputDevice output(AudioTransport transport) {
    return AudioOutputDevice{"42", "Output", transport, false, std::string("uid-42")};
}

const OnlineDisplay panel{1, "card0-eDP-1", true};
const OnlineDisplay leftMonitor{5, "card0-HDMI-A-1", false};
const OnlineDisplay rightMonitor{9, "card0-DP-1", false};

class ConnectedDisplayProviderTest : public ::testing::Test {
protected:
    FakeI2CBusLayer layer;
    kelvane::testing::ScopedI2CBusLayer installed{layer};
    std::shared_ptr<EmulatedMonitor> monitor = layer.addBus("i2c-5", std::make_shared<EmulatedMonitor>());
    std::shared_ptr<FakeDisplayList> displays = std::make_shared<FakeDisplayList>();
    DDCProbeCache::TimePoint now{};
    std::shared_ptr<DDCProbeCache> cache = std::make_shared<DDCProbeCache>([this] { return now; });
    ConnectedDisplayProvider provider{displays, cache};

    std::size_t probes() const { return layer.transactions.size(); }
};

TEST_F(ConnectedDisplayProviderTest, OnlyHDMIAndDisplayPortOutputsGetTheFirstExternalDisplay) {
    displays->displays = {panel, leftMonitor, rightMonitor};
    struct Case {
        AudioTransport transport;
        std::optional<DisplayControlTarget> expected;
    };
    const DisplayControlTarget left{"5", "External Display", true, true};
    const Case cases[] = {
        {AudioTransport::hdmi, left},          {AudioTransport::displayPort, left},
        {AudioTransport::usb, std::nullopt},   {AudioTransport::builtIn, std::nullopt},
        {AudioTransport::bluetooth, std::nullopt}, {AudioTransport::airPlay, std::nullopt},
        {AudioTransport::aggregate, std::nullopt}, {AudioTransport::unknown, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(provider.displayTarget(output(c.transport)), c.expected) << static_cast<int>(c.transport);
    }
}

TEST_F(ConnectedDisplayProviderTest, NoExternalDisplayMeansNoTargetAndNoProbe) {
    for (const auto& list : {std::vector<OnlineDisplay>{}, std::vector<OnlineDisplay>{panel}}) {
        displays->displays = list;
        EXPECT_EQ(provider.displayTarget(output(AudioTransport::hdmi)), std::nullopt);
    }
    EXPECT_EQ(probes(), 0u);
}

TEST_F(ConnectedDisplayProviderTest, SilentMonitorStillGivesTheTargetWithoutDDC) {
    monitor->behaviour = EmulatedMonitor::Behaviour::silent;
    displays->displays = {rightMonitor, panel};
    EXPECT_EQ(provider.displayTarget(output(AudioTransport::displayPort)),
              (DisplayControlTarget{"9", "External Display", false, false}));
}

TEST_F(ConnectedDisplayProviderTest, KeepsTheProbeWhileTheExternalDisplaysStayTheSame) {
    displays->displays = {panel, leftMonitor};
    for (int refresh = 0; refresh < 100; ++refresh) {
        ASSERT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);
    }
    EXPECT_EQ(probes(), 1u);

    displays->displays = {leftMonitor, panel};  // the panel moved: same external set
    now += 29s;
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 1u);
}

TEST_F(ConnectedDisplayProviderTest, ProbesAgainWhenTheAnswerMayHaveChanged) {
    displays->displays = {panel, leftMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    ASSERT_EQ(probes(), 1u);

    displays->displays = {panel, leftMonitor, rightMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 2u) << "a display was connected";

    displays->displays = {panel, rightMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 3u) << "a display was disconnected";

    now += 30s;
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 4u) << "the answer was 30 seconds old";
}

TEST_F(ConnectedDisplayProviderTest, AFailedDDCReadOrWriteMakesItProbeAgain) {
    NativeDDCVolumeController controller(cache);
    displays->displays = {leftMonitor};
    ASSERT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::refusesFeature;
    EXPECT_THROW((void)controller.readVolume({}), kelvane::KelvaneError);
    EXPECT_FALSE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::answers;
    controller.setVolume(VolumeSnapshot(0.5, false), {});  // succeeds: the cached "no" stays
    EXPECT_FALSE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::silent;
    EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.5, false), {}), kelvane::KelvaneError);
    monitor->behaviour = EmulatedMonitor::Behaviour::answers;
    EXPECT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);
}

} // namespace
