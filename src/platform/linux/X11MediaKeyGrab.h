#pragma once

#include "platform/MediaKeyGrab.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::platform {

// The volume keys held by passive grabs on the root window of a display
// connection of our own, under every lock-modifier combination. A grabbed key
// reaches no other client. Each press and release is handed over as the volume
// key its keysym names; the server's auto-repeat arrives as further presses. The grab follows
// keyboard mapping changes, and a lost connection ends it (never the process).
// One thread only (the GUI thread in the program).
class X11MediaKeyGrab : public MediaKeyGrab {
public:
    // An empty display name means $DISPLAY.
    explicit X11MediaKeyGrab(std::string display = {});
    ~X11MediaKeyGrab() override;
    X11MediaKeyGrab(const X11MediaKeyGrab&) = delete;
    X11MediaKeyGrab& operator=(const X11MediaKeyGrab&) = delete;

    bool start(Handlers handlers) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override { return connection != nullptr; }
    [[nodiscard]] int fileDescriptor() const override;
    void dispatchPending() override;

private:
    struct Grab {
        xcb_keycode_t code;
        std::uint16_t modifiers;
    };

    std::string displayName;
    Handlers handlers;
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    xcb_window_t root = 0;
    std::vector<Grab> held;

    bool grabAll();
    void releaseAll();
    void handleEvent(const xcb_generic_event_t* event);
    void handleKey(const xcb_key_press_event_t* event, bool pressed);
    void handleMappingChange(xcb_mapping_notify_event_t* event);
    void disconnect();
    void end();
};

}  // namespace kelvane::platform
