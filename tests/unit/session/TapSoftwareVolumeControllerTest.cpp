/*
 * Runs the tap-based volume controller against a fake audio layer, and in two tests a fake sound
 * server too, and checks what the audio, the meters and the remembered levels come to. A test
 * starts a session by setting a volume or an equalizer profile, then sends a cycle of constant
 * audio through the session's aggregate device and divides output by input to get the gain. The
 * fake's count of tap creations tells a session that was kept from one that was made again. The
 * last two tests need no session: they check the conversions of a volume to a gain and of a
 * profile to its native form.
 */
#include "adapters/TapSoftwareVolumeController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/KelvaneError.h"
#include "core/OutputKey.h"
#include "core/SoftwareLevelStoring.h"
#include "fixtures/ScopedAudioHardware.h"
#include "platform/AudioTransportType.h"
#include "platform/fake/FakeAudioHardware.h"
#include "platform/fake/FakeSoundServer.h"
#include "unit/session/StereoBuffers.h"

namespace kelvane::testing {
namespace {

using platform::FakeAudioCall;
using platform::FakeAudioFailure;
using platform::FakeAudioHardware;

// The name follows from the id, so "73" gives "Output 73". The UID is optional because outputs
// without one are among the cases.
AudioOutputDevice device(std::string id, AudioTransport transport, std::optional<std::string> uid) {
    AudioOutputDevice out;
    out.id = std::move(id);
    out.name = "Output " + out.id;
    out.transport = transport;
    out.coreAudioUID = std::move(uid);
    return out;
}

// The ids and UIDs of these three match the devices the fixture adds to its fake as 73, 74 and 75.
const AudioOutputDevice hdmi = device("73", AudioTransport::hdmi, "hdmi-uid");
const AudioOutputDevice displayPort = device("74", AudioTransport::displayPort, "dp-uid");
const AudioOutputDevice speakers = device("75", AudioTransport::builtIn, "speakers-uid");

// Returning without an exception is a failure here. An exception of another type is not caught, so
// it fails the calling test.
void expectUnsupported(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "no error";
    } catch (const KelvaneError& error) {
        EXPECT_EQ(error, KelvaneError::unsupportedDevice());
    }
}

// A controller on a fake layer of its own with the HDMI monitor's session
// running at `volume`, for table cases that each start afresh.
struct FreshSession {
    // The members are built in their declared order before this body runs, so the controller
    // already works on the installed fake when the session starts. They are destroyed in reverse,
    // which lets the controller stop its session while the fake still exists.
    explicit FreshSession(const VolumeSnapshot& volume) { subject.setVolume(volume, hdmi); }
    FakeAudioHardware local;
    test::ScopedAudioHardware use{local};
    TapSoftwareVolumeController subject;
};

class SoftwareVolumeControllerTest : public ::testing::Test {
protected:
    // The controller is already built when this body adds the devices, since member initialisation
    // comes first.
    SoftwareVolumeControllerTest() : installed(fake) {
        fake.addDevice(73, hdmi.name, *hdmi.coreAudioUID, platform::kAudioTransportHDMI);
        fake.addDevice(74, displayPort.name, *displayPort.coreAudioUID, platform::kAudioTransportDisplayPort);
        fake.addDevice(75, speakers.name, *speakers.coreAudioUID, platform::kAudioTransportBuiltIn);
    }

    // The device UIDs of the running sessions' taps.
    std::vector<std::string> tappedDevices() const {
        std::vector<std::string> out;
        for (const auto& [id, tap] : fake.taps()) out.push_back(tap.deviceUID);
        return out;
    }

    // The gain the one running session applies, measured on a cycle of audio
    // at 0.5 (the equalizer off).
    float measuredGain() {
        // The function returns a value, so ASSERT macros cannot be used. The early return keeps
        // begin() away from an empty container, and -1 matches no gain that a test expects.
        const auto aggregates = fake.aggregateDevices();
        EXPECT_EQ(aggregates.size(), 1u);
        if (aggregates.size() != 1) return -1.0f;
        StereoBuffers input = StereoBuffers::constant(64, 0.5f, 0.5f);
        // The output is filled with -1 beforehand, so a cycle that writes nothing measures as -1 /
        // 0.5 = -2 and cannot pass for silence or for a real gain.
        StereoBuffers output = StereoBuffers::constant(64, -1.0f, -1.0f);
        EXPECT_EQ(fake.runIOCycles(aggregates.begin()->first, input.list(), output.list()), 1u);
        // Only the last sample counts, the right channel of the last frame. At half volume it is
        // 0.25, and 0.25 / 0.5 gives a gain of 0.5.
        return output.samples().back() / 0.5f;
    }

    // The order matters: the fake comes first and so is destroyed last, after the controller has
    // stopped its sessions on it.
    FakeAudioHardware fake;
    test::ScopedAudioHardware installed;
    TapSoftwareVolumeController controller;
};

TEST_F(SoftwareVolumeControllerTest, AvailableForMonitorsWithAUID) {
    struct Case {
        AudioOutputDevice device;
        bool available;
    };
    // Both conditions have to hold: a monitor transport and a UID that is neither absent nor
    // empty. The USB output fails the first despite its UID, and outputs 77 and 78 fail the second
    // despite being HDMI.
    const std::vector<Case> cases{
        {hdmi, true},
        {displayPort, true},
        {speakers, false},
        {device("76", AudioTransport::usb, "usb-uid"), false},
        {device("77", AudioTransport::hdmi, std::nullopt), false},
        {device("78", AudioTransport::hdmi, ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.id);
        EXPECT_EQ(controller.isAvailable(c.device), c.available);
    }
}

TEST_F(SoftwareVolumeControllerTest, UnavailableDevicesAreRefusedWithoutATap) {
    // One device for each ground of refusal: the speakers for their transport, output 78 for its
    // empty UID.
    for (const AudioOutputDevice& unavailable : {speakers, device("78", AudioTransport::hdmi, "")}) {
        SCOPED_TRACE(unavailable.id);
        expectUnsupported([&] { (void)controller.readVolume(unavailable); });
        expectUnsupported([&] { controller.setVolume(VolumeSnapshot(0.5, false), unavailable); });
        expectUnsupported([&] { controller.setEQProfile(EQProfile::defaultProfile(), unavailable); });
        expectUnsupported([&] { (void)controller.readLevels(unavailable); });
    }
    // Counting the calls is stricter than looking for running taps, since it would also show a tap
    // that was created and then removed on the way to the error.
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 0u);
}

TEST_F(SoftwareVolumeControllerTest, ReadsNeverStartASession) {
    // Full scale is the answer for a device that was never given a level, and zero is the meter
    // reading when there is no session to measure.
    EXPECT_EQ(controller.readVolume(hdmi), VolumeSnapshot::fullScale());
    EXPECT_EQ(controller.readLevels(hdmi), SoundLevelSnapshot::zero());
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 0u);
}

TEST_F(SoftwareVolumeControllerTest, SetVolumeStartsOneSessionAndAppliesTheGain) {
    controller.setVolume(VolumeSnapshot(0.5, false), hdmi);
    EXPECT_EQ(tappedDevices(), std::vector<std::string>{"hdmi-uid"});
    EXPECT_FLOAT_EQ(measuredGain(), 0.5f);

    controller.setVolume(VolumeSnapshot(0.25, false), hdmi);
    // The count stays at one: the second volume goes to the session already running instead of
    // starting another.
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 1u);
    EXPECT_FLOAT_EQ(measuredGain(), 0.25f);
    EXPECT_EQ(controller.readVolume(hdmi), VolumeSnapshot(0.25, false));
}

TEST_F(SoftwareVolumeControllerTest, MutedVolumeSilencesButKeepsItsLevel) {
    // The mute is held apart from the level. Muted at 0.8 the gain is 0, yet the volume reads back
    // as 0.8 and muted, so unmuting can return to 0.8.
    controller.setVolume(VolumeSnapshot(0.8, true), hdmi);
    EXPECT_FLOAT_EQ(measuredGain(), 0.0f);
    EXPECT_EQ(controller.readVolume(hdmi), VolumeSnapshot(0.8, true));

    controller.setVolume(VolumeSnapshot(0.8, false), hdmi);
    EXPECT_FLOAT_EQ(measuredGain(), 0.8f);
}

TEST_F(SoftwareVolumeControllerTest, AskingAboutAnotherDeviceStopsTheRunningSession) {
    struct Case {
        const char* name;
        std::function<void(TapSoftwareVolumeController&)> operation;
        std::vector<std::string> tapped;  // afterwards
    };
    // At most one session runs at a time, and a question about another device is enough to end it.
    // That holds for isAvailable, which looks like a plain query, and for the meter read that
    // throws. Only the call that sets a volume starts a session for the new device.
    const std::vector<Case> cases{
        {"availability of the speakers", [](auto& c) { (void)c.isAvailable(speakers); }, {}},
        {"volume read of another monitor", [](auto& c) { (void)c.readVolume(displayPort); }, {}},
        {"meter read of the speakers",
         [](auto& c) {
             try {
                 (void)c.readLevels(speakers);
             } catch (const KelvaneError&) {
             }
         },
         {}},
        {"volume of another monitor",
         [](auto& c) { c.setVolume(VolumeSnapshot(0.3, false), displayPort); },
         {"dp-uid"}},
        {"the same monitor", [](auto& c) { (void)c.isAvailable(hdmi); }, {"hdmi-uid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own layer and session, because most of the operations stop the
        // session they start from.
        FreshSession fresh(VolumeSnapshot(0.6, false));
        FakeAudioHardware& local = fresh.local;
        TapSoftwareVolumeController& subject = fresh.subject;
        ASSERT_EQ(local.taps().size(), 1u);
        c.operation(subject);
        // The taps are gathered before the volume read at the end of the loop. That read asks
        // about the HDMI monitor, so in the "dp-uid" case it would itself stop the session being
        // checked.
        std::vector<std::string> tapped;
        for (const auto& [id, tap] : local.taps()) tapped.push_back(tap.deviceUID);
        EXPECT_EQ(tapped, c.tapped);
        // A session owns one tap and one aggregate device, so the two counts have to agree; a
        // larger number here means an aggregate was left behind.
        EXPECT_EQ(local.aggregateDevices().size(), c.tapped.size());
        // The stopped device's volume is still remembered.
        EXPECT_EQ(subject.readVolume(hdmi), VolumeSnapshot(0.6, false));
    }
}

TEST_F(SoftwareVolumeControllerTest, NewSessionStartsAtTheRememberedVolume) {
    controller.setVolume(VolumeSnapshot(0.3, false), hdmi);
    controller.stopAll();
    EXPECT_TRUE(fake.taps().empty());
    EXPECT_TRUE(fake.aggregateDevices().empty());
    EXPECT_EQ(controller.readVolume(hdmi), VolumeSnapshot(0.3, false));

    // An equalizer change starts a session without setting a volume.
    controller.setEQProfile(EQProfile::defaultProfile(), hdmi);
    // One creation belongs to the first setVolume and one to the restart by the equalizer change.
    // The second session can only have its 0.3 from what the controller remembered.
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 2u);
    EXPECT_FLOAT_EQ(measuredGain(), 0.3f);

    // Levels are kept for each device on its own, so the HDMI monitor's 0.3 must not carry over to
    // the other monitor.
    controller.stopAll();
    controller.setEQProfile(EQProfile::defaultProfile(), displayPort);
    EXPECT_FLOAT_EQ(measuredGain(), 1.0f);  // never set: full scale
}

// Levels kept across runs: the first session of a device with a stored level plays at it
// from its first cycle; one without starts at full scale, as before levels were kept.
TEST_F(SoftwareVolumeControllerTest, TheStoredLevelHoldsFromTheFirstCycleAndEachChangeIsSaved) {
    // A store in memory. An unknown key gives nullopt, which is what makes the controller fall
    // back to full scale, and the counter shows whether a repeated level is written again.
    struct Levels final : SoftwareLevelStoring {
        std::map<std::string, VolumeSnapshot> stored;
        int saves = 0;
        std::optional<VolumeSnapshot> softwareLevel(const std::string& key) override {
            const auto found = stored.find(key);
            return found != stored.end() ? std::optional(found->second) : std::nullopt;
        }
        void saveSoftwareLevel(const VolumeSnapshot& level, const std::string& key) override {
            stored.insert_or_assign(key, level);
            ++saves;
        }
    };
    auto levels = std::make_shared<Levels>();
    // The level has to be stored under outputKey, the key the controller looks it up by.
    levels->stored.emplace(outputKey(hdmi), VolumeSnapshot(0.38, false));
    // This controller shares the fixture's fake. The fixture's own controller must stay without a
    // session in this test, or measuredGain would find two aggregate devices.
    TapSoftwareVolumeController subject(levels);
    EXPECT_EQ(subject.readVolume(hdmi), VolumeSnapshot(0.38, false));
    // The equalizer change starts the session without passing a volume, so the 0.38 measured next
    // comes from the store.
    subject.setEQProfile(EQProfile::defaultProfile(), hdmi);
    EXPECT_FLOAT_EQ(measuredGain(), 0.38f);

    subject.setVolume(VolumeSnapshot(0.44, false), hdmi);
    subject.setVolume(VolumeSnapshot(0.44, false), hdmi);  // unchanged: not saved again
    EXPECT_EQ(levels->stored.at(outputKey(hdmi)), VolumeSnapshot(0.44, false));
    EXPECT_EQ(levels->saves, 1);

    subject.stopAll();
    subject.setEQProfile(EQProfile::defaultProfile(), displayPort);
    EXPECT_FLOAT_EQ(measuredGain(), 1.0f);  // nothing stored: full scale
}

// A monitor unplugged or asleep: the layer says its session's device went.
// Whatever asks for the session next gets a new one at the remembered
// volume, never full scale; a session the layer says nothing against stays.
TEST_F(SoftwareVolumeControllerTest, ASessionWhoseDeviceWentIsMadeAgainAtTheRememberedVolume) {
    const platform::AudioPropertyAddress alive = platform::globalAddress(platform::kAudioPropertyDeviceIsAlive);
    struct Case {
        const char* name;
        std::optional<std::uint32_t> alive;  // the aggregate's answer; none: a layer that does not say
        std::function<void(TapSoftwareVolumeController&)> next;
        bool madeAgain;
    };
    // Only an answer of 0 counts as gone; an answer of 1 and no answer at all both keep the
    // session. The volume case sets the same 0.25 that is already in force, so it also shows that
    // an unchanged level does not keep a dead session from being replaced.
    const std::vector<Case> cases{
        {"equalizer change after the device went", 0u,
         [](auto& c) { c.setEQProfile(EQProfile::defaultProfile(), hdmi); }, true},
        {"volume change after the device went", 0u, [](auto& c) { c.setVolume(VolumeSnapshot(0.25, false), hdmi); },
         true},
        {"equalizer change, device still there", 1u,
         [](auto& c) { c.setEQProfile(EQProfile::defaultProfile(), hdmi); }, false},
        {"a layer that does not say", std::nullopt,
         [](auto& c) { c.setEQProfile(EQProfile::defaultProfile(), hdmi); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSession fresh(VolumeSnapshot(0.25, false));
        FakeAudioHardware& local = fresh.local;
        TapSoftwareVolumeController& subject = fresh.subject;
        ASSERT_EQ(local.aggregateDevices().size(), 1u);
        // Kept so that the aggregate found after the next call can be compared with this one.
        const platform::AudioObjectID aggregate = local.aggregateDevices().begin()->first;
        if (c.alive) {
            local.setProperty(aggregate, alive, *c.alive);
        } else {
            local.removeProperty(aggregate, alive);
        }
        // An optional without a value does not equal 0u, so the layer that does not say skips this
        // block.
        if (c.alive == 0u) {
            // Nothing is heard from a session whose device went.
            StereoBuffers input = StereoBuffers::constant(64, 0.5f, 0.5f);
            StereoBuffers output = StereoBuffers::constant(64, 0.0f, 0.0f);
            // The input is at 0.5, so the meters would rise if the session still processed it. The
            // meter read must not start a new session either: the count further down leaves room
            // only for the one c.next makes.
            local.runIOCycles(aggregate, input.list(), output.list());
            EXPECT_EQ(subject.readLevels(hdmi), SoundLevelSnapshot::zero());
        }

        c.next(subject);
        // The first session accounts for one creation, and a replacement makes it two.
        EXPECT_EQ(local.callCount(FakeAudioCall::createProcessTap), c.madeAgain ? 2u : 1u);
        const auto aggregates = local.aggregateDevices();
        ASSERT_EQ(aggregates.size(), 1u) << "the old session is gone";
        EXPECT_EQ(aggregates.begin()->first != aggregate, c.madeAgain);
        // The gain is measured by hand because measuredGain looks at the fixture's fake, while
        // this session runs on the local one. An output of 0.125 gives 0.125 / 0.5 = 0.25; a
        // session made again at full scale would give 1.
        StereoBuffers input = StereoBuffers::constant(64, 0.5f, 0.5f);
        StereoBuffers output = StereoBuffers::constant(64, -1.0f, -1.0f);
        EXPECT_EQ(local.runIOCycles(aggregates.begin()->first, input.list(), output.list()), 1u);
        EXPECT_FLOAT_EQ(output.samples().back() / 0.5f, 0.25f);
        EXPECT_EQ(subject.readVolume(hdmi), VolumeSnapshot(0.25, false));
    }
}

// A layer that numbers devices afresh when one comes back still hands over
// the same UID: the volume is remembered under that.
TEST_F(SoftwareVolumeControllerTest, TheVolumeIsRememberedUnderTheUIDNotTheID) {
    controller.setVolume(VolumeSnapshot(0.25, false), hdmi);
    controller.stopAll();
    // Only the transport and the UID are the same as before. The id and the name made from it are
    // new, so a level looked up by either would not be found and would read as full scale.
    const AudioOutputDevice renumbered = device("90", AudioTransport::hdmi, hdmi.coreAudioUID);
    EXPECT_EQ(controller.readVolume(renumbered), VolumeSnapshot(0.25, false));
    controller.setEQProfile(EQProfile::defaultProfile(), renumbered);
    EXPECT_FLOAT_EQ(measuredGain(), 0.25f);
}

TEST_F(SoftwareVolumeControllerTest, FailedCreationIsReportedAndRetried) {
    // The first tap creation fails with this error, and the later attempt goes through.
    fake.fail(FakeAudioFailure{FakeAudioCall::createProcessTap, platform::kAudioErrorNotPermitted, std::nullopt,
                               std::nullopt, 1});
    try {
        controller.setVolume(VolumeSnapshot(0.4, false), hdmi);
        ADD_FAILURE() << "no error";
    } catch (const KelvaneError& error) {
        EXPECT_EQ(error, KelvaneError::commandFailed("Sound server process tap creation failed: Access denied."));
    }
    // The 0.4 is not remembered, because its session never came to run; the device still reads as
    // one that was never set.
    EXPECT_EQ(controller.readVolume(hdmi), VolumeSnapshot::fullScale());

    controller.setVolume(VolumeSnapshot(0.4, false), hdmi);
    // The failed attempt is counted too, so two calls mean one failure and one success. The
    // earlier error does not block a new try.
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 2u);
    EXPECT_FLOAT_EQ(measuredGain(), 0.4f);
}

TEST_F(SoftwareVolumeControllerTest, ProfileAndMetersReachTheSession) {
    // At full volume the session's own gain is 1, which leaves the preamp as the only thing that
    // changes the signal.
    controller.setVolume(VolumeSnapshot(1.0, false), hdmi);
    // Flat bands with a -6 dB preamp: the equalizer path scales by the preamp alone.
    controller.setEQProfile(EQProfile(true, EQPresetName::flat, std::nullopt, -6.0), hdmi);
    // -6 dB is 10^(-6/20), about 0.501.
    EXPECT_NEAR(measuredGain(), std::pow(10.0, -6.0 / 20.0), 1e-4);

    // The meters show the cycle that measuredGain just ran, so this read has to follow it. They
    // measure after the equalizer: 0.5 times 0.501 gives about 0.251, where the bare input would
    // give 0.5.
    const SoundLevelSnapshot levels = controller.readLevels(hdmi);
    EXPECT_NEAR(levels.levelL, 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-4);
    EXPECT_NEAR(levels.levelR, levels.levelL, 1e-9);
    EXPECT_GT(levels.peakL, 0.0);
    EXPECT_FALSE(levels.clipping);
}

TEST_F(SoftwareVolumeControllerTest, DestroyingTheControllerStopsItsSessions) {
    {
        // The inner block ends this controller's life while the fake stays, so the checks after it
        // see what the destructor left behind.
        TapSoftwareVolumeController scoped;
        scoped.setVolume(VolumeSnapshot(0.5, false), displayPort);
        EXPECT_EQ(fake.taps().size(), 1u);
    }
    EXPECT_TRUE(fake.taps().empty());
    EXPECT_TRUE(fake.aggregateDevices().empty());
}

// With the sound server's table the level is the tap sink's volume, the one
// the desktop shows: read from the table, written there, and the pipeline
// itself at unity. A session starts at the device sink's volume, a lower kept
// level written to the device first.
TEST_F(SoftwareVolumeControllerTest, WithTheServerTheLevelIsTheTapSinksVolume) {
    // Declared before the controller, which is given a pointer to it, so that the server is
    // destroyed later.
    platform::FakeSoundServer server;
    // Adding a sink under a name that is already there sets its new state; that is how the test
    // plays a change made on the server's side.
    const auto sinkAt = [](std::string name, float volume, bool muted) {
        platform::SoundServerSink sink;
        sink.name = std::move(name);
        sink.volume = volume;
        sink.muted = muted;
        return sink;
    };
    server.addSink(sinkAt(*hdmi.coreAudioUID, 0.4f, false));
    TapSoftwareVolumeController subject(nullptr, &server);
    // The comparison has a tolerance because the sink holds a float, and 0.4f as a double is not
    // exactly 0.4.
    EXPECT_NEAR(subject.readVolume(hdmi).level, 0.4, 1e-6) << "before its session: the level it will start at";
    EXPECT_TRUE(fake.taps().empty());

    subject.setEQProfile(EQProfile::defaultProfile(), hdmi);
    // If the pipeline scaled as well, the level would count twice: 0.4 times 0.4 would leave 0.16.
    EXPECT_FLOAT_EQ(measuredGain(), 1.0f) << "the server carries the level";
    EXPECT_TRUE(server.writes().empty()) << "the device's own volume is the level: nothing to write";
    ASSERT_EQ(fake.taps().size(), 1u);
    // The tap's id is known only once the session runs, so its sink can be named and added only
    // now. The controller finds the sink by this name.
    const std::string tap = "FakeTap-" + std::to_string(fake.taps().begin()->first);
    server.addSink(sinkAt(tap, 0.4f, false));  // the tap sink, made at the device's volume

    // The desktop's slider moves the tap sink: that is the level.
    server.addSink(sinkAt(tap, 0.3f, false));
    EXPECT_NEAR(subject.readVolume(hdmi).level, 0.3, 1e-6);

    using Write = platform::FakeSoundServer::Write;
    // The cases build on each other, each starting from the level the one before it left. A write
    // names a sink and then a volume or a mute, with nullopt for the part it leaves alone. Muting
    // comes before a level change, so the new level is not heard. Going from muted 0.5 to unmuted
    // 0.5 writes only the mute.
    const struct {
        const char* label;
        VolumeSnapshot volume;
        std::vector<Write> writes;
    } cases[] = {
        {"a new level: one write", VolumeSnapshot(0.6, false), {{tap, 0.6f, std::nullopt}}},
        {"muted at a new level: the mute first",
         VolumeSnapshot(0.5, true),
         {{tap, std::nullopt, true}, {tap, 0.5f, std::nullopt}}},
        {"unmuted: the mute last, the level unchanged", VolumeSnapshot(0.5, false), {{tap, std::nullopt, false}}},
        {"the same again: nothing", VolumeSnapshot(0.5, false), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case is compared with its own writes alone.
        server.clearWrites();
        subject.setVolume(c.volume, hdmi);
        EXPECT_EQ(server.writes(), c.writes);
        const VolumeSnapshot read = subject.readVolume(hdmi);
        EXPECT_NEAR(read.level, c.volume.level, 1e-6);
        EXPECT_EQ(read.isMuted, c.volume.isMuted);
    }
    EXPECT_FLOAT_EQ(measuredGain(), 1.0f);
}

TEST_F(SoftwareVolumeControllerTest, WithTheServerALowerKeptLevelGoesOntoTheDeviceBeforeTheTap) {
    platform::FakeSoundServer server;
    platform::SoundServerSink device;
    device.name = *hdmi.coreAudioUID;
    // Above the 0.25 set later, so that the kept level is the lower of the two when the second
    // session starts.
    device.volume = 0.8f;
    server.addSink(device);
    TapSoftwareVolumeController subject(nullptr, &server);
    subject.setEQProfile(EQProfile::defaultProfile(), hdmi);
    ASSERT_EQ(fake.taps().size(), 1u);
    // The tap's sink starts as a copy of the device's, at 0.8, with only the name changed.
    platform::SoundServerSink tap = device;
    tap.name = "FakeTap-" + std::to_string(fake.taps().begin()->first);
    server.addSink(tap);
    subject.setVolume(VolumeSnapshot(0.25, false), hdmi);  // kept for the run
    subject.stopAll();  // the device is left at 0.8 here: this fake server has no audio layer behind it
    // Drops the first session's writes, so that front() below is the first write of the second
    // session.
    server.clearWrites();

    subject.setEQProfile(EQProfile::defaultProfile(), hdmi);
    // An assertion that ends the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(server.writes().empty());
    // The kept 0.25 is below the device's 0.8, so the first write lowers the device's own sink and
    // leaves its mute untouched.
    EXPECT_EQ(server.writes().front(), (platform::FakeSoundServer::Write{device.name, 0.25f, std::nullopt}));
    EXPECT_EQ(fake.callCount(FakeAudioCall::createProcessTap), 2u);
}

TEST(SoftwareVolumeSessionGainTest, IsTheClampedLevelOrZeroWhenMuted) {
    VolumeSnapshot nonFinite;
    nonFinite.level = std::nan("");
    VolumeSnapshot above;
    above.level = 1.5;
    // Mute wins over any level, so full volume muted gives 0. A level of 1.5 is cut to 1. NaN
    // gives silence; it needs care because comparisons with NaN are false, so a plain clamp would
    // let it through.
    const std::vector<std::pair<VolumeSnapshot, float>> cases{
        {VolumeSnapshot(0.5, false), 0.5f},
        {VolumeSnapshot(0.8, true), 0.0f},
        {VolumeSnapshot(1.0, true), 0.0f},
        {VolumeSnapshot(0.0, false), 0.0f},
        {nonFinite, 0.0f},
        {above, 1.0f},
    };
    for (const auto& [volume, gain] : cases) {
        SCOPED_TRACE(volume.level);
        EXPECT_EQ(TapSoftwareVolumeSession::gain(volume), gain);
    }
}

TEST(SoftwareVolumeSessionProfileTest, SendsAtMostFiveBandsAndFillsTheRestFromTheDefaults) {
    // Numbers the bands from 0 in the order given and leaves their labels empty.
    auto bands = [](std::vector<std::pair<double, double>> frequencyAndGain) {
        std::vector<EQBand> out;
        std::int64_t id = 0;
        for (const auto& [frequency, gain] : frequencyAndGain) out.emplace_back(id++, frequency, "", gain);
        return out;
    };
    struct Case {
        const char* name;
        std::vector<EQBand> bands;
        std::uint32_t bandCount;
        std::vector<KVSoftwareEQBand> expected;
    };
    // Free places are filled by position, not by the nearest frequency: three bands take the first
    // three places, and the fourth and fifth keep the defaults 4000 and 12000 at 0 dB. Of seven
    // bands the first five are sent and 960 and 1920 are left out.
    const std::vector<Case> cases{
        {"three bands",
         bands({{100, 3}, {500, -2}, {2000, 6}}),
         3,
         {{100, 3}, {500, -2}, {2000, 6}, {4000, 0}, {12000, 0}}},
        {"seven bands",
         bands({{30, 1}, {60, 2}, {120, 3}, {240, 4}, {480, 5}, {960, 6}, {1920, 7}}),
         5,
         {{30, 1}, {60, 2}, {120, 3}, {240, 4}, {480, 5}}},
        {"no bands", {}, 0, {{60, 0}, {250, 0}, {1000, 0}, {4000, 0}, {12000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EQProfile profile;
        profile.enabled = true;
        profile.preampDB = -3.5;
        profile.bands = c.bands;
        const KVSoftwareEQProfile native = TapSoftwareVolumeSession::nativeProfile(profile);
        EXPECT_TRUE(native.enabled);
        EXPECT_EQ(native.preampDB, -3.5f);
        // The count covers only the profile's own bands, so the filled places are not part of it.
        EXPECT_EQ(native.bandCount, c.bandCount);
        EXPECT_EQ(std::vector<KVSoftwareEQBand>(native.bands, native.bands + 5), c.expected);
    }

    // Beyond the native range it is passed on as it is: the native side clamps.
    EQProfile loud;
    loud.preampDB = 20.0;
    loud.bands = bands({{1000, 0}});
    // Set on the finished band, so that 30 is the value nativeProfile gets to see.
    loud.bands[0].gainDB = 30.0;
    const KVSoftwareEQProfile native = TapSoftwareVolumeSession::nativeProfile(loud);
    // A profile is off unless it is switched on, and its preamp and bands are converted all the
    // same.
    EXPECT_FALSE(native.enabled);
    EXPECT_EQ(native.preampDB, 20.0f);
    EXPECT_EQ(native.bands[0], (KVSoftwareEQBand{1000, 30}));
}

}  // namespace
}  // namespace kelvane::testing
