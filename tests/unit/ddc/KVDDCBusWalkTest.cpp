/*
 * Runs the C functions for speaker volume over DDC against emulated monitors on a fake I2C bus
 * layer. Reading, probing and setting share one walk: buses are tried in order until one gives a
 * usable reply, and a set then writes to that bus. The fake layer records its transactions, so the
 * tests can check the exact messages, the retries and the order of buses as well as the results.
 * The layer has to be installed before any of these functions can reach a bus.
 */
#include "native/KVDDC.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "platform/fake/FakeI2CBusLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kelvane::platform::EmulatedMonitor;
using kelvane::platform::FakeI2CBusLayer;
using Behaviour = EmulatedMonitor::Behaviour;
using Bytes = std::vector<std::uint8_t>;

// The last byte is a checksum: 0x6E combined by exclusive or with the four bytes before it gives
// 0xDE.
const Bytes getRequest = {0x51, 0x82, 0x01, 0x62, 0xDE};

// Builds the expected set message separately from the code under test. The value goes high byte
// first and the checksum starts from 0x6E, so a value of 30 adds 0x00, 0x1E and ends with the
// checksum 0xC4.
Bytes setRequest(std::uint16_t value) {
    Bytes bytes = {
        0x51, 0x84, 0x03, 0x62, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    std::uint8_t checksum = 0x6E;
    for (const auto byte : bytes) checksum = static_cast<std::uint8_t>(checksum ^ byte);
    bytes.push_back(checksum);
    return bytes;
}

std::shared_ptr<EmulatedMonitor> monitor(std::uint16_t volume, std::uint16_t maximum,
                                         Behaviour behaviour = Behaviour::answers, std::size_t leadingBytes = 0) {
    auto m = std::make_shared<EmulatedMonitor>();
    m->volume = volume;
    m->maximum = maximum;
    m->behaviour = behaviour;
    m->leadingBytes = leadingBytes;
    return m;
}

class KVDDCBusWalk : public ::testing::Test {
protected:
    // Must stay declared before the installer, which takes a reference to it; members are
    // destroyed in reverse order, so the layer outlives its installation.
    std::shared_ptr<FakeI2CBusLayer> layer = std::make_shared<FakeI2CBusLayer>();
    kelvane::testing::ScopedI2CBusLayer installed{*layer};

    // Covers the fixture's own layer only. Tests that install a layer per case have to check that
    // one themselves.
    void TearDown() override { EXPECT_EQ(layer->openConnections, 0) << "every connection is closed again"; }

    // Gives one entry per transaction, so a retried bus appears once for each attempt.
    std::vector<std::string> busesWritten() const {
        std::vector<std::string> names;
        for (const auto& t : layer->transactions) names.push_back(t.bus);
        return names;
    }
};

TEST_F(KVDDCBusWalk, ReadsWhatTheMonitorReplies) {
    struct Case {
        std::string name;
        std::shared_ptr<EmulatedMonitor> monitor;
        std::optional<KVDDCSpeakerVolume> expected;
        std::size_t attempts;  // per call
    };
    // A reported maximum of 0 is read as 100. Seven leading bytes push the reply pattern too far
    // in to be found, so that counts as garbage and is tried three times. A refusal is a proper
    // answer and is not repeated.
    const Case cases[] = {
        {"well formed", monitor(35, 100), KVDDCSpeakerVolume{35, 100}, 1},
        {"maximum 0", monitor(35, 0), KVDDCSpeakerVolume{35, 100}, 1},
        {"one leading byte", monitor(20, 80, Behaviour::answers, 1), KVDDCSpeakerVolume{20, 80}, 1},
        {"pattern at offset 9", monitor(35, 100, Behaviour::answers, 7), std::nullopt, 3},
        {"result 0x01: taken at its word", monitor(35, 100, Behaviour::refusesFeature), std::nullopt, 1},
        {"garbage", monitor(35, 100, Behaviour::answersGarbage), std::nullopt, 3},
        {"no answer", monitor(35, 100, Behaviour::silent), std::nullopt, 3},
    };
    for (const auto& c : cases) {
        auto caseLayer = std::make_shared<FakeI2CBusLayer>();
        caseLayer->addBus("i2c-4", c.monitor);
        // Declared after the case's layer so that it is destroyed first, while the layer still
        // exists.
        const kelvane::testing::ScopedI2CBusLayer caseInstalled(*caseLayer);

        // Filled with sevens so that a failed read is seen to reset the record to zeros; with a
        // zeroed record, leaving it untouched would look the same.
        KVDDCSpeakerVolume volume{7, 7};
        const bool read = KVDDCReadSpeakerVolume(&volume);
        ASSERT_EQ(read, c.expected.has_value()) << c.name;
        const auto expected = c.expected.value_or(KVDDCSpeakerVolume{0, 0});
        EXPECT_EQ(volume.current, expected.current) << c.name;
        EXPECT_EQ(volume.maximum, expected.maximum) << c.name;
        EXPECT_EQ(KVDDCProbeSpeakerVolume(), c.expected.has_value()) << c.name;

        // The read and the probe each make the full number of attempts, hence the factor of two:
        // garbage leaves 2 * 3 = 6 transactions.
        ASSERT_EQ(caseLayer->transactions.size(), 2 * c.attempts) << c.name;
        const auto& t = caseLayer->transactions.front();
        EXPECT_EQ(t.address, 0x37) << c.name;
        EXPECT_EQ(t.message, getRequest) << c.name;
        EXPECT_EQ(t.replyDelay, std::chrono::milliseconds(50)) << c.name;
        EXPECT_EQ(t.replyLength, 16u) << c.name;
        EXPECT_EQ(caseLayer->openConnections, 0) << c.name;
    }
}

// The null check comes before the buses are even listed, although a monitor that would answer is
// present.
TEST_F(KVDDCBusWalk, NullRecordTouchesNoBus) {
    layer->addBus("i2c-1", monitor(35, 100));
    EXPECT_FALSE(KVDDCReadSpeakerVolume(nullptr));
    EXPECT_EQ(layer->enumerations, 0);
    EXPECT_TRUE(layer->transactions.empty());
}

TEST_F(KVDDCBusWalk, NothingInstalledOrNoBusMeansNoAnswer) {
    KVDDCSpeakerVolume volume{};
    EXPECT_FALSE(KVDDCReadSpeakerVolume(&volume));
    EXPECT_FALSE(KVDDCSetSpeakerVolume(10));
    // The first half ran with a layer that has no buses; from here there is no layer at all, and
    // both must simply report failure.
    KVInstallI2CBusLayer(nullptr);
    EXPECT_FALSE(KVDDCProbeSpeakerVolume());
    EXPECT_FALSE(KVDDCReadSpeakerVolume(&volume));
    // Puts the fixture's layer back, so that the installer finds things as it left them when the
    // fixture is torn down.
    KVInstallI2CBusLayer(layer.get());
}

TEST_F(KVDDCBusWalk, GoesOnPastBusesThatDoNotAnswer) {
    // A bus that fails to open carries no transaction, which is why i2c-0 is missing from the
    // expected walk.
    layer->addBus("i2c-0", monitor(1, 100), /*opens=*/false);
    layer->addBus("i2c-1");
    layer->addBus("i2c-2", monitor(2, 100, Behaviour::refusesFeature));
    layer->addBus("i2c-3", monitor(3, 100, Behaviour::answersGarbage));
    const auto answering = layer->addBus("i2c-4", monitor(44, 100));
    // Would answer too, but the walk ends at i2c-4 and does not get here.
    layer->addBus("i2c-5", monitor(55, 100));

    KVDDCSpeakerVolume volume{};
    ASSERT_TRUE(KVDDCReadSpeakerVolume(&volume));
    EXPECT_EQ(volume.current, 44u);
    // Silence and garbage are tried three times, a refusal once.
    const std::vector<std::string> walk = {"i2c-1", "i2c-1", "i2c-1", "i2c-2", "i2c-3", "i2c-3", "i2c-3", "i2c-4"};
    EXPECT_EQ(busesWritten(), walk);

    // Empties the record so that what follows shows the set alone.
    layer->transactions.clear();
    ASSERT_TRUE(KVDDCSetSpeakerVolume(60));
    EXPECT_EQ(answering->writtenValues, (std::vector<std::uint16_t>{60}));
    // The set does not reuse the bus found by the earlier read: it repeats the whole walk, retries
    // included, and then adds one write to the bus that answered.
    auto walkAndSet = walk;
    walkAndSet.push_back("i2c-4");
    EXPECT_EQ(busesWritten(), walkAndSet);
}

TEST_F(KVDDCBusWalk, EarlierBusWinsEveryTime) {
    const auto first = layer->addBus("i2c-3", monitor(30, 100));
    const auto second = layer->addBus("i2c-7", monitor(70, 100));
    for (int round = 0; round < 3; ++round) {
        KVDDCSpeakerVolume volume{};
        ASSERT_TRUE(KVDDCReadSpeakerVolume(&volume));
        // Each round reads what the round before wrote: 30 at first, then 31 and 32. This shows
        // that reads and sets keep reaching the same monitor.
        EXPECT_EQ(volume.current, 30u + static_cast<std::uint32_t>(round));
        ASSERT_TRUE(KVDDCSetSpeakerVolume(31u + static_cast<std::uint32_t>(round)));
    }
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(first->writtenValues, (std::vector<std::uint16_t>{31, 32, 33}));
    EXPECT_TRUE(second->received.empty());
}

// The read supplies the maximum to which the request is limited, so a set costs two transactions.
// With a maximum of 30, a request for 31 is written as 30; with a reported 0 the limit is 100, so
// 150 is written as 100.
TEST_F(KVDDCBusWalk, SetReadsFirstThenWritesTheClampedValue) {
    struct Case {
        std::string name;
        std::uint16_t reportedMaximum;
        std::uint32_t requested;
        std::uint16_t written;
    };
    const Case cases[] = {
        {"within range", 100, 30, 30},
        {"above the maximum", 100, 150, 100},
        {"maximum 0 counts as 100", 0, 150, 100},
        {"small maximum", 30, 31, 30},
        {"zero", 100, 0, 0},
    };
    for (const auto& c : cases) {
        auto caseLayer = std::make_shared<FakeI2CBusLayer>();
        const auto m = caseLayer->addBus("i2c-2", monitor(50, c.reportedMaximum));
        const kelvane::testing::ScopedI2CBusLayer caseInstalled(*caseLayer);

        ASSERT_TRUE(KVDDCSetSpeakerVolume(c.requested)) << c.name;
        ASSERT_EQ(caseLayer->transactions.size(), 2u) << c.name;
        EXPECT_EQ(caseLayer->transactions[0].message, getRequest) << c.name;
        EXPECT_EQ(caseLayer->transactions[1].message, setRequest(c.written)) << c.name;
        EXPECT_EQ(caseLayer->transactions[1].replyLength, 0u) << c.name << ": no reply is read after a set";
        EXPECT_EQ(m->writtenValues, (std::vector<std::uint16_t>{c.written})) << c.name;
    }
}

// Without a usable reply the maximum is unknown, so the set fails and writes nothing. Checking the
// messages as well as the written values also catches a set that was sent but ignored by the
// monitor.
TEST_F(KVDDCBusWalk, SetGoesOnlyToABusThatJustAnsweredARead) {
    const auto refusing = layer->addBus("i2c-1", monitor(10, 100, Behaviour::refusesFeature));
    const auto garbled = layer->addBus("i2c-2", monitor(10, 100, Behaviour::answersGarbage));
    EXPECT_FALSE(KVDDCSetSpeakerVolume(40));
    for (const auto& t : layer->transactions) {
        EXPECT_EQ(t.message, getRequest) << t.bus << " got a set";
    }
    EXPECT_TRUE(refusing->writtenValues.empty());
    EXPECT_TRUE(garbled->writtenValues.empty());
}

}  // namespace
