/*
 * Pins how a store keyed by output strings answers lookups, and how such a key is derived from a
 * device. A key without a profile reads as nullopt, and one without a preference reads as false.
 * Each test builds its own store, so no state passes between them.
 */
#include "core/InMemoryEQProfileStore.h"
#include "core/OutputKey.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(InMemoryEQProfileStore, FreshStoreAnswersNothing) {
    InMemoryEQProfileStore store;
    EXPECT_EQ(store.profile("any"), std::nullopt);
    EXPECT_FALSE(store.softwareProcessingPreferred("any"));
}

TEST(InMemoryEQProfileStore, SavingReplacesAndKeysAreCaseSensitive) {
    InMemoryEQProfileStore store;
    const auto first = EQProfile::defaultProfile().selectingPreset(EQPresetName::music);
    const auto second = EQProfile::defaultProfile().selectingPreset(EQPresetName::night);
    store.saveProfile(first, "HDMI-1");
    store.saveProfile(second, "HDMI-1");
    store.setSoftwareProcessingPreferred(true, "HDMI-1");

    EXPECT_EQ(store.profile("HDMI-1"), second);
    // A size of one shows that the second save overwrote the entry instead of adding another.
    EXPECT_EQ(store.profiles().size(), 1U);
    EXPECT_EQ(store.profile("hdmi-1"), std::nullopt);
    EXPECT_TRUE(store.softwareProcessingPreferred("HDMI-1"));
    EXPECT_FALSE(store.softwareProcessingPreferred("hdmi-1"));

    store.setSoftwareProcessingPreferred(false, "HDMI-1");
    EXPECT_FALSE(store.softwareProcessingPreferred("HDMI-1"));
}

TEST(InMemoryEQProfileStore, StoresProfilesExactlyAsGiven) {
    InMemoryEQProfileStore store;
    EQProfile unnormalised;
    // EQProfile operations would lower this preamp to 6 and fill the layout up to five bands; the
    // store must return both untouched.
    unnormalised.preampDB = 20.0;
    unnormalised.bands = {EQBand()};
    store.saveProfile(unnormalised, "k");
    EXPECT_EQ(store.profile("k"), unnormalised);
}

TEST(OutputKey, PrefersANonEmptyUID) {
    struct Case {
        std::optional<std::string> uid;
        std::string expected;
    };
    // An empty UID counts as absent, so the first two rows both fall back to the device id.
    const std::vector<Case> cases{
        {std::nullopt, "42"},
        {std::string(), "42"},
        {std::string("alsa_output.hdmi-stereo"), "alsa_output.hdmi-stereo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        AudioOutputDevice device{"42", "Monitor", AudioTransport::hdmi, false, c.uid};
        EXPECT_EQ(outputKey(device), c.expected);
    }
}

}  // namespace
}  // namespace kelvane
