/*
 * Answers each display query with a copy of a list the test fills, and counts the queries.
 */
#pragma once

#include "platform/DisplayList.h"

#include <vector>

namespace kelvane::platform {

class FakeDisplayList : public DisplayList {
public:
    std::vector<OnlineDisplay> displays;
    int reads = 0;

    std::vector<OnlineDisplay> onlineDisplays() override {
        ++reads;
        return displays;
    }
};

}  // namespace kelvane::platform
