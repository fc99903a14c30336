/*
 * Checks when the volume keys count as free on an X server: only while no other client holds them,
 * and not when the server cannot be reached. A second xcb connection plays the other program,
 * taking and releasing passive grabs on the root window, and the class under test is asked before
 * and after. One extra client stays connected through the suite so the server does not reset
 * between cases. Without DISPLAY the cases are skipped, or fail on CI.
 */
#include "platform/linux/X11KeyGrabAvailability.h"

#include "fixtures/CIRun.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using kelvane::platform::X11KeyGrabAvailability;

constexpr xcb_keysym_t raiseVolume = 0x1008FF13;
constexpr xcb_keysym_t mute = 0x1008FF12;

// Another program on the same display, holding keys as a media-key daemon does.
class OtherClient {
public:
    // A null name means the display in DISPLAY. xcb_connect returns an object even when it fails,
    // so the error is asked for separately, and root stays 0 in that case.
    OtherClient() : connection(xcb_connect(nullptr, nullptr)) {
        if (isConnected()) {
            root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        }
    }
    // The server drops a client's grabs when its connection closes, so a case that ends early
    // leaves no key held.
    ~OtherClient() { xcb_disconnect(connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool isConnected() const { return xcb_connection_has_error(connection) == 0; }

    // True only if every key code carrying the keysym was grabbed; a keysym without a key code
    // gives false. Codes grabbed before a refusal stay held until release or disconnect.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers) {
        bool all = true;
        for (const auto code : keycodes(keysym)) {
            // The check waits for the server's answer: null for success, otherwise an error the
            // caller must free.
            auto* error =
                xcb_request_check(connection, xcb_grab_key_checked(connection, 1, root, modifiers, code,
                                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            all = all && error == nullptr;
            std::free(error);
        }
        return all && !keycodes(keysym).empty();
    }

    void release(xcb_keysym_t keysym) {
        for (const auto code : keycodes(keysym)) {
            // The any-modifier mask drops this client's grabs on the code under every modifier
            // combination, so callers need not repeat the one they used.
            xcb_ungrab_key(connection, code, root, XCB_MOD_MASK_ANY);
        }
        // The ungrabs may still sit in the output buffer; without this round trip another
        // connection could check the keys before the server has handled them.
        xcb_aux_sync();
    }

private:
    xcb_connection_t* connection;
    xcb_window_t root = 0;

    void xcb_aux_sync() {
        // A server handles one client's requests in order, so the reply to this harmless query
        // shows that the earlier ones are done.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    std::vector<xcb_keycode_t> keycodes(xcb_keysym_t keysym) {
        std::vector<xcb_keycode_t> codes;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t* list = xcb_key_symbols_get_keycode(symbols, keysym);
        // The list ends with XCB_NO_SYMBOL and is null when no key carries the keysym.
        for (auto* code = list; code != nullptr && *code != XCB_NO_SYMBOL; ++code) codes.push_back(*code);
        std::free(list);
        xcb_key_symbols_free(symbols);
        return codes;
    }
};

class X11KeyGrabAvailabilityTest : public ::testing::Test {
protected:
    // An X server resets when its last client leaves, and a connection made
    // during the reset fails: one client stays connected through the suite,
    // made once the server accepts connections again.
    static inline std::unique_ptr<OtherClient> keepsServerUp;

    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        // Up to 100 tries 20 ms apart, about 2 s. Each makes a new connection, since a failed one
        // does not recover; SetUp reports it if none succeeds.
        for (int attempt = 0; attempt < 100; ++attempt) {
            keepsServerUp = std::make_unique<OtherClient>();
            if (keepsServerUp->isConnected()) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    static void TearDownTestSuite() { keepsServerUp.reset(); }

    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            if (kelvane::test::isCIRun()) {
                FAIL() << "CI needs an X server (DISPLAY is not set)";
            }
            GTEST_SKIP() << "no X server (DISPLAY is not set)";
        }
        ASSERT_TRUE(keepsServerUp != nullptr && keepsServerUp->isConnected()) << "cannot connect to the X server";
    }
};

TEST_F(X11KeyGrabAvailabilityTest, FreeWhileNoOtherClientHoldsTheVolumeKeys) {
    X11KeyGrabAvailability keyGrab;
    EXPECT_TRUE(keyGrab.keysAreFree());
    EXPECT_TRUE(keyGrab.keysAreFree()) << "the check released what it grabbed";

    // A grab left by the check would make the server refuse this one, as two clients cannot hold
    // the same key and modifiers.
    OtherClient other;
    EXPECT_TRUE(other.grab(raiseVolume, 0)) << "the check left no grab behind";
}

TEST_F(X11KeyGrabAvailabilityTest, AnotherClientsGrabMeansNotFree) {
    struct Case {
        const char* name;
        xcb_keysym_t keysym;
        std::uint16_t modifiers;
    };
    // The two lock cases hold the key under one modifier only, so a check that tried just the bare
    // key would miss them.
    const Case cases[] = {
        {"raise volume, no modifier", raiseVolume, 0},
        {"raise volume, any modifier", raiseVolume, XCB_MOD_MASK_ANY},
        {"raise volume, only with Caps Lock", raiseVolume, XCB_MOD_MASK_LOCK},
        {"mute, only with Num Lock", mute, XCB_MOD_MASK_2},
    };
    X11KeyGrabAvailability keyGrab;
    // The same checker serves all cases, so its answer has to follow the server's present state
    // both ways.
    for (const auto& c : cases) {
        OtherClient other;
        ASSERT_TRUE(other.grab(c.keysym, c.modifiers)) << c.name;
        EXPECT_FALSE(keyGrab.keysAreFree()) << c.name;
        other.release(c.keysym);
        EXPECT_TRUE(keyGrab.keysAreFree()) << c.name << ", released";
    }
}

TEST_F(X11KeyGrabAvailabilityTest, OwnKeyTapHoldingTheKeysStaysFree) {
    OtherClient ownTap;  // stands for this process's own connection
    ASSERT_TRUE(ownTap.grab(raiseVolume, 0));
    bool tapRunning = true;
    // The grab stays in place throughout; only what the callback returns changes, and that alone
    // turns the answer from free to not free.
    X11KeyGrabAvailability keyGrab({}, [&tapRunning] { return tapRunning; });
    EXPECT_TRUE(keyGrab.keysAreFree());
    tapRunning = false;
    EXPECT_FALSE(keyGrab.keysAreFree());
}

TEST_F(X11KeyGrabAvailabilityTest, NoXServerMeansNotFree) {
    X11KeyGrabAvailability keyGrab(":4093");
    EXPECT_FALSE(keyGrab.keysAreFree());
}

}  // namespace
