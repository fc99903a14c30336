/*
 * Exercises the in-memory audio layer that stands in for real devices. Properties are stored per
 * object and address, and reads, writes and creations go through calls that can be scripted to
 * fail and are logged. Taps and aggregate devices made through it become objects with properties
 * of their own. IO callbacks follow a fixed life: register on a device, start, run cycles, stop,
 * destroy. Each test builds its own fake, so no state passes between tests.
 */
#include "platform/fake/FakeAudioHardware.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/AudioTransportType.h"

namespace kelvane::platform {
namespace {

const AudioPropertyAddress volume0{kAudioPropertyVolumeScalar, kAudioScopeOutput, 0};
const AudioPropertyAddress nameAddress = globalAddress(kAudioPropertyName);

TEST(FakeAudioHardware, PropertiesReadWriteAndReportPresence) {
    FakeAudioHardware fake;
    fake.addDevice(73, "Studio Display", "display-uid", kAudioTransportHDMI);
    fake.setProperty(73, volume0, 0.5f, /*settable=*/true);

    std::string name;
    EXPECT_EQ(readProperty(fake, 73, nameAddress, &name), kAudioNoError);
    EXPECT_EQ(name, "Studio Display");
    std::uint32_t transport = 0;
    EXPECT_EQ(readProperty(fake, 73, globalAddress(kAudioPropertyTransportType), &transport), kAudioNoError);
    EXPECT_EQ(transport, kAudioTransportHDMI);

    EXPECT_TRUE(fake.hasProperty(73, volume0));
    // Presence goes by the full address: element 1 is absent although element 0 of the same
    // property and scope was set.
    EXPECT_FALSE(fake.hasProperty(73, AudioPropertyAddress{kAudioPropertyVolumeScalar, kAudioScopeOutput, 1}));
    bool settable = false;
    EXPECT_EQ(fake.isPropertySettable(73, volume0, &settable), kAudioNoError);
    EXPECT_TRUE(settable);
    EXPECT_EQ(fake.setPropertyData(73, volume0, 0.25f), kAudioNoError);
    // The comparison covers the kind as well as the number, so a value stored as another type
    // would fail here.
    EXPECT_EQ(fake.property(73, volume0), AudioPropertyValue(0.25f));
}

TEST(FakeAudioHardware, RefusesWhatARealLayerRefuses) {
    FakeAudioHardware fake;
    fake.addDevice(73, "Monitor", "uid", kAudioTransportHDMI);
    fake.setProperty(73, volume0, 0.5f, /*settable=*/true);
    AudioPropertyValue value;
    bool settable = false;
    std::uint32_t transport = 0;
    struct Case {
        const char* name;
        AudioStatus status;
        AudioStatus expected;
    };
    // The calls run while this array is being filled, from top to bottom, and the loop below only
    // compares the statuses they left. A case that changes the fake would therefore affect those
    // listed after it.
    const Case cases[] = {
        {"unknown object", fake.getPropertyData(99, nameAddress, nullptr, &value), kAudioErrorBadObject},
        {"unknown property", fake.getPropertyData(73, globalAddress(kAudioPropertyMute), nullptr, &value),
         kAudioErrorUnknownProperty},
        {"settable of unknown property", fake.isPropertySettable(73, globalAddress(kAudioPropertyMute), &settable),
         kAudioErrorUnknownProperty},
        {"write of a read-only property", fake.setPropertyData(73, nameAddress, std::string("x")),
         kAudioErrorIllegalOperation},
        {"write of the wrong kind", fake.setPropertyData(73, volume0, std::uint32_t{1}), kAudioErrorBadPropertySize},
        {"typed read of the wrong kind", readProperty(fake, 73, nameAddress, &transport), kAudioErrorBadPropertySize},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
    // The write of the wrong kind was refused as a whole: the volume keeps the value set at the
    // start.
    EXPECT_EQ(fake.property(73, volume0), AudioPropertyValue(0.5f));
}

TEST(FakeAudioHardware, QualifiedReadsAnswerPerQualifier) {
    FakeAudioHardware fake;
    const AudioPropertyAddress translate = globalAddress(kAudioPropertyTranslatePIDToProcessObject);
    // The plain property is the answer for qualifiers without an entry of their own: 4242 has one
    // and yields 77, while 1 falls back to 0. object starts at 1, a value neither read returns, so
    // both reads must really write it.
    fake.setProperty(kAudioObjectSystemObject, translate, std::uint32_t{0});
    fake.setQualifiedProperty(kAudioObjectSystemObject, translate, std::uint32_t{4242}, std::uint32_t{77});
    std::uint32_t object = 1;
    const AudioPropertyValue ours = std::uint32_t{4242};
    const AudioPropertyValue other = std::uint32_t{1};
    EXPECT_EQ(readProperty(fake, kAudioObjectSystemObject, translate, &object, &ours), kAudioNoError);
    EXPECT_EQ(object, 77u);
    EXPECT_EQ(readProperty(fake, kAudioObjectSystemObject, translate, &object, &other), kAudioNoError);
    EXPECT_EQ(object, 0u);
}

TEST(FakeAudioHardware, ScriptedFailuresMatchCallObjectAndAddress) {
    FakeAudioHardware fake;
    fake.addDevice(73, "Monitor", "uid", kAudioTransportHDMI);
    fake.addDevice(74, "Speakers", "uid2", kAudioTransportBuiltIn);
    // The last argument limits the failure to two matching calls. The reads of device 74 and of
    // the UID neither fail nor use up that count, so both name reads of 73 fail with -50 and the
    // third succeeds.
    fake.failProperty(FakeAudioCall::getPropertyData, 73, nameAddress, -50, 2);
    std::string name;
    EXPECT_EQ(readProperty(fake, 74, nameAddress, &name), kAudioNoError);
    EXPECT_EQ(readProperty(fake, 73, globalAddress(kAudioPropertyDeviceUID), &name), kAudioNoError);
    EXPECT_EQ(readProperty(fake, 73, nameAddress, &name), -50);
    EXPECT_EQ(readProperty(fake, 73, nameAddress, &name), -50);
    EXPECT_EQ(readProperty(fake, 73, nameAddress, &name), kAudioNoError);

    // Status 0: a success that yields nothing.
    fake.failProperty(FakeAudioCall::getPropertyData, std::nullopt, nameAddress, kAudioNoError);
    // Starts with a number so that the empty result can only come from the call itself.
    AudioPropertyValue value = std::uint32_t{5};
    EXPECT_EQ(fake.getPropertyData(73, nameAddress, nullptr, &value), kAudioNoError);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
    // hasProperty returns a bool and has no way to pass on a status, so a scripted failure shows
    // up as false even for a property that exists. Clearing the failures brings the true answer
    // back.
    fake.fail(FakeAudioCall::hasProperty, kAudioErrorUnspecified);
    EXPECT_FALSE(fake.hasProperty(73, nameAddress));
    fake.clearFailures();
    EXPECT_TRUE(fake.hasProperty(73, nameAddress));
}

TEST(FakeAudioHardware, TapsAndAggregateDevicesBecomeObjects) {
    FakeAudioHardware fake;
    TapDescription description;
    description.deviceUID = "display-uid";
    description.name = "Kelvane Software Volume";
    description.muteBehavior = TapMuteBehavior::mutedWhenTapped;
    // Has to be read before the creation, which uses up this ID.
    const AudioObjectID expectedTap = fake.nextObjectID();
    AudioObjectID tap = 0;
    ASSERT_EQ(fake.createProcessTap(description, &tap), kAudioNoError);
    EXPECT_EQ(tap, expectedTap);
    EXPECT_EQ(fake.taps().at(tap), description);
    std::string uid;
    EXPECT_EQ(readProperty(fake, tap, globalAddress(kAudioPropertyTapUID), &uid), kAudioNoError);
    EXPECT_EQ(uid, "FakeTap-" + std::to_string(tap));
    AudioStreamDescription format;
    EXPECT_EQ(readProperty(fake, tap, globalAddress(kAudioPropertyTapFormat), &format), kAudioNoError);
    EXPECT_EQ(format, fakeFloat32StereoFormat());

    AggregateDeviceDescription aggregate{{"name", "Kelvane Software Volume"}, {"uid", "app.kelvane.software.X"}};
    AudioObjectID device = 0;
    ASSERT_EQ(fake.createAggregateDevice(aggregate, &device), kAudioNoError);
    EXPECT_EQ(fake.aggregateDevices().at(device), aggregate);
    // The "uid" entry of the description becomes the UID property of the new device, so it can be
    // looked up like that of any added device.
    EXPECT_EQ(fake.property(device, globalAddress(kAudioPropertyDeviceUID)),
              AudioPropertyValue(std::string("app.kelvane.software.X")));

    EXPECT_EQ(fake.destroyAggregateDevice(device), kAudioNoError);
    EXPECT_EQ(fake.destroyProcessTap(tap), kAudioNoError);
    EXPECT_TRUE(fake.taps().empty());
    EXPECT_FALSE(fake.hasObject(tap));
    // The ID is dead after the first destroy, so a second one is refused, as is the ID 0 that no
    // object has. The last description is kept apart from the live taps and outlives them.
    EXPECT_EQ(fake.destroyProcessTap(tap), kAudioErrorBadObject);
    EXPECT_EQ(fake.destroyAggregateDevice(0), kAudioErrorBadObject);
    EXPECT_EQ(fake.lastTapDescription(), description);
}

// Overrides have to be set before the tap is created, since they are applied to new taps. The
// planar format replaces the stereo default, and monostate leaves the UID without a value, which
// is how a tap that reports no UID can be simulated.
TEST(FakeAudioHardware, NewTapPropertiesOverrideTheDefaults) {
    FakeAudioHardware fake;
    AudioStreamDescription planar = fakeFloat32StereoFormat();
    planar.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    fake.setNewTapProperty(globalAddress(kAudioPropertyTapFormat), planar);
    fake.setNewTapProperty(globalAddress(kAudioPropertyTapUID), std::monostate{});
    AudioObjectID tap = 0;
    ASSERT_EQ(fake.createProcessTap({}, &tap), kAudioNoError);
    EXPECT_EQ(fake.property(tap, globalAddress(kAudioPropertyTapFormat)), AudioPropertyValue(planar));
    EXPECT_EQ(fake.property(tap, globalAddress(kAudioPropertyTapUID)), AudioPropertyValue());
}

TEST(FakeAudioHardware, LogsEveryCallInOrder) {
    FakeAudioHardware fake;
    AudioObjectID tap = 0;
    fake.createProcessTap({}, &tap);
    fake.fail(FakeAudioCall::createAggregateDevice, -1);
    AudioObjectID device = 0;
    fake.createAggregateDevice({}, &device);
    fake.destroyProcessTap(tap);
    // The aggregate creation was scripted to fail with -1 and is still logged in its place, so a
    // test can check the order of attempts as well as of successes.
    EXPECT_EQ(fake.callSequence(),
              (std::vector<FakeAudioCall>{FakeAudioCall::createProcessTap, FakeAudioCall::createAggregateDevice,
                                          FakeAudioCall::destroyProcessTap}));
    const std::vector<FakeAudioCallRecord> calls = fake.calls();
    // A successful creation is logged with the ID it handed out; the failed one below has object
    // 0, an empty address and the scripted status.
    EXPECT_EQ(calls[0].object, tap);
    EXPECT_EQ(calls[1], (FakeAudioCallRecord{FakeAudioCall::createAggregateDevice, 0, {}, -1}));
    EXPECT_EQ(device, 0u);
    EXPECT_EQ(fake.callCount(FakeAudioCall::destroyProcessTap), 1u);
    fake.clearCalls();
    EXPECT_TRUE(fake.calls().empty());
}

// Client data for an IO callback that doubles one sample, counts its runs and notes whether it ran
// on the test's thread. testThread has to be set before the device starts. Left at its default it
// matches no running thread, so onTestThread then stays false. The counters are atomic because the
// test reads them while callbacks may be running.
struct CallbackProbe {
    std::atomic<int> calls{0};
    std::atomic<bool> onTestThread{false};
    std::thread::id testThread;
    float seen = 0.0f;

    static AudioStatus proc(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input, const AudioTimeStamp*,
                            AudioBufferList* output, const AudioTimeStamp*, void* clientData) {
        auto* probe = static_cast<CallbackProbe*>(clientData);
        if (std::this_thread::get_id() == probe->testThread) probe->onTestThread = true;
        const float* in = static_cast<const float*>(input->mBuffers[0].mData);
        float* out = static_cast<float*>(output->mBuffers[0].mData);
        out[0] = in[0] * 2.0f;
        probe->seen = in[0];
        // Comes last, so a thread that sees the new count also sees the output written before it.
        probe->calls.fetch_add(1);
        return 0;
    }
};

// One input and one output sample wrapped in buffer lists. The lists point at members of the same
// object, so a copy would still refer to the original's samples; keep it in place and alive while
// IO runs.
struct OneSampleBuffers {
    float in = 0.25f;
    float out = 0.0f;
    AudioBuffer inBuffer{1, 4, &in};
    AudioBuffer outBuffer{1, 4, &out};
    AudioBufferList input{1, &inBuffer};
    AudioBufferList output{1, &outBuffer};
};

TEST(FakeAudioHardware, RunsStartedCallbacksOnItsOwnIOThread) {
    FakeAudioHardware fake;
    AudioObjectID device = 0;
    ASSERT_EQ(fake.createAggregateDevice({}, &device), kAudioNoError);
    CallbackProbe probe;
    probe.testThread = std::this_thread::get_id();
    AudioDeviceIOProcID procID = nullptr;
    ASSERT_EQ(fake.createIOProcID(device, &CallbackProbe::proc, &probe, &procID), kAudioNoError);
    ASSERT_NE(procID, nullptr);
    OneSampleBuffers buffers;

    // Registering alone runs nothing: the return value counts the callbacks that ran, 0 before the
    // start and 3 after it.
    EXPECT_EQ(fake.runIOCycles(device, buffers.input, buffers.output, 3), 0u) << "not started";
    ASSERT_EQ(fake.startDevice(device, procID), kAudioNoError);
    EXPECT_TRUE(fake.isRunning(device));
    EXPECT_EQ(fake.runIOCycles(device, buffers.input, buffers.output, 3), 3u);
    EXPECT_EQ(probe.calls.load(), 3);
    // The callback's 0.25 * 2 arrived in the caller's own buffer.
    EXPECT_EQ(buffers.out, 0.5f);
    EXPECT_FALSE(probe.onTestThread.load());

    ASSERT_EQ(fake.stopDevice(device, procID), kAudioNoError);
    EXPECT_EQ(fake.runIOCycles(device, buffers.input, buffers.output, 2), 0u);
    EXPECT_EQ(fake.destroyIOProcID(device, procID), kAudioNoError);
    EXPECT_EQ(fake.ioProcCount(device), 0u);
    // The ID went away with destroyIOProcID, so it can no longer start the device.
    EXPECT_EQ(fake.startDevice(device, procID), kAudioErrorBadObject);
}

TEST(FakeAudioHardware, NoCallbackRunsOnceStopHasReturned) {
    FakeAudioHardware fake;
    AudioObjectID device = 0;
    fake.createAggregateDevice({}, &device);
    CallbackProbe probe;
    AudioDeviceIOProcID procID = nullptr;
    fake.createIOProcID(device, &CallbackProbe::proc, &probe, &procID);
    fake.startDevice(device, procID);
    OneSampleBuffers buffers;
    fake.startContinuousIO(device, buffers.input, buffers.output);
    while (probe.calls.load() < 100) std::this_thread::yield();
    fake.stopDevice(device, procID);
    // Read only after stopDevice has returned. If a callback could still be in flight then, the
    // count would grow during the sleep and the comparison would fail. Continuous IO stays on
    // meanwhile, so the stop alone keeps the callback silent.
    const int afterStop = probe.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(probe.calls.load(), afterStop);
    // buffers and probe are declared after fake and so are destroyed before it; IO that uses them
    // has to end while they still exist.
    fake.stopContinuousIO();
    EXPECT_GE(fake.ioCallbacksRun(), 100u);
}

TEST(FakeAudioHardware, IOCallbackRegistrationChecksItsArguments) {
    FakeAudioHardware fake;
    AudioDeviceIOProcID procID = nullptr;
    CallbackProbe probe;
    EXPECT_EQ(fake.createIOProcID(0, &CallbackProbe::proc, &probe, &procID), kAudioErrorBadObject);
    EXPECT_EQ(fake.createIOProcID(555, &CallbackProbe::proc, &probe, &procID), kAudioErrorBadObject);
    AudioObjectID device = 0;
    fake.createAggregateDevice({}, &device);
    EXPECT_EQ(fake.createIOProcID(device, nullptr, &probe, &procID), kAudioErrorIllegalOperation);
    fake.failOn(FakeAudioCall::createIOProcID, device, kAudioNoError, 1);
    // A non-null start value shows that the call clears the ID. This is the case of a layer that
    // reports success but hands out no callback, which callers must detect by checking the ID and
    // not the status alone.
    procID = reinterpret_cast<AudioDeviceIOProcID>(std::uintptr_t{1});
    EXPECT_EQ(fake.createIOProcID(device, &CallbackProbe::proc, &probe, &procID), kAudioNoError);
    EXPECT_EQ(procID, nullptr) << "scripted success without a registration";
    EXPECT_EQ(fake.stopDevice(device, nullptr), kAudioErrorBadObject);
}

}  // namespace
}  // namespace kelvane::platform
