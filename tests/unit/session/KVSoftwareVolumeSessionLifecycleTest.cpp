/*
 * Exercises creating and destroying a software volume session against a fake audio layer that logs
 * calls and can be scripted to fail. Creation looks up the own process, makes a tap, reads its UID
 * and format, makes an aggregate device around it, registers an IO callback and starts it;
 * destruction undoes this in reverse. The tests compare the fake's log, its remaining objects and
 * the message buffer with what each step should leave. A second fixture begins with a session
 * already running and pushes audio through it, to check the gain and how long the session record
 * lives.
 */
#include "native/KVSoftwareVolumeSessionLifecycle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <optional>
#include <thread>
#include <vector>

#include "fixtures/ScopedAudioHardware.h"
#include "native/KVRandomUUID.h"
#include "native/KVSoftwareVolumeIOProc.h"
#include "platform/AudioTransportType.h"
#include "platform/fake/FakeAudioHardware.h"
#include "unit/session/StereoBuffers.h"

namespace kelvane::testing {
namespace {

using platform::AudioObjectID;
using platform::AudioPropertyValue;
using platform::AudioStatus;
using platform::DescriptionValue;
using platform::FakeAudioCall;
using platform::FakeAudioCallRecord;
using platform::FakeAudioFailure;
using platform::FakeAudioHardware;
using platform::globalAddress;

constexpr AudioObjectID hdmiDevice = 73;
constexpr const char* hdmiUID = "hdmi-monitor-uid";
// Version 4 form: the third group starts with 4 and the fourth with 8, 9, A or B. Lower-case
// digits do not match.
const std::regex uuidForm("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

// Several steps of creation read properties through the same call, so the address is what singles
// out one of them, such as the tap UID read as against the tap format read.
FakeAudioFailure failing(FakeAudioCall call, AudioStatus status,
                         std::optional<platform::AudioPropertyAddress> address = std::nullopt) {
    FakeAudioFailure failure;
    failure.call = call;
    failure.status = status;
    failure.address = address;
    return failure;
}

// A successful call of the log naming object.
FakeAudioCallRecord released(FakeAudioCall call, AudioObjectID object) {
    // Fields not set here stay zero, as in a logged call that succeeded, because whole records are
    // compared.
    FakeAudioCallRecord record{};
    record.call = call;
    record.object = object;
    return record;
}

// What the failing layer in these tests says about its refusal.
constexpr const char* refusalText = "Operation refused by the server";

// The message for an operation that failed with the refusal (or with status 0,
// a success that gave nothing back).
std::string statusMessage(const std::string& operation, AudioStatus status) {
    // For example, status 0 with "Sound server IO callback creation" gives "Sound server IO
    // callback creation failed: No result was returned." A nonzero status yields the refusal text
    // only if the test has registered that text for it with the fake.
    return operation + " failed: " + (status != 0 ? refusalText : "No result was returned") + ".";
}

std::string tapCreationMessage(AudioStatus status) {
    return statusMessage("Sound server process tap creation", status);
}

// The calls that stop or release something, in order.
std::vector<FakeAudioCallRecord> releases(const FakeAudioHardware& fake) {
    // Reads, creations and starts are dropped, so a test can compare the teardown alone without
    // listing how far the setup got.
    std::vector<FakeAudioCallRecord> out;
    for (const auto& record : fake.calls()) {
        switch (record.call) {
        case FakeAudioCall::stopDevice:
        case FakeAudioCall::destroyIOProcID:
        case FakeAudioCall::destroyAggregateDevice:
        case FakeAudioCall::destroyProcessTap:
            out.push_back(record);
            break;
        default:
            break;
        }
    }
    return out;
}

// Installs a fresh fake for each test and gives it one HDMI monitor. Sessions find that monitor by
// its UID, not by its object ID.
class SessionLifecycleTest : public ::testing::Test {
protected:
    SessionLifecycleTest() : installed(fake) {
        fake.addDevice(hdmiDevice, "Monitor", hdmiUID, platform::kAudioTransportHDMI);
    }

    // The IDs creation will give the tap and the aggregate device.
    AudioObjectID nextTap() const { return firstID; }
    // The tap is made first and the aggregate device right after it, so they take consecutive IDs.
    // Both predictions describe the first session a test creates on this fake; later sessions get
    // other IDs.
    AudioObjectID nextAggregate() const { return firstID + 1; }

    // The callback count is asked for the first session's aggregate ID, while the tap and
    // aggregate lists cover the whole fake.
    void expectNothingLeft() const {
        EXPECT_TRUE(fake.taps().empty());
        EXPECT_TRUE(fake.aggregateDevices().empty());
        EXPECT_EQ(fake.ioProcCount(nextAggregate()), 0u);
    }

    // Declaration order matters from here on. The fake must exist before it is installed and must
    // outlive the installation, and firstID has to be read from it before a session takes any ID.
    FakeAudioHardware fake;
    test::ScopedAudioHardware installed;
    const AudioObjectID firstID = fake.nextObjectID();
    // Zeroed, so it reads as an empty string even when creation writes nothing to it.
    char message[512] = {};
};

TEST_F(SessionLifecycleTest, RunningSessionIsBuiltFromTheTapAndAggregateDescriptions) {
    // The lookup is qualified by a process ID. Answering 42 for our own PID should make 42 the one
    // excluded process in the tap description below.
    fake.setQualifiedProperty(platform::kAudioObjectSystemObject,
                              globalAddress(platform::kAudioPropertyTranslatePIDToProcessObject),
                              static_cast<std::uint32_t>(getpid()), std::uint32_t{42});
    KVSoftwareVolumeSession* session = nullptr;
    ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 0.25f, &session, message, sizeof message));
    ASSERT_NE(session, nullptr);
    EXPECT_STREQ(message, "");

    // The first read is the process lookup, the next two are the tap's UID and format. Both must
    // follow the tap's creation, and the UID must be known before the aggregate device is made,
    // since its description names the tap by UID.
    EXPECT_EQ(fake.callSequence(),
              (std::vector<FakeAudioCall>{FakeAudioCall::getPropertyData, FakeAudioCall::createProcessTap,
                                          FakeAudioCall::getPropertyData, FakeAudioCall::getPropertyData,
                                          FakeAudioCall::createAggregateDevice, FakeAudioCall::createIOProcID,
                                          FakeAudioCall::startDevice}));
    EXPECT_EQ(fake.calls()[0].object, platform::kAudioObjectSystemObject);
    EXPECT_EQ(fake.calls()[2].address, globalAddress(platform::kAudioPropertyTapUID));
    EXPECT_EQ(fake.calls()[3].address, globalAddress(platform::kAudioPropertyTapFormat));

    platform::TapDescription tap;
    tap.excludedProcesses = {42};
    tap.deviceUID = hdmiUID;
    tap.stream = 0;
    tap.name = "Kelvane Software Volume";
    tap.isPrivate = true;
    tap.muteBehavior = platform::TapMuteBehavior::mutedWhenTapped;
    tap.mixdown = false;
    tap.mono = false;
    EXPECT_EQ(fake.lastTapDescription(), tap);

    const auto aggregate = fake.lastAggregateDeviceDescription();
    ASSERT_TRUE(aggregate.has_value());
    // Wrapping the map in a value gives access to find, which returns null for a missing key;
    // hence the two null checks before the text is used.
    const DescriptionValue whole(*aggregate);
    const DescriptionValue* uidValue = whole.find("uid");
    ASSERT_NE(uidValue, nullptr);
    const std::string* uidText = uidValue->text();
    ASSERT_NE(uidText, nullptr);
    const std::string uid = *uidText;
    // The part after the prefix is random, so only its form can be checked. The actual UID is then
    // put into the expected description, which lets the rest be compared as a whole.
    const std::string prefix = "app.kelvane.software.";
    ASSERT_EQ(uid.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(std::regex_match(uid.substr(prefix.size()), uuidForm)) << uid;
    // Equality covers the complete description, so an added or missing key fails as well. The
    // monitor serves as the sole subdevice, the master and the clock, and the tap is listed with
    // drift set.
    const platform::AggregateDeviceDescription expected{
        {"name", "Kelvane Software Volume"},
        {"uid", uid},
        {"private", true},
        {"stacked", false},
        {"subdevices", DescriptionValue::List{DescriptionValue::Map{{"uid", hdmiUID}}}},
        {"master", hdmiUID},
        {"clock", hdmiUID},
        {"taps", DescriptionValue::List{DescriptionValue::Map{{"uid", "FakeTap-" + std::to_string(nextTap())},
                                                              {"drift", true}}}},
        {"tapautostart", true},
    };
    EXPECT_EQ(*aggregate, expected);

    EXPECT_EQ(session->tapID, nextTap());
    EXPECT_EQ(session->aggregateDeviceID, nextAggregate());
    EXPECT_NE(session->ioProcID, nullptr);
    EXPECT_TRUE(fake.isRunning(nextAggregate()));
    EXPECT_FLOAT_EQ(session->gain.load(), 0.25f);
    EXPECT_EQ(session->sampleFormat, KVSampleFormat::float32);
    EXPECT_EQ(session->sampleRate, 48000.0);
    EXPECT_EQ(session->channelCount, 2u);
    EXPECT_FALSE(session->nonInterleaved);

    KVSoftwareVolumeSessionDestroy(session);
}

TEST_F(SessionLifecycleTest, OwnProcessIsExcludedOnlyWhenTheLayerNamesIt) {
    struct Case {
        const char* name;
        bool script;
        AudioPropertyValue object;  // what the lookup for our process ID answers
        AudioStatus status;         // scripted status of the lookup
        std::vector<AudioObjectID> excluded;
    };
    // A process object that cannot be determined is not an error: creation must still succeed,
    // with an empty exclusion list. Object 0 counts as not found, so it must not end up in the
    // list.
    const std::vector<Case> cases{
        {"found", true, std::uint32_t{42}, 0, {42}},
        {"object 0", true, std::uint32_t{0}, 0, {}},
        {"lookup fails", true, std::uint32_t{42}, platform::kAudioErrorUnknownProperty, {}},
        {"not known for our process", false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case keeps scripted answers and failures from leaking into the next.
        // The session is destroyed at the end of the loop body, while this fake is still
        // installed.
        FakeAudioHardware local;
        test::ScopedAudioHardware use(local);
        local.addDevice(hdmiDevice, "Monitor", hdmiUID, platform::kAudioTransportHDMI);
        const auto lookup = globalAddress(platform::kAudioPropertyTranslatePIDToProcessObject);
        if (c.script) {
            local.setQualifiedProperty(platform::kAudioObjectSystemObject, lookup,
                                       static_cast<std::uint32_t>(getpid()), c.object);
        } else {
            // Answers for a neighbouring PID only, so a lookup that ignored its qualifier would
            // wrongly exclude 42.
            local.setQualifiedProperty(platform::kAudioObjectSystemObject, lookup,
                                       static_cast<std::uint32_t>(getpid()) + 1u, std::uint32_t{42});
        }
        if (c.status != 0) {
            // Limited to the lookup's address; failing every property read would also break the
            // tap UID and format reads and make creation fail.
            local.fail(failing(FakeAudioCall::getPropertyData, c.status, lookup));
        }
        KVSoftwareVolumeSession* session = nullptr;
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, nullptr, 0));
        ASSERT_TRUE(local.lastTapDescription().has_value());
        EXPECT_EQ(local.lastTapDescription()->excludedProcesses, c.excluded);
        KVSoftwareVolumeSessionDestroy(session);
    }
}

TEST_F(SessionLifecycleTest, ArgumentsAreCheckedBeforeTheLayerIsAsked) {
    struct Case {
        const char* name;
        const char* uid;
        bool withOutput;
        const char* message;
    };
    // The output pointer is checked before the UID, which the second row proves by leaving out
    // both. An empty UID is treated like a null one.
    const std::vector<Case> cases{
        {"no output pointer", hdmiUID, false, "No software volume session output pointer was supplied."},
        {"no output pointer and no UID", nullptr, false, "No software volume session output pointer was supplied."},
        {"no UID", nullptr, true, "Sound server device UID is missing."},
        {"empty UID", "", true, "Sound server device UID is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[128] = {};
        int sentinel = 0;
        // A non-null marker that is never dereferenced. It shows that creation resets the caller's
        // pointer to null even when it rejects the arguments.
        auto* session = reinterpret_cast<KVSoftwareVolumeSession*>(&sentinel);
        EXPECT_FALSE(
            KVSoftwareVolumeSessionCreate(c.uid, 1.0f, c.withOutput ? &session : nullptr, buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.message);
        if (c.withOutput) {
            EXPECT_EQ(session, nullptr);
        }
        EXPECT_TRUE(fake.calls().empty());
    }
}

// A failure at each step gives its message and releases, newest first,
// exactly what the steps before it made.
TEST_F(SessionLifecycleTest, FailureAtEachStepReleasesExactlyWhatWasMade) {
    const AudioStatus status = platform::kAudioErrorIllegalOperation;
    const auto tapUID = globalAddress(platform::kAudioPropertyTapUID);
    const auto tapFormat = globalAddress(platform::kAudioPropertyTapFormat);
    struct Case {
        const char* name;
        FakeAudioFailure failure;
        std::string message;
        // The levels build on each other: a case at 2 has made the tap and the aggregate device,
        // so both must be released, the aggregate device first.
        int made;  // 0 nothing, 1 tap, 2 + aggregate device, 3 + registration
    };
    // A scripted status of 0 means the call reports success but hands back nothing; creation must
    // treat that as a failure of the same step. The exception in wording is the tap format, where
    // an absent format gives the unsupported format message instead of a read failure.
    const std::vector<Case> cases{
        {"tap creation", failing(FakeAudioCall::createProcessTap, status), tapCreationMessage(status), 0},
        {"tap creation yields no tap", failing(FakeAudioCall::createProcessTap, 0), tapCreationMessage(0), 0},
        {"tap UID read", failing(FakeAudioCall::getPropertyData, status, tapUID),
         statusMessage("Sound server string property read", status), 1},
        {"tap UID read yields no text", failing(FakeAudioCall::getPropertyData, 0, tapUID),
         statusMessage("Sound server string property read", 0), 1},
        {"tap format read", failing(FakeAudioCall::getPropertyData, status, tapFormat),
         statusMessage("Sound server stream format read", status), 1},
        {"tap format read yields no format", failing(FakeAudioCall::getPropertyData, 0, tapFormat),
         "Software volume does not support this tap sample format.", 1},
        {"aggregate device creation", failing(FakeAudioCall::createAggregateDevice, status),
         statusMessage("Sound server aggregate device creation", status), 1},
        {"aggregate device creation yields no device", failing(FakeAudioCall::createAggregateDevice, 0),
         statusMessage("Sound server aggregate device creation", 0), 1},
        {"IO callback creation", failing(FakeAudioCall::createIOProcID, status),
         statusMessage("Sound server IO callback creation", status), 2},
        {"IO callback creation yields no registration", failing(FakeAudioCall::createIOProcID, 0),
         statusMessage("Sound server IO callback creation", 0), 2},
        {"start", failing(FakeAudioCall::startDevice, status),
         statusMessage("Sound server software volume start", status), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudioHardware local;
        test::ScopedAudioHardware use(local);
        local.addDevice(hdmiDevice, "Monitor", hdmiUID, platform::kAudioTransportHDMI);
        // Read before creation starts, because after a failure the session pointer is null and no
        // longer tells which IDs were used.
        const AudioObjectID tap = local.nextObjectID();
        const AudioObjectID aggregate = tap + 1;
        local.fail(c.failure);
        local.describeStatusAs(status, refusalText);

        char buffer[512];
        // Filled with x so that a message without its own terminator would not compare equal by
        // luck.
        std::memset(buffer, 'x', sizeof buffer);
        int sentinel = 0;
        auto* session = reinterpret_cast<KVSoftwareVolumeSession*>(&sentinel);
        EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, buffer, sizeof buffer));
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(std::string(buffer), c.message);

        std::vector<FakeAudioCallRecord> expected;
        // Once the callback is registered, teardown begins with a stop, even though in this case
        // it was the start that failed.
        if (c.made >= 3) {
            expected.push_back(released(FakeAudioCall::stopDevice, aggregate));
            expected.push_back(released(FakeAudioCall::destroyIOProcID, aggregate));
        }
        if (c.made >= 2) expected.push_back(released(FakeAudioCall::destroyAggregateDevice, aggregate));
        if (c.made >= 1) expected.push_back(released(FakeAudioCall::destroyProcessTap, tap));
        EXPECT_EQ(releases(local), expected);
        EXPECT_TRUE(local.taps().empty());
        EXPECT_TRUE(local.aggregateDevices().empty());
        EXPECT_EQ(local.ioProcCount(aggregate), 0u);
        // Nothing was ever asked of object 0 or a null registration.
        for (const auto& record : local.calls()) {
            // The two creating calls are left out of the check. For the rest, a zero object would
            // mean that teardown touched something that had not been made.
            if (record.call != FakeAudioCall::createProcessTap &&
                record.call != FakeAudioCall::createAggregateDevice) {
                EXPECT_NE(record.object, 0u) << platform::fakeAudioCallName(record.call);
            }
        }
    }
}

TEST_F(SessionLifecycleTest, UnsupportedTapFormatGivesTheFormatMessage) {
    platform::AudioStreamDescription compressed{};
    compressed.mFormatID = platform::fourCharCode(".mp3");
    // Set for taps yet to be created, since the tap does not exist until creation runs. The format
    // is read after the tap is made, so the tap is what has to be released here, and no aggregate
    // device exists yet.
    fake.setNewTapProperty(globalAddress(platform::kAudioPropertyTapFormat), compressed);
    KVSoftwareVolumeSession* session = nullptr;
    EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, message, sizeof message));
    EXPECT_STREQ(message, "Software volume only supports linear PCM audio taps.");
    EXPECT_EQ(releases(fake),
              (std::vector<FakeAudioCallRecord>{released(FakeAudioCall::destroyProcessTap, nextTap())}));
    expectNothingLeft();
}

// One scripted failure serves all three attempts. They fail after the tap is made, so the final
// check also shows that no attempt left its tap behind.
TEST_F(SessionLifecycleTest, MessageIsWrittenOnlyWhenItFitsAGivenBuffer) {
    fake.fail(failing(FakeAudioCall::createAggregateDevice, 7));
    KVSoftwareVolumeSession* session = nullptr;

    // A null buffer with a nonzero size must be tolerated, and a size of 0 must leave the buffer
    // untouched, without even a terminator.
    EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, nullptr, 512));
    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, untouched, 0));
    EXPECT_EQ(std::string(untouched, 4), "xxxx");

    // Fourteen bytes hold 13 characters and the terminator, so the message is cut right after
    // "Sound server ", including the space. A longer message is truncated, not dropped.
    char small[14];
    std::memset(small, 'x', sizeof small);
    EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, small, sizeof small));
    EXPECT_STREQ(small, "Sound server ");
    EXPECT_EQ(session, nullptr);
    expectNothingLeft();
}

TEST_F(SessionLifecycleTest, StreamParametersComeFromTheTapFormat) {
    struct Case {
        const char* name;
        platform::AudioStreamDescription format;
        KVSampleFormat sampleFormat;
        double sampleRate;
        std::uint32_t channels;
        bool nonInterleaved;
    };
    using platform::kAudioFormatFlagIsFloat;
    using platform::kAudioFormatFlagIsNonInterleaved;
    using platform::kAudioFormatFlagIsSignedInteger;
    using platform::kAudioFormatLinearPCM;
    // The format fields are rate, format ID, flags, channels and bits. A rate of 0 becomes 48000
    // and a channel count of 0 becomes 2, while given values pass through unchanged. Flags and
    // bits together choose the sample format: signed integer with 16 bits gives int16, float with
    // 64 bits gives float64.
    const std::vector<Case> cases{
        {"no rate, no channels",
         {0.0, kAudioFormatLinearPCM, kAudioFormatFlagIsFloat, 0, 32},
         KVSampleFormat::float32,
         48000.0,
         2,
         false},
        {"16-bit, 44.1 kHz, 6 channels, planar",
         {44100.0, kAudioFormatLinearPCM, kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsNonInterleaved, 6, 16},
         KVSampleFormat::int16,
         44100.0,
         6,
         true},
        {"64-bit float",
         {96000.0, kAudioFormatLinearPCM, kAudioFormatFlagIsFloat, 2, 64},
         KVSampleFormat::float64,
         96000.0,
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before creation, as it affects the next tap; the value from the previous case
        // is replaced.
        fake.setNewTapProperty(globalAddress(platform::kAudioPropertyTapFormat), c.format);
        KVSoftwareVolumeSession* session = nullptr;
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, message, sizeof message)) << message;
        EXPECT_EQ(session->sampleFormat, c.sampleFormat);
        EXPECT_EQ(session->sampleRate, c.sampleRate);
        EXPECT_EQ(session->channelCount, c.channels);
        EXPECT_EQ(session->nonInterleaved, c.nonInterleaved);
        KVSoftwareVolumeSessionDestroy(session);
    }
}

TEST_F(SessionLifecycleTest, DestroyStopsThenReleasesInOrder) {
    KVSoftwareVolumeSession* session = nullptr;
    ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, message, sizeof message));
    // Drops the calls made by creation, so the comparison below covers the whole log and any extra
    // call during teardown fails it.
    fake.clearCalls();
    KVSoftwareVolumeSessionDestroy(session);
    EXPECT_EQ(fake.calls(), (std::vector<FakeAudioCallRecord>{
                                released(FakeAudioCall::stopDevice, nextAggregate()),
                                released(FakeAudioCall::destroyIOProcID, nextAggregate()),
                                released(FakeAudioCall::destroyAggregateDevice, nextAggregate()),
                                released(FakeAudioCall::destroyProcessTap, nextTap()),
                            }));
    expectNothingLeft();

    fake.clearCalls();
    // Destroying null is allowed and must not reach the layer at all.
    KVSoftwareVolumeSessionDestroy(nullptr);
    EXPECT_TRUE(fake.calls().empty());
}

// Whether a session's device went is read from its aggregate device; only an
// answer of 0, or a layer that no longer knows the aggregate, says it went.
TEST_F(SessionLifecycleTest, TheDeviceCountsAsGoneOnlyOnTheLayersWord) {
    const platform::AudioPropertyAddress alive = globalAddress(platform::kAudioPropertyDeviceIsAlive);
    struct Case {
        const char* name;
        std::optional<AudioPropertyValue> answer;  // none: as the layer made it
        std::optional<AudioStatus> failure;
        bool expected;
    };
    // The doubtful cases lean towards alive: a server that does not answer, a missing property or
    // a value of the wrong type all count as true. The bad object error outweighs the scripted
    // answer of 1, because then the aggregate itself is unknown.
    const std::vector<Case> cases{
        {"as made", std::nullopt, std::nullopt, true},
        {"gone", std::uint32_t{0}, std::nullopt, false},
        {"back", std::uint32_t{1}, std::nullopt, true},
        {"the layer does not know the aggregate", std::uint32_t{1}, platform::kAudioErrorBadObject, false},
        {"the server does not answer", std::uint32_t{1}, platform::kAudioErrorNotRunning, true},
        {"the layer has no such property", std::nullopt, platform::kAudioErrorUnknownProperty, true},
        {"an answer of another kind", std::string("yes"), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearFailures();
        KVSoftwareVolumeSession* session = nullptr;
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, message, sizeof message));
        // The property goes on this session's own aggregate device, so it can be set only after
        // creation.
        if (c.answer) fake.setProperty(session->aggregateDeviceID, alive, *c.answer);
        if (c.failure) fake.failProperty(FakeAudioCall::getPropertyData, std::nullopt, alive, *c.failure);
        EXPECT_EQ(KVSoftwareVolumeSessionDeviceIsAlive(session), c.expected);
        fake.clearFailures();
        KVSoftwareVolumeSessionDestroy(session);
    }
    // Without a session there is nothing to report as gone, so null counts as alive.
    EXPECT_TRUE(KVSoftwareVolumeSessionDeviceIsAlive(nullptr));
}

TEST_F(SessionLifecycleTest, TwoSessionsHaveTheirOwnObjectsAndUIDs) {
    fake.addDevice(74, "Other monitor", "dp-monitor-uid", platform::kAudioTransportDisplayPort);
    KVSoftwareVolumeSession* first = nullptr;
    KVSoftwareVolumeSession* second = nullptr;
    ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &first, message, sizeof message));
    const auto firstDescription = fake.lastAggregateDeviceDescription();
    ASSERT_TRUE(KVSoftwareVolumeSessionCreate("dp-monitor-uid", 1.0f, &second, message, sizeof message));
    const auto secondDescription = fake.lastAggregateDeviceDescription();
    // The wrappers are temporaries that last until the end of the full expression, long enough to
    // compare the values found inside them.
    EXPECT_NE(*DescriptionValue(*firstDescription).find("uid"), *DescriptionValue(*secondDescription).find("uid"));
    EXPECT_NE(first->tapID, second->tapID);
    EXPECT_NE(first->aggregateDeviceID, second->aggregateDeviceID);

    // Destroying the first session must leave the second running, with one of the two taps
    // remaining.
    const AudioObjectID secondDevice = second->aggregateDeviceID;
    KVSoftwareVolumeSessionDestroy(first);
    EXPECT_TRUE(fake.isRunning(secondDevice));
    EXPECT_EQ(fake.taps().size(), 1u);
    KVSoftwareVolumeSessionDestroy(second);
}

TEST_F(SessionLifecycleTest, WithoutAnInstalledLayerCreationFails) {
    // The message names tap creation because the process lookup before it may fail without ending
    // the attempt, which makes the tap the first step that can.
    KVInstallAudioHardware(nullptr);
    KVSoftwareVolumeSession* session = nullptr;
    EXPECT_FALSE(KVSoftwareVolumeSessionCreate(hdmiUID, 1.0f, &session, message, sizeof message));
    EXPECT_EQ(session, nullptr);
    EXPECT_STREQ(message, "Sound server process tap creation failed: Sound server not reachable.");
    // Puts the fixture's fake back, so the global installation is again what the fixture set up
    // before it is torn down.
    KVInstallAudioHardware(&fake);
}

TEST(RandomUUIDTest, IsAFreshUpperCaseVersion4UUID) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        // Not initialised, so the terminator that strlen relies on has to come from the function.
        // The set at the end would hold fewer than 1000 entries if a UUID repeated.
        char uuid[KVRandomUUIDCapacity];
        ASSERT_TRUE(KVMakeRandomUUID(uuid));
        ASSERT_EQ(std::strlen(uuid), 36u);
        ASSERT_TRUE(std::regex_match(uuid, uuidForm)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// --- With the fake's IO thread running.

class RunningSessionTest : public SessionLifecycleTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can use the session
    // without checking it for null.
    void SetUp() override {
        ASSERT_TRUE(KVSoftwareVolumeSessionCreate(hdmiUID, 0.5f, &session, message, sizeof message)) << message;
    }

    // Not released by the fixture: each test destroys the session itself, as the teardown is what
    // they examine.
    KVSoftwareVolumeSession* session = nullptr;
};

TEST_F(RunningSessionTest, ProcessesAudioAndIsNeverCalledAfterDestroy) {
    StereoBuffers input = StereoBuffers::constant(256, 0.8f, -0.4f);
    StereoBuffers output = StereoBuffers::constant(256, 0.0f, 0.0f);
    // The return value counts the callbacks that actually ran. With gain 0.5 the left sample 0.8
    // becomes 0.4 and the right sample -0.4 becomes -0.2; samples are interleaved, hence the step
    // of two.
    ASSERT_EQ(fake.runIOCycles(nextAggregate(), input.list(), output.list(), 2), 2u);
    for (std::size_t i = 0; i < output.samples().size(); i += 2) {
        ASSERT_FLOAT_EQ(output.samples()[i], 0.4f) << i;
        ASSERT_FLOAT_EQ(output.samples()[i + 1], -0.2f) << i;
    }

    // Destroy while cycles run back to back on the IO thread: once it has
    // returned, no cycle may reach the freed record.
    fake.startContinuousIO(nextAggregate(), input.list(), output.list());
    while (fake.ioCallbacksRun() < 50) std::this_thread::yield();
    KVSoftwareVolumeSessionDestroy(session);
    // Taken after destruction has returned. If the count still rose during the 20 milliseconds, a
    // callback would have run on a destroyed session.
    const std::uint64_t afterDestroy = fake.ioCallbacksRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fake.ioCallbacksRun(), afterDestroy);
    // Ends the cycling thread before the buffers it was given go out of scope.
    fake.stopContinuousIO();
    EXPECT_EQ(fake.runIOCycles(nextAggregate(), input.list(), output.list(), 3), 0u);
    expectNothingLeft();
}

TEST_F(RunningSessionTest, RecordOutlivesACallbackTheLayerCouldNotStop) {
    // Copied beforehand, as they are needed later to remove by hand what the failing layer keeps.
    const AudioObjectID device = session->aggregateDeviceID;
    const platform::AudioDeviceIOProcID procID = session->ioProcID;
    // Stop, unregister and aggregate removal all fail, so the callback stays registered. Tap
    // removal is not scripted to fail and must still be attempted, which the empty tap list below
    // confirms.
    fake.fail(failing(FakeAudioCall::stopDevice, platform::kAudioErrorBadObject));
    fake.fail(failing(FakeAudioCall::destroyIOProcID, platform::kAudioErrorBadObject));
    fake.fail(failing(FakeAudioCall::destroyAggregateDevice, platform::kAudioErrorBadObject));
    KVSoftwareVolumeSessionDestroy(session);

    // The callback still runs on the record; it must still be there.
    StereoBuffers input = StereoBuffers::constant(64, 0.8f, 0.8f);
    StereoBuffers output = StereoBuffers::constant(64, 0.0f, 0.0f);
    // One cycle still runs and applies the gain of 0.5 held in the record, turning 0.8 into 0.4.
    EXPECT_EQ(fake.runIOCycles(device, input.list(), output.list(), 1), 1u);
    EXPECT_FLOAT_EQ(output.samples()[0], 0.4f);
    EXPECT_TRUE(fake.taps().empty());

    // Clean up what the failed layer kept.
    fake.clearFailures();
    EXPECT_EQ(fake.destroyIOProcID(device, procID), 0);
    EXPECT_EQ(fake.destroyAggregateDevice(device), 0);
    // Frees the record that destruction kept. This must come after the callback is unregistered,
    // because until then a cycle could still read it.
    KVSoftwareVolumeSessionFree(session);
}

}  // namespace
}  // namespace kelvane::testing
