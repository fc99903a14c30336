#pragma once

#include <string>

#include "platform/SettingsStore.h"

namespace kelvane {

// Whether the user finished the first-run setup guide. Never written false.
class SetupGuidePreferences {
public:
    static constexpr const char* key = "Kelvane.SetupGuideCompleted";

    explicit SetupGuidePreferences(platform::SettingsStore& settings) : settings_(settings) {}

    [[nodiscard]] bool isCompleted() const { return settings_.boolValue(key); }
    void markCompleted() { settings_.setBool(key, true); }

private:
    platform::SettingsStore& settings_;
};

}  // namespace kelvane
