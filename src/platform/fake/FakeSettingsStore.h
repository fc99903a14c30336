/*
 * Keeps settings in a map of variants, with the typed getters and setters going through one read
 * and one write helper. A mutex guards the map and the counters inside these calls. The public
 * fields can be reached without it, so a test must not touch them while another thread is using
 * the store.
 */
#pragma once

#include "platform/SettingsStore.h"

#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace kelvane::platform {

// Values in memory, typed as written. Tests plant values of any type in `values`.
class FakeSettingsStore : public SettingsStore {
public:
    using Value = std::variant<bool, std::string, double, SettingsData>;

    std::map<std::string, Value> values;
    int writes = 0;
    int syncs = 0;

    // A missing key and a value of another type both read as false.
    bool boolValue(const std::string& key) override { return read<bool>(key).value_or(false); }
    void setBool(const std::string& key, bool value) override { write(key, value); }
    std::optional<std::string> stringValue(const std::string& key) override { return read<std::string>(key); }
    void setString(const std::string& key, const std::string& value) override { write(key, value); }
    std::optional<double> doubleValue(const std::string& key) override { return read<double>(key); }
    void setDouble(const std::string& key, double value) override { write(key, value); }
    std::optional<SettingsData> dataValue(const std::string& key) override { return read<SettingsData>(key); }
    void setData(const std::string& key, const SettingsData& value) override { write(key, value); }
    void sync() override {
        std::lock_guard lock(mutex_);
        ++syncs;
    }

private:
    template <class T>
    std::optional<T> read(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        // Types must match exactly: a stored double 1.0 read as a string or a bool gives nullopt.
        if (const T* value = std::get_if<T>(&found->second)) return *value;
        return std::nullopt;
    }

    void write(const std::string& key, Value value) {
        std::lock_guard lock(mutex_);
        // Replaces the old value whatever its type was, and the write counts even when nothing
        // changes.
        values.insert_or_assign(key, std::move(value));
        ++writes;
    }

    std::mutex mutex_;
};

}  // namespace kelvane::platform
