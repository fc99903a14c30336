/*
 * Checks how equaliser profiles and the software processing preference are kept in a settings
 * store, one pair of entries for each output. The output key is turned into URL-safe Base64 and
 * appended to a fixed prefix, so the encoder is tested first and the entry names after it. The
 * fixture's store writes into a fake settings object that tests also read and alter directly,
 * which shows what is really stored and that reads are not answered from a copy. Values that
 * cannot be decoded read as no profile and stay where they are.
 */
#include "adapters/SettingsEQProfileStore.h"
#include "adapters/URLSafeBase64.h"
#include "platform/fake/FakeSettingsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

platform::SettingsData bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(URLSafeBase64, EncodesWithTheURLAlphabetAndNoPadding) {
    struct Case {
        std::string key;
        std::string expected;
    };
    // Standard Base64 gives "YWI=" for "ab" and "fn5+" for "~~~"; here the padding is dropped, +
    // becomes - and / becomes _. The binary key passes its length explicitly, because a plain
    // literal would end at its zero byte.
    const std::vector<Case> cases{
        {"abc", "YWJj"},
        {"ab", "YWI"},
        {"a", "YQ"},
        {"~~~", "fn5-"},
        {"", ""},
        {"  >", "ICA-"},  // standard Base64 "ICA+"
        {"  ?", "ICA_"},  // standard Base64 "ICA/"
        {std::string("\xff\xfe\x00", 3), "__4A"},
        {"alsa_output.pci-0000_01_00.1.hdmi-stereo", "YWxzYV9vdXRwdXQucGNpLTAwMDBfMDFfMDAuMS5oZG1pLXN0ZXJlbw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(urlSafeBase64(c.key), c.expected);
    }
}

class SettingsEQProfileStoreTest : public ::testing::Test {
protected:
    // Declared before the store that is built on it, so it outlives the store.
    platform::FakeSettingsStore settings;
    SettingsEQProfileStore store{settings};
};

TEST_F(SettingsEQProfileStoreTest, KeysAreThePrefixAndTheEncodedOutputKey) {
    struct Case {
        std::string key;
        std::string suffix;
    };
    // An empty output key is allowed and leaves just the bare prefix as the entry name.
    const std::vector<Case> cases{{"abc", "YWJj"}, {"ab", "YWI"}, {"~~~", "fn5-"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptied for each case so that the list below holds only the two names written for this
        // key.
        settings.values.clear();
        store.saveProfile(EQProfile::defaultProfile(), c.key);
        store.setSoftwareProcessingPreferred(true, c.key);
        std::vector<std::string> keys;
        for (const auto& [name, value] : settings.values) keys.push_back(name);
        EXPECT_EQ(keys, (std::vector<std::string>{"Kelvane.EQ.Profile." + c.suffix,
                                                  "Kelvane.EQ.SoftwareProcessing." + c.suffix}));
    }
}

// These two keys differ only in the last character of their encoding, - against _. An encoder that
// merged or dropped those characters would let one output overwrite the other.
TEST_F(SettingsEQProfileStoreTest, KeysBase64WritesWithPlusAndSlashStayApart) {
    const auto voice = EQProfile::defaultProfile().selectingPreset(EQPresetName::voice);
    const auto night = EQProfile::defaultProfile().selectingPreset(EQPresetName::night);
    store.saveProfile(voice, "  >");
    store.saveProfile(night, "  ?");
    // Set for one key only, so a true answer for the other would mean that they share an entry.
    store.setSoftwareProcessingPreferred(true, "  >");
    EXPECT_EQ(store.profile("  >"), voice);
    EXPECT_EQ(store.profile("  ?"), night);
    EXPECT_TRUE(store.softwareProcessingPreferred("  >"));
    EXPECT_FALSE(store.softwareProcessingPreferred("  ?"));
}

TEST_F(SettingsEQProfileStoreTest, SavedProfileReadsBackEqualAndAsStored) {
    const auto edited = EQProfile::defaultProfile().settingEnabled(true).settingBand(2, 4.5).settingPreamp(-2.0);
    store.saveProfile(edited, "HDMI-1");
    EXPECT_EQ(store.profile("HDMI-1"), edited);

    // Not normalised on the way back in: exactly what was stored.
    EQProfile literal;
    // The fields are assigned directly, and the gain after the band is built, so the unusual
    // values reach the store whatever the constructors do with their arguments.
    literal.preampDB = 20.0;
    literal.bands = {EQBand(9, 100.0, "ODD", 0.0)};
    literal.bands.front().gainDB = 30.0;
    store.saveProfile(literal, "HDMI-1");
    EXPECT_EQ(store.profile("HDMI-1"), literal);
}

TEST_F(SettingsEQProfileStoreTest, StoredJSONIsTheCoreForm) {
    store.saveProfile(EQProfile::defaultProfile(), "k");
    // "aw" is the encoded form of the key "k".
    const auto data = settings.dataValue("Kelvane.EQ.Profile.aw");
    ASSERT_TRUE(data);
    const std::string text(data->begin(), data->end());
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    // The fragments have no space after the colon, so they also pin the compact layout.
    for (const char* field : {"\"enabled\":false", "\"preset\":\"flat\"", "\"bands\":[", "\"preampDB\":"}) {
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
    }
}

TEST_F(SettingsEQProfileStoreTest, UnreadableValuesReadAsNoneAndStayStored) {
    const std::string key = "Kelvane.EQ.Profile.aw";
    struct Case {
        const char* name;
        platform::FakeSettingsStore::Value stored;
    };
    // The stored type counts as well as the content: the text case holds complete profile JSON and
    // is still refused, because a profile must be stored as data.
    const std::vector<Case> cases{
        {"valid JSON without preset", bytes(R"({"enabled":true,"bands":[],"preampDB":0})")},
        {"not JSON", bytes("{\"enabled\":tr")},
        {"empty data", platform::SettingsData{}},
        {"binary", platform::SettingsData{0x00, 0xff, 0x80, 0x7b}},
        {"JSON of another type", bytes("[1,2,3]")},
        {"unknown preset", bytes(R"({"enabled":true,"preset":"loud","bands":[],"preampDB":0})")},
        {"a text, not data", std::string(R"({"enabled":true,"preset":"flat","bands":[],"preampDB":0})")},
        {"a bool", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted past the store, since saveProfile would not produce such values.
        settings.values[key] = c.stored;
        EXPECT_EQ(store.profile("k"), std::nullopt);
        EXPECT_EQ(settings.values.at(key), c.stored) << "a read never removes or rewrites";
    }
    // At this point the entry holds the bool from the last case, so the save also has to replace a
    // value of another type.
    store.saveProfile(EQProfile::defaultProfile(), "k");
    EXPECT_EQ(store.profile("k"), EQProfile::defaultProfile()) << "the next save replaces it";
}

TEST_F(SettingsEQProfileStoreTest, SoftwarePreferenceIsABoolThatDefaultsToFalse) {
    EXPECT_FALSE(store.softwareProcessingPreferred("never set"));
    store.setSoftwareProcessingPreferred(true, "HDMI-1");
    EXPECT_TRUE(store.softwareProcessingPreferred("HDMI-1"));
    // "SERNSS0x" is the encoded "HDMI-1".
    EXPECT_EQ(settings.values.at("Kelvane.EQ.SoftwareProcessing.SERNSS0x"), platform::FakeSettingsStore::Value(true));
    store.setSoftwareProcessingPreferred(false, "HDMI-1");
    EXPECT_FALSE(store.softwareProcessingPreferred("HDMI-1"));
    EXPECT_EQ(settings.values.count("Kelvane.EQ.SoftwareProcessing.SERNSS0x"), 1U) << "false is stored, not removed";
}

TEST_F(SettingsEQProfileStoreTest, EveryReadAsksTheStore) {
    const auto music = EQProfile::defaultProfile().selectingPreset(EQPresetName::music);
    store.saveProfile(music, "k");
    EXPECT_EQ(store.profile("k"), music);
    // Removed behind the store's back: a store that kept its own copy would still return the music
    // profile.
    settings.values.erase("Kelvane.EQ.Profile.aw");
    EXPECT_EQ(store.profile("k"), std::nullopt);
    settings.values["Kelvane.EQ.SoftwareProcessing.aw"] = true;
    EXPECT_TRUE(store.softwareProcessingPreferred("k"));
}

TEST_F(SettingsEQProfileStoreTest, AProfileThatCannotBeEncodedWritesNothing) {
    const auto good = EQProfile::defaultProfile().selectingPreset(EQPresetName::movie);
    store.saveProfile(good, "k");
    // Taken after the good save, so any further write would raise the count.
    const int writes = settings.writes;
    EQProfile bad = good;
    // JSON text has to be UTF-8, so this one label makes the whole profile impossible to encode,
    // and the earlier profile must survive.
    bad.bands.front().label = "\xff\xfe";  // not UTF-8
    store.saveProfile(bad, "k");
    EXPECT_EQ(settings.writes, writes);
    EXPECT_EQ(store.profile("k"), good);
}

}  // namespace
}  // namespace kelvane
