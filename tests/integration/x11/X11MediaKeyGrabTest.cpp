/*
 * Runs the media key grab against a real X server, with xdotool pressing keys and further X
 * clients as the focused program, a rival holder or a keymap editor. Events reach the test only
 * when pump dispatches them, so each case acts first and then pumps until the expected events or
 * changes have been counted. The cases cover exclusive delivery, lock modifiers, a start that
 * fails whole, key repeat, a changed keyboard mapping and a lost display. The last uses a server
 * of its own, because killing the shared one would break the others.
 */
#include "platform/linux/X11MediaKeyGrab.h"

#include "fixtures/CIRun.h"
#include "fixtures/OtherX11Program.h"
#include "fixtures/PrivateXServer.h"
#include "fixtures/Subprocess.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::platform {
namespace {

using namespace std::chrono_literals;
using kelvane::testing::OtherX11Program;
using kelvane::testing::PrivateXServer;
using kelvane::testing::runCommand;

constexpr xcb_keysym_t raiseVolume = 0x1008FF13;

// The grab with its events collected; `pump` dispatches until a condition
// holds (the bound is only there so a fault cannot hang the suite).
struct GrabUnderTest {
    X11MediaKeyGrab grab;
    std::vector<VolumeKeyEvent> events;
    int mappingChanges = 0;
    int ended = 0;

    explicit GrabUnderTest(std::string display = {}) : grab(std::move(display)) {}

    bool start() {
        MediaKeyGrab::Handlers handlers;
        // The handlers capture this object's address, so it must not move once start has been
        // called.
        handlers.onEvent = [this](const VolumeKeyEvent& event) { events.push_back(event); };
        handlers.onMappingChanged = [this] { ++mappingChanges; };
        handlers.onEnded = [this] { ++ended; };
        return grab.start(std::move(handlers));
    }

    // The condition is tested before anything is dispatched, so one that already holds returns at
    // once. False means the bound ran out.
    bool pump(const std::function<bool()>& done, std::chrono::milliseconds bound = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            grab.dispatchPending();
            if (const int fd = grab.fileDescriptor(); fd >= 0) {
                // Wakes as soon as the server sends something, and after 20 ms at the latest so
                // the condition and the deadline are looked at again.
                pollfd watched{fd, POLLIN, 0};
                (void)poll(&watched, 1, 20);
            } else {
                // There is no descriptor to wait on once the grab has ended; the sleep keeps the
                // loop from spinning.
                std::this_thread::sleep_for(20ms);
            }
        }
        return true;
    }

    // Counts presses only, so an automatic repeat shows as a higher number whether or not releases
    // come between.
    [[nodiscard]] int downs(VolumeKey key) const {
        int count = 0;
        for (const auto& event : events) {
            count += event == VolumeKeyEvent{key, true} ? 1 : 0;
        }
        return count;
    }
};

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = runCommand(argv);
    // A fatal assertion leaves only this helper: the calling test is marked failed but goes on.
    ASSERT_TRUE(result.succeeded()) << result.err;
}

class X11MediaKeyGrabTest : public ::testing::Test {
protected:
    // Keeps the server from resetting between cases (it does when its last client leaves).
    static inline std::unique_ptr<OtherX11Program> keepsServerUp;

    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        // Tries again with a new connection until one succeeds, at most 100 times with 20 ms after
        // each; SetUp fails the case if none did.
        for (int attempt = 0; attempt < 100 && (keepsServerUp == nullptr || !keepsServerUp->connected()); ++attempt) {
            keepsServerUp = std::make_unique<OtherX11Program>();
            std::this_thread::sleep_for(20ms);
        }
    }
    static void TearDownTestSuite() { keepsServerUp.reset(); }

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            if (test::isCIRun()) {
                FAIL() << "CI needs an X server (DISPLAY is not set)";
            }
            GTEST_SKIP() << "no X server (DISPLAY is not set)";
        }
        ASSERT_TRUE(keepsServerUp != nullptr && keepsServerUp->connected());
    }
};

TEST_F(X11MediaKeyGrabTest, GrabbedKeysReachOnlyUs) {
    OtherX11Program listener;
    listener.focus();
    xdotool({"key", "XF86AudioRaiseVolume"});
    ASSERT_EQ(listener.keyPresses(), 1) << "without the grab the focused program gets the key";

    GrabUnderTest tap;
    ASSERT_TRUE(tap.start());
    xdotool({"key", "XF86AudioRaiseVolume", "XF86AudioLowerVolume", "XF86AudioMute"});
    // Three keys, each with a press and a release, make six events.
    ASSERT_TRUE(tap.pump([&] { return tap.events.size() >= 6; }));
    const std::vector<VolumeKeyEvent> expected{
        {VolumeKey::volumeUp, true},    {VolumeKey::volumeUp, false}, {VolumeKey::volumeDown, true},
        {VolumeKey::volumeDown, false}, {VolumeKey::mute, true},      {VolumeKey::mute, false},
    };
    EXPECT_EQ(tap.events, expected);
    // Still the one press from before the grab, so none of the three keys got through.
    EXPECT_EQ(listener.keyPresses(), 1) << "the grabbed keys reached another program";

    tap.grab.stop();
    xdotool({"key", "XF86AudioRaiseVolume"});
    EXPECT_EQ(listener.keyPresses(), 2) << "stop released the keys";
}

TEST_F(X11MediaKeyGrabTest, GrabsUnderEveryLockModifier) {
    GrabUnderTest tap;
    ASSERT_TRUE(tap.start());
    struct Case {
        const char* name;
        std::uint16_t modifiers;
    };
    for (const Case c : {Case{"none", 0}, Case{"Caps Lock", XCB_MOD_MASK_LOCK}, Case{"Num Lock", XCB_MOD_MASK_2},
                         Case{"both", static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)}}) {
        // The server refuses a second client the same key with the same modifiers, so a refusal
        // here shows that our grab covers that combination.
        OtherX11Program other;
        EXPECT_FALSE(other.grab(raiseVolume, c.modifiers)) << c.name << ": not held by us";
        other.releaseAll();
    }
}

TEST_F(X11MediaKeyGrabTest, KeysHeldElsewhereFailTheStartAndHoldNothing) {
    struct Case {
        const char* name;
        std::uint16_t modifiers;
    };
    // In the second case the bare key is still free and only the Num Lock combination is taken;
    // the start must fail all the same.
    for (const Case c : {Case{"plain", 0}, Case{"only with Num Lock", XCB_MOD_MASK_2}}) {
        OtherX11Program daemon;
        ASSERT_TRUE(daemon.grab(raiseVolume, c.modifiers)) << c.name;
        GrabUnderTest tap;
        EXPECT_FALSE(tap.start()) << c.name;
        EXPECT_FALSE(tap.grab.isActive()) << c.name;
        daemon.releaseAll();

        OtherX11Program next;
        // 0x1008FF12 is the mute key, which nobody else held. The failed tap still exists here, so
        // the key is free only if start itself gave back whatever it had taken.
        EXPECT_TRUE(next.grab(0x1008FF12, 0)) << c.name << ": a failed start left the mute key held";
        next.releaseAll();
    }
}

TEST_F(X11MediaKeyGrabTest, HeldKeyRepeatsAsNewKeyDowns) {
    GrabUnderTest tap;
    ASSERT_TRUE(tap.start());
    // Pressed without a release, so the X server's own auto-repeat produces the further presses.
    // Three downs are the first one and two repeats.
    xdotool({"keydown", "XF86AudioRaiseVolume"});
    const bool repeated = tap.pump([&] { return tap.downs(VolumeKey::volumeUp) >= 3; });
    // Let go before the result is judged, even when the pump timed out; a key left down would go
    // on repeating into later cases.
    xdotool({"keyup", "XF86AudioRaiseVolume"});
    EXPECT_TRUE(repeated) << "key-downs seen: " << tap.downs(VolumeKey::volumeUp);
}

TEST_F(X11MediaKeyGrabTest, FollowsAKeyboardMappingChange) {
    // X key codes run from 8 to 255; this one is given the volume keysym below and then pressed by
    // its number.
    constexpr xcb_keycode_t spare = 250;
    GrabUnderTest tap;
    ASSERT_TRUE(tap.start());
    OtherX11Program keymapEditor;
    keymapEditor.addKeycodeFor(raiseVolume, spare);
    // The change arrives as an event, so the new code can be taken only once the tap has
    // dispatched it; checking earlier would race with that.
    ASSERT_TRUE(tap.pump([&] { return tap.mappingChanges > 0; }));
    EXPECT_TRUE(tap.grab.isActive());
    EXPECT_FALSE(keymapEditor.grab(raiseVolume, 0)) << "the new key code is held too";
    keymapEditor.releaseAll();

    // xdotool takes a bare number as a key code, so this presses the new key itself and not the
    // one that carried the keysym before.
    xdotool({"key", "250"});
    EXPECT_TRUE(tap.pump([&] { return tap.downs(VolumeKey::volumeUp) == 1; })) << "the key on its new code";
    keymapEditor.clearKeycode(spare);
    EXPECT_TRUE(tap.pump([&] { return tap.mappingChanges > 1; }));
    // Neither adding nor clearing the code may count as the end of the grab.
    EXPECT_EQ(tap.ended, 0);
}

TEST_F(X11MediaKeyGrabTest, LostDisplayEndsTheGrabWithoutCrashing) {
    PrivateXServer server;  // one of our own, to take away
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const std::string display = server.display();

    GrabUnderTest tap(display);
    ASSERT_TRUE(tap.start());
    server.kill();
    // The loss is noticed while dispatching, so the end handler runs inside pump.
    EXPECT_TRUE(tap.pump([&] { return tap.ended == 1; }));
    EXPECT_FALSE(tap.grab.isActive());
    EXPECT_EQ(tap.grab.fileDescriptor(), -1);
    // Both calls must do nothing harmful after the loss, and the count checked below shows that
    // the end is reported once, not again by stop.
    tap.grab.dispatchPending();
    tap.grab.stop();
    EXPECT_EQ(tap.ended, 1);

    // Not the display just freed: another X server on the machine may take its
    // number at once. Servers started with -displayfd take the lowest free ones.
    GrabUnderTest noServer(":7391");
    EXPECT_FALSE(noServer.start());
}

}  // namespace
}  // namespace kelvane::platform
