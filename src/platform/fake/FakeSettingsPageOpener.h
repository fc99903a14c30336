/*
 * Records each address it is asked to open, in order, and answers with the preset result without
 * opening anything.
 */
#pragma once

#include "platform/SettingsPageOpener.h"

#include <string>
#include <vector>

namespace kelvane::platform {

class FakeSettingsPageOpener : public SettingsPageOpener {
public:
    std::vector<std::string> opened;
    bool result = true;

    bool openSettingsPage(std::string_view address) override {
        opened.emplace_back(address);
        return result;
    }
};

}  // namespace kelvane::platform
