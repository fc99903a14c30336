/*
 * Keeps profiles and software preferences in two separate maps, so saving one under a key does not
 * create or change the other.
 */
#include "core/InMemoryEQProfileStore.h"

namespace kelvane {

std::optional<EQProfile> InMemoryEQProfileStore::profile(const std::string& key) {
    const auto found = profiles_.find(key);
    if (found == profiles_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void InMemoryEQProfileStore::saveProfile(const EQProfile& profile, const std::string& key) {
    // Overwrites an existing entry, where a plain insert would keep the old profile.
    profiles_.insert_or_assign(key, profile);
}

bool InMemoryEQProfileStore::softwareProcessingPreferred(const std::string& key) {
    const auto found = softwarePreferences_.find(key);
    // An unset key and a stored false read alike, and looking up adds no entry.
    return found != softwarePreferences_.end() && found->second;
}

void InMemoryEQProfileStore::setSoftwareProcessingPreferred(bool preferred, const std::string& key) {
    softwarePreferences_.insert_or_assign(key, preferred);
}

}  // namespace kelvane
