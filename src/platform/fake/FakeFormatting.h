#pragma once

#include "platform/Formatting.h"

#include <string>
#include <vector>

namespace kelvane::platform {

// A fixed time text; UUIDs counted up so each is fresh.
class FakeFormatting : public Formatting {
public:
    std::string timeText = "12:34:56";
    std::vector<std::string> patterns;
    int uuidsMade = 0;

    std::string localTimeText(std::string_view pattern) override {
        patterns.emplace_back(pattern);
        return timeText;
    }

    std::string freshUUIDText() override {
        const std::string number = std::to_string(++uuidsMade);
        return "00000000-0000-4000-8000-" + std::string(12 - number.size(), '0') + number;
    }
};

}  // namespace kelvane::platform
