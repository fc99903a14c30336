/*
 * Drives the speaker volume calls over emulated monitors and checks message spacing, retries and
 * the order in which buses are tried. The KVDDC functions take no bus layer as an argument, so the
 * tests install one through ScopedI2CBusLayer: the bare fake, or PacedI2CBusLayer wrapped around
 * it. Where timing counts, monitor and pacing must share one ManualClock, because the monitor
 * judges the gap by the same time that the host sleeps away. The recorded sleeps, written values
 * and refusal counts then serve as evidence.
 */
#include "fixtures/RealisticMonitor.h"
#include "fixtures/ScopedI2CBusLayer.h"
#include "native/KVDDC.h"
#include "platform/I2CPacer.h"
#include "platform/PacedI2CBusLayer.h"
#include "platform/fake/FakeI2CBusLayer.h"
#include "platform/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvane::platform::EmulatedMonitor;
using kelvane::platform::FakeI2CBusLayer;
using kelvane::platform::I2CPacer;
using kelvane::platform::ManualClock;
using kelvane::platform::PacedI2CBusLayer;
using Duration = ManualClock::Duration;

// The gap runs from finished, not from waitTurn, and is kept per bus name. After 20 of 50 ms,
// i2c-5 still sleeps 30 ms, while i2c-7 has no finished message to wait for.
TEST(I2CPacer, WaitsOnlyTheRemainderAndPacesBusesApart) {
    ManualClock clock;
    I2CPacer pacer(clock, 50ms);
    pacer.waitTurn("i2c-5");
    EXPECT_TRUE(clock.sleeps.empty()) << "a bus never used goes at once";

    pacer.finished("i2c-5");
    clock.advance(20ms);
    pacer.waitTurn("i2c-5");
    pacer.waitTurn("i2c-7");
    EXPECT_EQ(clock.sleeps, (std::vector<Duration>{30ms})) << "20 ms had passed; the other bus is free";

    pacer.finished("i2c-5");
    clock.advance(80ms);
    pacer.waitTurn("i2c-5");
    EXPECT_EQ(clock.sleeps.size(), 1u) << "the gap had passed already";
}

// A monitor that refuses a message sooner than 50 ms after the last one and
// needs 40 ms for a reply, on one clock with the host.
class PacedMonitor : public ::testing::Test {
protected:
    // Members are initialised in this order, so clock and buses must stay above paced and monitor,
    // which are built from them.
    ManualClock clock;
    FakeI2CBusLayer buses;
    PacedI2CBusLayer paced{buses, clock};
    std::shared_ptr<EmulatedMonitor> monitor = buses.addBus("i2c-5", kelvane::testing::realisticMonitor(clock, 30));
};

// A set reads first and then writes. The read is the first message on the bus and gets through;
// the write follows without a gap, and its three attempts are each refused.
TEST_F(PacedMonitor, UnpacedTheSetAfterItsReadIsRefused) {
    const kelvane::testing::ScopedI2CBusLayer installed(buses);
    EXPECT_FALSE(KVDDCSetSpeakerVolume(40));
    EXPECT_TRUE(monitor->writtenValues.empty());
    EXPECT_EQ(monitor->refusedTooSoon, 3u) << "each retry came at once too";
}

TEST_F(PacedMonitor, PacedEveryMessageKeepsTheGapAndNothingIsRefused) {
    const kelvane::testing::ScopedI2CBusLayer installed(paced);
    KVDDCSpeakerVolume volume{0, 0};
    ASSERT_TRUE(KVDDCReadSpeakerVolume(&volume));
    // Each set makes its own read before writing, which costs two gaps and one reply delay, 150
    // ms. Two sets and the first read add up to seven sleeps, 350 ms.
    ASSERT_TRUE(KVDDCSetSpeakerVolume(40));
    ASSERT_TRUE(KVDDCSetSpeakerVolume(41));
    EXPECT_EQ(monitor->writtenValues, (std::vector<std::uint16_t>{40, 41}));
    EXPECT_EQ(monitor->refusedTooSoon, 0u);
    // A read lasts its 50 ms reply delay; every message after the first waits
    // the whole gap, since nothing else passed in between.
    const std::vector<Duration> expected = {
        50ms,              // read
        50ms, 50ms, 50ms,  // gap, read; gap, set
        50ms, 50ms, 50ms,  // gap, read; gap, set
    };
    EXPECT_EQ(clock.sleeps, expected);
}

TEST_F(PacedMonitor, TimeThatPassedCountsTowardsTheGap) {
    const kelvane::testing::ScopedI2CBusLayer installed(paced);
    ASSERT_TRUE(KVDDCProbeSpeakerVolume());
    clock.advance(35ms);
    // Drops the first probe's reply delay, so that the list holds the second probe alone: 50 - 35
    // = 15 ms left of the gap, then its own 50 ms reply delay.
    clock.sleeps.clear();
    ASSERT_TRUE(KVDDCProbeSpeakerVolume());
    EXPECT_EQ(clock.sleeps, (std::vector<Duration>{15ms, 50ms}));
}

// Refusals and corrupt replies draw on the same three attempts. For a refusal followed by a
// corrupt reply, the first request is NAKed, the second is acknowledged but its reply fails the
// checksum, and the third brings the value, so the monitor has received two requests.
TEST_F(PacedMonitor, RetriesKeepTheSpacingAndGiveUpAfterThree) {
    struct Case {
        std::string name;
        std::size_t refused;         // NAKed on request before it answers
        std::size_t corruptReplies;  // replies with one bit flipped
        bool reads;
        std::size_t getRequests;  // acknowledged by the monitor
    };
    const Case cases[] = {
        {"answers at once", 0, 0, true, 1},          {"wakes after one refusal", 1, 0, true, 1},
        {"wakes after two refusals", 2, 0, true, 1}, {"still asleep after three", 3, 0, false, 0},
        {"one corrupt reply", 0, 1, true, 2},        {"two corrupt replies", 0, 2, true, 3},
        {"three corrupt replies", 0, 3, false, 3},   {"a refusal, then a corrupt reply", 1, 1, true, 2},
    };
    for (const auto& c : cases) {
        // Each case gets its own clock, buses and pacing, so no gap or leftover refusal from one
        // case reaches the next; the fixture's own members stay unused here.
        ManualClock caseClock;
        FakeI2CBusLayer caseBuses;
        PacedI2CBusLayer casePaced(caseBuses, caseClock);
        auto m = kelvane::testing::realisticMonitor(caseClock, 100);
        m->refuseNext = c.refused;
        m->corruptReplies = c.corruptReplies;
        // The index counts bits from the top of each byte: 55 is byte 6, bit 7 from the top. The
        // flip turns 0x0064 into 0x0164.
        m->corruptBit = 6 * 8 + 7;  // lowest bit of the maximum's high byte: 100 would read as 356
        caseBuses.addBus("i2c-5", m);
        const kelvane::testing::ScopedI2CBusLayer installed(casePaced);

        KVDDCSpeakerVolume volume{0, 0};
        EXPECT_EQ(KVDDCReadSpeakerVolume(&volume), c.reads) << c.name;
        if (c.reads) {
            EXPECT_EQ(volume.maximum, 100u) << c.name;
            EXPECT_EQ(volume.current, 100u) << c.name;
        }
        EXPECT_EQ(m->received.size(), c.getRequests) << c.name;
        EXPECT_EQ(m->refusedTooSoon, 0u) << c.name << ": retries wait out the gap";
        // Refused requests count as transactions too, so this bounds the attempts even where
        // received stays lower.
        EXPECT_LE(caseBuses.transactions.size(), 3u) << c.name;
    }
}

TEST_F(PacedMonitor, ASetRefusedTwiceStillLands) {
    const kelvane::testing::ScopedI2CBusLayer installed(paced);
    KVDDCSpeakerVolume volume{0, 0};
    ASSERT_TRUE(KVDDCReadSpeakerVolume(&volume));
    // Two refusals leave the third attempt to land. Three use up every attempt, so 45 is never
    // written.
    monitor->refuseNext = 2;
    EXPECT_TRUE(KVDDCWriteSpeakerVolumeOnBus("i2c-5", 44, volume.maximum));
    EXPECT_EQ(monitor->writtenValues, (std::vector<std::uint16_t>{44}));
    monitor->refuseNext = 3;
    EXPECT_FALSE(KVDDCWriteSpeakerVolumeOnBus("i2c-5", 45, volume.maximum));
    EXPECT_FALSE(KVDDCWriteSpeakerVolumeOnBus("i2c-9", 45, volume.maximum)) << "no such bus";
    EXPECT_EQ(monitor->refusedTooSoon, 0u);
}

// The walk stops at the first monitor that answers, and a bus that fails to open is passed over
// without counting as opened. So the usual order skips i2c-2, gets 11 from i2c-3 and reports one
// opened bus; naming i2c-5 reaches it directly, again with one.
TEST(KVDDCWalkOrder, TheNamedBusGoesFirstAndTheReportSaysWhoAnswered) {
    FakeI2CBusLayer buses;
    auto first = std::make_shared<EmulatedMonitor>();
    auto second = std::make_shared<EmulatedMonitor>();
    first->volume = 11;
    second->volume = 22;
    buses.addBus("i2c-2", nullptr, /*opens=*/false, kelvane::platform::I2CStatus::missingNode);
    buses.addBus("i2c-3", first);
    buses.addBus("i2c-4", nullptr, /*opens=*/false, kelvane::platform::I2CStatus::accessDenied);
    buses.addBus("i2c-5", second);
    const kelvane::testing::ScopedI2CBusLayer installed(buses);

    struct Case {
        const char* firstBus;
        std::uint32_t current;
        std::string answered;
        std::uint32_t opened;
    };
    const Case cases[] = {
        {nullptr, 11, "i2c-3", 1},
        {"", 11, "i2c-3", 1},
        {"i2c-5", 22, "i2c-5", 1},
        {"i2c-9", 11, "i2c-3", 1},  // gone: the usual order
    };
    for (const auto& c : cases) {
        KVDDCSpeakerVolume volume{0, 0};
        KVDDCWalkReport report{};
        ASSERT_TRUE(KVDDCReadSpeakerVolumeOn(c.firstBus, &volume, &report));
        EXPECT_EQ(volume.current, c.current);
        EXPECT_EQ(std::string(report.answeredBus), c.answered);
        EXPECT_EQ(report.opened, c.opened);
    }

    // With nobody answering, the walk goes through to the end and each bus falls under one count:
    // 2 opened, 1 missing and 1 denied make the 4 listed.
    first->behaviour = EmulatedMonitor::Behaviour::silent;
    second->behaviour = EmulatedMonitor::Behaviour::silent;
    KVDDCWalkReport report{};
    EXPECT_FALSE(KVDDCProbeSpeakerVolumeOn(nullptr, nullptr, &report));
    EXPECT_EQ(std::string(report.answeredBus), "");
    EXPECT_EQ(report.listed, 4u);
    EXPECT_EQ(report.opened, 2u);
    EXPECT_EQ(report.missing, 1u);
    EXPECT_EQ(report.denied, 1u);
}

}  // namespace
