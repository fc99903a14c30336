#pragma once

#include "platform/SettingsData.h"

#include <optional>
#include <string>

namespace kelvane::platform {

// Values by key that survive relaunch. A read of a key holding a value of
// another type gives none (false for a bool). Safe from any thread.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // False when absent.
    [[nodiscard]] virtual bool boolValue(const std::string& key) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;

    [[nodiscard]] virtual std::optional<std::string> stringValue(const std::string& key) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    [[nodiscard]] virtual std::optional<double> doubleValue(const std::string& key) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;

    [[nodiscard]] virtual std::optional<SettingsData> dataValue(const std::string& key) = 0;
    virtual void setData(const std::string& key, const SettingsData& value) = 0;

    // Whatever is still pending reaches the disk now (the program calls it on quit).
    virtual void sync() = 0;
};

}  // namespace kelvane::platform
