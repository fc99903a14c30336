#include "adapters/SettingsEQProfileStore.h"

#include "adapters/URLSafeBase64.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace kelvane {

SettingsEQProfileStore::SettingsEQProfileStore(platform::SettingsStore& settings) : settings_(settings) {}

std::optional<EQProfile> SettingsEQProfileStore::profile(const std::string& key) {
    const auto data = settings_.dataValue(profileSettingsKey(key));
    if (!data) return std::nullopt;
    try {
        return nlohmann::json::parse(data->begin(), data->end()).get<EQProfile>();
    } catch (const std::exception&) {
        // An unreadable profile counts as none; the caller uses the default and the next save replaces it.
        return std::nullopt;
    }
}

void SettingsEQProfileStore::saveProfile(const EQProfile& profile, const std::string& key) {
    std::string text;
    try {
        text = nlohmann::json(profile).dump();
    } catch (const std::exception&) {
        // A profile that cannot be encoded (a label that is not UTF-8) is not written; the last good one stays.
        return;
    }
    settings_.setData(profileSettingsKey(key), platform::SettingsData(text.begin(), text.end()));
}

bool SettingsEQProfileStore::softwareProcessingPreferred(const std::string& key) {
    return settings_.boolValue(softwarePreferenceSettingsKey(key));
}

void SettingsEQProfileStore::setSoftwareProcessingPreferred(bool preferred, const std::string& key) {
    settings_.setBool(softwarePreferenceSettingsKey(key), preferred);
}

std::string SettingsEQProfileStore::profileSettingsKey(const std::string& key) {
    return "Kelvane.EQ.Profile." + urlSafeBase64(key);
}

std::string SettingsEQProfileStore::softwarePreferenceSettingsKey(const std::string& key) {
    return "Kelvane.EQ.SoftwareProcessing." + urlSafeBase64(key);
}

}  // namespace kelvane
