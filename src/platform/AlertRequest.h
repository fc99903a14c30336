#pragma once

#include <string>
#include <vector>

namespace kelvane::platform {

// A modal question: the first button confirms.
struct AlertRequest {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttonTitles;

    bool operator==(const AlertRequest&) const = default;
};

}  // namespace kelvane::platform
