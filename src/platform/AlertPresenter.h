#pragma once

#include "platform/AlertRequest.h"

#include <cstdint>

namespace kelvane::platform {

// The answer for the first button; the second answers 1001, and so on.
inline constexpr std::int64_t kAlertFirstButtonReturn = 1000;

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Shows the alert and waits (modally, on the main thread) for a button.
    // Closing it without a button answers as the last button does.
    [[nodiscard]] virtual std::int64_t runModal(const AlertRequest& request) = 0;
};

}  // namespace kelvane::platform
