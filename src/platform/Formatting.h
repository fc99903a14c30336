#pragma once

#include <string>
#include <string_view>

namespace kelvane::platform {

class Formatting {
public:
    virtual ~Formatting() = default;

    // The current local time in a fixed pattern of Qt date-time letters
    // ("HH:mm:ss" is the 24-hour clock), independent of the user's locale.
    [[nodiscard]] virtual std::string localTimeText(std::string_view pattern) = 0;
    // A fresh random UUID, upper case, without braces: "1B4E28BA-2FA1-11D2-883F-0016D3CCA427".
    [[nodiscard]] virtual std::string freshUUIDText() = 0;
};

}  // namespace kelvane::platform
