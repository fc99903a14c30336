/*
 * Checks how a sound output is matched to the external display that sets its volume over DDC,
 * using fake display lists and emulated monitors on a fake I2C layer. The provider combines the
 * display list with a probe result kept in a cache. The volume controller shares that cache, so a
 * failed read or write there makes the provider probe again. Tests count the transactions the
 * layer records, which shows whether an answer was cached and which bus was touched. Later tests
 * name the playing monitor through a fake sound server and check that the other monitor is left
 * alone.
 */
#include "adapters/ConnectedDisplayProvider.h"
#include "adapters/DDCProbeCache.h"
#include "adapters/NativeDDCVolumeController.h"
#include "core/KelvaneController.h"
#include "core/KelvaneError.h"
#include "core/ModeSelector.h"
#include "core/VolumeReducer.h"
#include "fixtures/RecordingPorts.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "platform/fake/FakeSoundServer.h"
#include "platform/fake/FakeDisplayList.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The id is the same for each transport, so only the transport decides the result. It has to match
// the sink name that carries() uses further down.
AudioOutputDevice output(AudioTransport transport) {
    return AudioOutputDevice{"42", "Output", transport, false, std::string("uid-42")};
}

// The ids 5 and 9 come back as strings in the targets, and the bus names have to match those the
// fixtures add: i2c-5 for the left monitor, i2c-7 for the right. No monitor is ever attached to
// the panel's i2c-3.
const OnlineDisplay panel{1, "card0-eDP-1", true, "i2c-3", "Built-in"};
const OnlineDisplay leftMonitor{5, "card0-HDMI-A-1", false, "i2c-5", "DELL U2720Q"};
const OnlineDisplay rightMonitor{9, "card0-DP-1", false, "i2c-7", "LG HDR 4K"};

class ConnectedDisplayProviderTest : public ::testing::Test {
protected:
    FakeI2CBusLayer layer;
    // Declared after the layer it refers to, and so destroyed before it.
    kelvane::testing::ScopedI2CBusLayer installed{layer};
    std::shared_ptr<EmulatedMonitor> monitor = layer.addBus("i2c-5", std::make_shared<EmulatedMonitor>());
    std::shared_ptr<FakeDisplayList> displays = std::make_shared<FakeDisplayList>();
    DDCProbeCache::TimePoint now{};
    // The cache reads the time through this member at each call, so moving it forward ages the
    // cached answer without waiting.
    std::shared_ptr<DDCProbeCache> cache = std::make_shared<DDCProbeCache>([this] { return now; });
    ConnectedDisplayProvider provider{displays, cache};

    // An answering monitor costs one transaction per probe, so in the tests that count above zero
    // this equals the number of probes.
    std::size_t probes() const { return layer.transactions.size(); }
};

TEST_F(ConnectedDisplayProviderTest, OnlyHDMIAndDisplayPortOutputsGetTheFirstExternalDisplay) {
    // The built-in panel stands first and is passed over; the left monitor is the first external
    // one.
    displays->displays = {panel, leftMonitor, rightMonitor};
    struct Case {
        AudioTransport transport;
        std::optional<DisplayControlTarget> expected;
    };
    // The target carries a fixed label rather than the monitor's own name. Its id is that of the
    // chosen display.
    const DisplayControlTarget left{"5", "External Display", true, true};
    // The monitor answers in each case, so a missing target can only come from the transport.
    const Case cases[] = {
        {AudioTransport::hdmi, left},
        {AudioTransport::displayPort, left},
        {AudioTransport::usb, std::nullopt},
        {AudioTransport::builtIn, std::nullopt},
        {AudioTransport::bluetooth, std::nullopt},
        {AudioTransport::airPlay, std::nullopt},
        {AudioTransport::aggregate, std::nullopt},
        {AudioTransport::unknown, std::nullopt},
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
    // Without an external display the bus is not touched at all, so even the cost of a failing
    // probe is saved.
    EXPECT_EQ(probes(), 0u);
}

TEST_F(ConnectedDisplayProviderTest, SilentMonitorStillGivesTheTargetWithoutDDC) {
    monitor->behaviour = EmulatedMonitor::Behaviour::silent;
    // The right monitor is now the first external display. Not answering only clears the DDC flag;
    // the target itself is still returned.
    displays->displays = {rightMonitor, panel};
    EXPECT_EQ(provider.displayTarget(output(AudioTransport::displayPort)),
              (DisplayControlTarget{"9", "External Display", false, false}));
}

TEST_F(ConnectedDisplayProviderTest, KeepsTheProbeWhileTheExternalDisplaysStayTheSame) {
    displays->displays = {panel, leftMonitor};
    // A hundred refreshes share one probe, so the provider can be asked often without loading the
    // bus.
    for (int refresh = 0; refresh < 100; ++refresh) {
        ASSERT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);
    }
    EXPECT_EQ(probes(), 1u);

    displays->displays = {leftMonitor, panel};  // the panel moved: same external set
    // One second short of the 30 at which an answer expires, so age cannot cause a probe here
    // either.
    now += 29s;
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 1u);
}

TEST_F(ConnectedDisplayProviderTest, ProbesAgainWhenTheAnswerMayHaveChanged) {
    displays->displays = {panel, leftMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    ASSERT_EQ(probes(), 1u);

    // The clock stands still for the two list changes, so only the new set of displays can explain
    // the extra transactions.
    displays->displays = {panel, leftMonitor, rightMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 2u) << "a display was connected";

    displays->displays = {panel, rightMonitor};
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 3u) << "a display was disconnected";

    // The list is now unchanged and only time moves. The last probe was made at time zero, and an
    // age of exactly 30 seconds already counts as too old.
    now += 30s;
    (void)provider.displayTarget(output(AudioTransport::hdmi));
    EXPECT_EQ(probes(), 4u) << "the answer was 30 seconds old";
}

TEST_F(ConnectedDisplayProviderTest, AFailedDDCReadOrWriteMakesItProbeAgain) {
    // Sharing the cache is what lets a failure in the controller reach the provider.
    NativeDDCVolumeController controller(cache);
    displays->displays = {leftMonitor};
    ASSERT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::refusesFeature;
    now += 1s;  // the value the probe read is no longer trusted
    // The failed read also drops the cached yes. The next call probes again and gets a no, long
    // before the 30 seconds are over.
    EXPECT_THROW((void)controller.readVolume({}), kelvane::KelvaneError);
    EXPECT_FALSE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::answers;
    controller.setVolume(VolumeSnapshot(0.5, false), {});  // succeeds: the cached "no" stays
    // The monitor answers again, but a successful write does not clear the cache, so the earlier
    // no is still reported.
    EXPECT_FALSE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);

    monitor->behaviour = EmulatedMonitor::Behaviour::silent;
    now += 1s;
    // A failed write clears the cached no as a failed read clears a yes. The monitor answers again
    // by the next probe, which therefore finds DDC.
    EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.6, false), {}), kelvane::KelvaneError);
    monitor->behaviour = EmulatedMonitor::Behaviour::answers;
    EXPECT_TRUE(provider.displayTarget(output(AudioTransport::hdmi))->supportsDDC);
}

// Two monitors that both answer; the sound device says which one plays.
class PlayingMonitorTest : public ::testing::Test {
protected:
    FakeI2CBusLayer layer;
    kelvane::testing::ScopedI2CBusLayer installed{layer};
    std::shared_ptr<EmulatedMonitor> left = layer.addBus("i2c-5", std::make_shared<EmulatedMonitor>());
    std::shared_ptr<EmulatedMonitor> right = layer.addBus("i2c-7", std::make_shared<EmulatedMonitor>());
    std::shared_ptr<FakeDisplayList> displays = std::make_shared<FakeDisplayList>();
    // Declared before the provider, which is given its address.
    kelvane::platform::FakeSoundServer sound;
    // No clock is passed in, so a test that wants a fresh probe calls invalidate() instead of
    // moving time.
    std::shared_ptr<DDCProbeCache> cache = std::make_shared<DDCProbeCache>();
    ConnectedDisplayProvider provider{displays, cache, &sound};
    NativeDDCVolumeController controller{cache};

    // The sink name is the id that output() gives. A test may call this again, and the monitor
    // name given last has to be the one that counts.
    void carries(const std::string& monitorName) { sound.addSink({.name = "42", .monitorName = monitorName}); }
};

TEST_F(PlayingMonitorTest, TheMonitorNamedByTheOutputIsTargetedReadAndSet) {
    displays->displays = {panel, leftMonitor, rightMonitor};
    // Different volumes show which monitor a read came from.
    left->volume = 10;
    right->volume = 70;
    struct Case {
        std::string carried;
        std::string targetID;
        std::uint32_t current;
        std::shared_ptr<EmulatedMonitor> written;
    };
    // Names match regardless of case and of trailing white space. An unknown, empty or built-in
    // name falls back to the first external display.
    const Case cases[] = {
        {"LG HDR 4K", "9", 70, right},
        {"DELL U2720Q", "5", 10, left},
        {"lg hdr 4k\n  ", "9", 70, right},
        {"Some Television", "5", 10, left},  // no match: the specified order
        {"", "5", 10, left},
        {"Built-in", "5", 10, left},  // built-in panels are never the target
    };
    for (const auto& c : cases) {
        carries(c.carried);
        // The display list is the same in each case, so without this a probe result from the case
        // before could be reused.
        cache->invalidate();
        // This is the left or the right monitor itself, shared between cases, so writes from an
        // earlier case must be cleared first.
        c.written->writtenValues.clear();
        const auto target = provider.displayTarget(output(AudioTransport::hdmi));
        ASSERT_TRUE(target.has_value()) << c.carried;
        EXPECT_EQ(target->id, c.targetID) << c.carried;
        EXPECT_TRUE(target->supportsDDC) << c.carried;
        EXPECT_EQ(controller.readVolume(*target), VolumeSnapshot(c.current / 100.0, false)) << c.carried;
        controller.setVolume(VolumeSnapshot(0.25, false), *target);
        // A level of 0.25 is written as 25, just as a reading of 70 becomes 0.7 above.
        EXPECT_EQ(c.written->writtenValues, (std::vector<std::uint16_t>{25})) << c.carried;
        // The write left the monitor at 25. Putting 10 or 70 back lets the next case on it read
        // the expected value.
        c.written->volume = static_cast<std::uint16_t>(c.current);
    }
}

// Counts reads and writes alike. The cast turns the signed result of std::count_if into the
// unsigned type the tests compare with.
std::size_t transactionsOn(const FakeI2CBusLayer& layer, const std::string& bus) {
    return static_cast<std::size_t>(std::count_if(layer.transactions.begin(), layer.transactions.end(),
                                                  [&bus](const auto& t) { return t.bus == bus; }));
}

// The sound plays on the right monitor and it stops answering, before the
// probe or between the probe and the key: the left one, which plays nothing,
// is never asked, read or written, and the command fails over to what the
// output that plays can do (no DDC: software volume).
TEST_F(PlayingMonitorTest, AMatchedMonitorThatDoesNotAnswerNeverHandsTheVolumeToTheOther) {
    struct Case {
        const char* name;
        bool answersTheProbe;
        EmulatedMonitor::Behaviour thenBehaves;
    };
    // The first three fail during the probe, the last only after it, when the target already
    // claims DDC support.
    const Case cases[] = {
        {"silent from the start", false, EmulatedMonitor::Behaviour::silent},
        {"refuses the feature", false, EmulatedMonitor::Behaviour::refusesFeature},
        {"answers garbage", false, EmulatedMonitor::Behaviour::answersGarbage},
        {"falls silent after the probe", true, EmulatedMonitor::Behaviour::silent},
    };
    displays->displays = {leftMonitor, rightMonitor};
    carries("LG HDR 4K");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cache->invalidate();
        layer.transactions.clear();
        left->volume = 30;
        left->writtenValues.clear();
        right->behaviour = c.answersTheProbe ? EmulatedMonitor::Behaviour::answers : c.thenBehaves;
        const auto target = provider.displayTarget(output(AudioTransport::displayPort));
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->id, "9");
        EXPECT_EQ(target->supportsDDC, c.answersTheProbe);
        // This changes something only in the last case, where the monitor answered the probe and
        // now goes quiet.
        right->behaviour = c.thenBehaves;
        // Both calls have to throw for the target with id 9. Quietly using the other monitor would
        // change the volume of a screen that plays nothing.
        EXPECT_THROW(controller.setVolume(VolumeSnapshot(0.36, false), *target), kelvane::KelvaneError);
        EXPECT_THROW((void)controller.readVolume(*target), kelvane::KelvaneError);
        // The failure makes the next refresh probe again: still the right monitor alone.
        EXPECT_FALSE(provider.displayTarget(output(AudioTransport::displayPort))->supportsDDC);
        // No transaction of either kind may appear on the left bus, which is stricter than finding
        // no written value.
        EXPECT_EQ(transactionsOn(layer, "i2c-5"), 0u);
        EXPECT_TRUE(left->writtenValues.empty());
        EXPECT_EQ(left->volume, 30);
        // Proves that the playing monitor was really asked, so the zero above does not come from a
        // test that did nothing.
        EXPECT_GT(transactionsOn(layer, "i2c-7"), 0u);
    }
}

// The same through the controller: a volume key while the playing monitor
// does not answer goes to software volume for its output, and the monitor
// that plays nothing keeps its level.
TEST_F(PlayingMonitorTest, AVolumeKeyForAMonitorThatDoesNotAnswerGetsSoftwareVolume) {
    displays->displays = {leftMonitor, rightMonitor};
    right->behaviour = EmulatedMonitor::Behaviour::silent;
    left->volume = 30;
    carries("LG HDR 4K");
    kelvane::testing::RecordingPorts ports;
    // The transport has to be one that can lead to a display, or the controller would skip the
    // provider's matching altogether.
    ports.audioDevices->device = output(AudioTransport::displayPort);
    // The display provider and the DDC controller are the real classes on one shared cache; the
    // other ports only record. The volume step of 0.0625 is one sixteenth of the range.
    kelvane::KelvaneController kelvane(
        ports.audioDevices, std::make_shared<ConnectedDisplayProvider>(displays, cache, &sound), ports.permissions,
        ports.systemVolume, std::make_shared<NativeDDCVolumeController>(cache), ports.softwareVolume,
        ports.eqProfileStore, kelvane::ModeSelector(), kelvane::VolumeReducer(0.0625),
        VolumeSnapshot::defaultAudible());
    const auto result = kelvane.handle(kelvane::VolumeCommand::stepUp());
    EXPECT_EQ(result.state().mode.kind(), kelvane::ControlMode::Kind::softwareTap);
    // Exactly one software volume change is logged for the one key press.
    EXPECT_EQ(ports.log->count("softwareVolume.setVolume("), 1u);
    EXPECT_EQ(transactionsOn(layer, "i2c-5"), 0u);
    EXPECT_TRUE(left->writtenValues.empty());
    EXPECT_EQ(left->volume, 30);
}

TEST(ConnectedDisplayProviderAccess, BusesThatCannotBeOpenedAreTold) {
    struct Case {
        std::string name;
        kelvane::platform::I2CStatus openFailure;
        bool anotherAnswers;
        bool missing;
    };
    using kelvane::platform::I2CStatus;
    // Access counts as missing when the node is absent or permission is denied and no other bus
    // answers. Any other open error does not count, and one answering bus is enough to clear the
    // flag.
    const Case cases[] = {
        {"node missing", I2CStatus::missingNode, false, true},
        {"not permitted", I2CStatus::accessDenied, false, true},
        {"another error", I2CStatus::openFailed, false, false},
        {"another bus answers", I2CStatus::accessDenied, true, false},
    };
    for (const auto& c : cases) {
        // A new layer for each case keeps its buses out of the next one.
        FakeI2CBusLayer layer;
        const kelvane::testing::ScopedI2CBusLayer installed(layer);
        layer.addBus("i2c-5", std::make_shared<EmulatedMonitor>(), /*opens=*/false, c.openFailure);
        if (c.anotherAnswers) {
            // This is not the bus listed for the left monitor. With no sound server to name the
            // playing one, any answering bus is enough for DDC support.
            layer.addBus("i2c-7", std::make_shared<EmulatedMonitor>());
        }
        auto displays = std::make_shared<FakeDisplayList>();
        displays->displays = {leftMonitor};
        auto cache = std::make_shared<DDCProbeCache>();
        ConnectedDisplayProvider provider(displays, cache);
        const auto target = provider.displayTarget(output(AudioTransport::hdmi));
        ASSERT_TRUE(target.has_value()) << c.name;
        EXPECT_EQ(target->supportsDDC, c.anotherAnswers) << c.name;
        // The cache holds the flag and the target repeats it, so the two must agree.
        EXPECT_EQ(cache->i2cAccessMissing(), c.missing) << c.name;
        EXPECT_EQ(target->i2cAccessMissing, c.missing) << c.name;
    }
}

}  // namespace
