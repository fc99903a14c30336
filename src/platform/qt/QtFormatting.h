/*
 * Formats the current local time by a pattern and makes random uppercase UUID texts.
 */
#pragma once

#include "platform/Formatting.h"

namespace kelvane::platform {

class QtFormatting : public Formatting {
public:
    std::string localTimeText(std::string_view pattern) override;
    std::string freshUUIDText() override;
};

}  // namespace kelvane::platform
