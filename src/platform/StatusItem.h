#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelvane::platform {

// A point or rectangle on the screen in pixels, y growing downwards.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the tray shows of the program.
struct StatusItemLook {
    std::string symbolName;  // the state symbol
    std::string title;       // the percent title, or "Off"
    std::int64_t levelPercent = 0;
    bool enabled = true;   // tinted when off
    std::string detail{};  // a line under the title in the tool tip; empty for none
    bool operator==(const StatusItemLook&) const = default;
};

// The program's item in the desktop's tray. Callbacks arrive on the GUI thread.
class StatusItem {
public:
    virtual ~StatusItem() = default;

    // An item is registered with the tray host or docked in a tray.
    [[nodiscard]] virtual bool hasButton() const = 0;
    virtual void show(const StatusItemLook& look) = 0;
    // Where the item was last seen: the point it was activated at, or the
    // docked icon's rectangle; none when unknown.
    [[nodiscard]] virtual std::optional<ScreenRect> anchor() const = 0;

    // A click on the item, with the point when the host gives one.
    std::function<void()> onActivate;
    // Wheel steps over the item: positive up, one per notch.
    std::function<void(int steps)> onScroll;
};

}  // namespace kelvane::platform
