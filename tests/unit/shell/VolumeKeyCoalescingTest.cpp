// Volume keys on a device slower than the keys: presses that wait together
// for the device are applied as one write of where they end. A simulated
// monitor that takes one write per 50 ms, the queue polled at the times a
// control thread would wake, and the real controller on recording ports.
#include "app/ControlCommandQueue.h"
#include "app/MediaKeyPress.h"
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
using Key = MediaKeyRouter::Key;
using TimePoint = ControlCommandQueue::TimePoint;
using ms = std::chrono::milliseconds;

struct Press {
    int atMs;
    Key key;
};

struct Write {
    int atMs;
    double level;
    bool muted;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << "{" << write.atMs << " ms, " << write.level << (write.muted ? " muted" : "") << "}";
}

// How the device takes commands: the rest it wants after a write (a DDC/CI
// monitor's 50 ms; 0: none asked) and how long a write blocks the control
// thread (a stalled sound server).
struct Device {
    int restMs = 50;
    int writeTakesMs = 0;
};

// Runs `presses` against a device at 0.25 unmuted that was last written
// `lastWriteMs` (relative to the first press; none: long ago) and answers the
// writes that reached it, each at the time it was done.
std::vector<Write> run(const std::vector<Press>& presses, std::optional<int> lastWriteMs, Device device = {}) {
    RecordingPorts ports;
    ports.audioDevices->device = hdmiMonitor();
    ports.displays->display = ddcDisplay();
    ports.ddcVolume->volume = VolumeSnapshot(0.25, false);
    KelvaneController controller = ports.makeController();
    const TimePoint start{std::chrono::hours(1)};
    TimePoint now = start;
    std::optional<TimePoint> lastWrite;
    if (lastWriteMs) lastWrite = start + ms(*lastWriteMs);
    // The paced bus: the next write may come `restMs` after the last.
    ControlCommandQueue queue(
        [&lastWrite, &device] { return lastWrite ? *lastWrite + ms(device.restMs) : TimePoint{}; });
    std::vector<Write> writes;
    const MediaKeyRouter router;
    const auto apply = [&](const ControlCommandQueue::KeyPresses& run) {
        const std::size_t before = ports.log->count("ddcVolume.setVolume(");
        (void)applyMediaKeyPresses(controller, router, run);
        if (ports.log->count("ddcVolume.setVolume(") == before) return;
        now += ms(device.writeTakesMs);  // nothing else runs on the control thread meanwhile
        lastWrite = now;
        const auto& volume = ports.ddcVolume->volume;
        writes.push_back(
            {static_cast<int>(std::chrono::duration_cast<ms>(now - start).count()), volume.level, volume.isMuted});
    };

    std::size_t next = 0;
    for (;;) {
        // Every press due by now reaches the queue before the control thread looks.
        while (next < presses.size() && start + ms(presses[next].atMs) <= now) {
            queue.pushKeyPress({presses[next].key, MediaKeySource::capturedKey}, apply);
            ++next;
        }
        auto decision = queue.poll(now);
        if (decision.work) {
            (*decision.work)();
            continue;
        }
        std::optional<TimePoint> wake = decision.lookAgainAt;
        if (next < presses.size()) {
            const TimePoint pressAt = start + ms(presses[next].atMs);
            wake = wake ? std::min(*wake, pressAt) : pressAt;
        }
        if (!wake) return writes;
        now = std::max(now, *wake);
    }
}

std::vector<Press> every(int gapMs, int count, Key key) {
    std::vector<Press> presses;
    for (int index = 0; index < count; ++index) presses.push_back({index * gapMs, key});
    return presses;
}

TEST(VolumeKeyCoalescing, PressesThatWaitForTheDeviceGoAsOneWriteOfWhereTheyEnd) {
    struct Case {
        std::string name;
        std::vector<Press> presses;
        std::optional<int> lastWriteMs;
        std::vector<Write> writes;
        Device device{};
    };
    const double step = 0.0625;
    const std::vector<Case> cases{
        {"ten presses 30 ms apart: a write each time the monitor can take one, the last 30 ms after the last press",
         every(30, 10, Key::volumeUp),
         std::nullopt,
         {{0, 0.25 + step, false},
          {50, 0.25 + 2 * step, false},
          {100, 0.25 + 4 * step, false},
          {150, 0.25 + 6 * step, false},
          {200, 0.25 + 7 * step, false},
          {250, 0.25 + 9 * step, false},
          {300, 0.25 + 10 * step, false}}},
        {"presses slower than the monitor: one write each, at once",
         every(80, 3, Key::volumeDown),
         std::nullopt,
         {{0, 0.25 - step, false}, {80, 0.25 - 2 * step, false}, {160, 0.25 - 3 * step, false}}},
        {"three steps while the monitor rests add up to three steps",
         {{0, Key::volumeUp}, {5, Key::volumeUp}, {10, Key::volumeUp}},
         -20,
         {{30, 0.25 + 3 * step, false}}},
        {"steps both ways add up",
         {{0, Key::volumeUp}, {5, Key::volumeUp}, {10, Key::volumeDown}},
         -20,
         {{30, 0.25 + step, false}}},
        {"mute twice: the mute as it was", {{0, Key::mute}, {5, Key::mute}}, -20, {{30, 0.25, false}}},
        {"mute three times: muted", {{0, Key::mute}, {5, Key::mute}, {10, Key::mute}}, -20, {{30, 0.25, true}}},
        {"a step after a mute unmutes one step above",
         {{0, Key::volumeUp}, {5, Key::mute}, {10, Key::volumeUp}},
         -20,
         {{30, 0.25 + 2 * step, false}}},
        {"down to nothing mutes, and back up from the remembered level",
         {{0, Key::volumeDown},
          {1, Key::volumeDown},
          {2, Key::volumeDown},
          {3, Key::volumeDown},
          {4, Key::volumeDown},
          {5, Key::volumeUp}},
         -20,
         {{30, 2 * step, false}}},
        {"other keys join the run and change nothing",
         {{0, Key::other}, {5, Key::volumeUp}},
         -20,
         {{30, 0.25 + step, false}}},
        {"a stalled server: presses during a write that takes 200 ms go together in the next",
         every(30, 10, Key::volumeUp),
         std::nullopt,
         {{200, 0.25 + step, false}, {400, 0.25 + 7 * step, false}, {600, 0.25 + 10 * step, false}},
         {0, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto writes = run(c.presses, c.lastWriteMs, c.device);
        EXPECT_EQ(writes, c.writes);
        if (!writes.empty() && c.device.writeTakesMs == 0) {
            EXPECT_LE(writes.back().atMs - c.presses.back().atMs, 60) << "the last write follows the last press";
        }
    }
}

// Work posted between two presses keeps its place: a later press never
// overtakes it to join the run before it.
TEST(VolumeKeyCoalescing, WorkBetweenPressesIsNotOvertaken) {
    std::vector<std::string> ran;
    ControlCommandQueue queue;
    const auto keys = [&ran](const ControlCommandQueue::KeyPresses& run) {
        ran.push_back("keys x" + std::to_string(run.size()));
    };
    queue.pushKeyPress({Key::volumeUp, MediaKeySource::capturedKey}, keys);
    queue.pushKeyPress({Key::volumeUp, MediaKeySource::desktopShortcut}, keys);
    queue.push([&ran] { ran.push_back("dial"); }, ControlCommandQueue::Coalescing::volumeTarget);
    queue.pushKeyPress({Key::mute, MediaKeySource::capturedKey}, keys);
    queue.push([&ran] { ran.push_back("refresh"); }, ControlCommandQueue::Coalescing::refresh);
    queue.close();
    while (auto work = queue.take()) (*work)();
    EXPECT_EQ(ran, (std::vector<std::string>{"keys x2", "dial", "keys x1", "refresh"}));
}

}  // namespace
}  // namespace kelvane::testing
