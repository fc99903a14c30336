/*
 * Pins the equaliser value model: band layout, frequency labels, preset gains, and how profiles
 * are built and edited. The profile constructor matches bands by id against a fixed five-band
 * layout and brings each gain to a half-dB step between -12 and 12. Editing operations return a
 * new profile and leave the receiver alone, which is why one constant profile can serve many
 * checks. Fields assigned directly skip this normalising until the next operation runs.
 */
#include "core/EQProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Gains come out in stored band order, so comparing the result with a list checks the order of the
// bands as well as their values.
std::vector<double> gainsOf(const EQProfile& profile) {
    std::vector<double> gains;
    for (const auto& band : profile.bands) {
        gains.push_back(band.gainDB);
    }
    return gains;
}

// The layout every model-built profile must carry, whatever its gains.
void expectDefaultLayout(const EQProfile& profile) {
    // The assertion leaves this helper before the loop could index past a short vector. It ends
    // only the helper: the calling test carries on after the failure.
    ASSERT_EQ(profile.bands.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(profile.bands[i].id, EQBand::defaults()[i].id);
        EXPECT_EQ(profile.bands[i].frequencyHz, EQBand::defaults()[i].frequencyHz);
        EXPECT_EQ(profile.bands[i].label, EQBand::defaults()[i].label);
    }
}

TEST(EQBand, DefaultLayout) {
    struct Row {
        std::int64_t id;
        double frequency;
        std::string label;
        std::string hz;
    };
    const std::vector<Row> rows{
        {0, 60, "LOW", "60"},     {1, 250, "L-MID", "250"},  {2, 1000, "MID", "1k"},
        {3, 4000, "H-MID", "4k"}, {4, 12000, "HIGH", "12k"},
    };
    ASSERT_EQ(EQBand::defaults().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& band = EQBand::defaults()[i];
        EXPECT_EQ(band.id, rows[i].id);
        EXPECT_EQ(band.frequencyHz, rows[i].frequency);
        EXPECT_EQ(band.label, rows[i].label);
        EXPECT_EQ(band.gainDB, 0.0);
        EXPECT_EQ(band.hzLabel(), rows[i].hz);
    }
}

TEST(EQBand, HzLabelTruncatesAndNeverFails) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // From 1000 upwards the value is divided by 1000, cut towards zero and given a "k": 1500
    // becomes "1k", while 999.99 stays below the limit and becomes "999". Negative values are
    // never scaled, so -5000 keeps all its digits, and -0.4 must give "0" without a sign. The rows
    // from 9.5e18 on lie outside the signed 64-bit range, where a plain cast to an integer would
    // be undefined behaviour. NaN and both infinities have no digits to show and give "?".
    const std::vector<std::pair<double, std::string>> cases{
        {12000, "12k"},
        {1500, "1k"},
        {999.99, "999"},
        {1000, "1k"},
        {60.9, "60"},
        {0.4, "0"},
        {-0.4, "0"},
        {-60.9, "-60"},
        {-5000, "-5000"},
        {9.5e18, "9500000000000000k"},
        {1e20, "100000000000000000k"},
        {-1e20, "-100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), "?"},
        {inf, "?"},
        {-inf, "?"},
    };
    for (const auto& [frequency, label] : cases) {
        SCOPED_TRACE(frequency);
        EQBand band;
        band.frequencyHz = frequency;
        EXPECT_EQ(band.hzLabel(), label);
    }
    EQBand largest;
    largest.frequencyHz = std::numeric_limits<double>::max();
    // 1.797...e305 thousands: all 306 digits, then "k".
    EXPECT_EQ(largest.hzLabel().size(), 307U);
    EXPECT_EQ(largest.hzLabel().substr(0, 6), "179769");
    EXPECT_EQ(largest.hzLabel().back(), 'k');
}

TEST(EQPresetName, PresetsAndNames) {
    struct Row {
        EQPresetName preset;
        std::string raw;
        std::string display;
        std::vector<double> gains;
    };
    const std::vector<Row> rows{
        {EQPresetName::flat, "flat", "Flat", {0, 0, 0, 0, 0}},
        {EQPresetName::voice, "voice", "Voice", {-3, -1, 4, 3, 0}},
        {EQPresetName::movie, "movie", "Movie", {4, 2, -1, 1, 3}},
        {EQPresetName::music, "music", "Music", {3, 1, 0, 2, 4}},
        {EQPresetName::night, "night", "Night", {2, 0, 0, -1, -3}},
        {EQPresetName::custom, "custom", "Custom", {0, 0, 0, 0, 0}},
    };
    // Checked fatally because the loop indexes the preset list by row; the rows must also stand in
    // the list's order.
    ASSERT_EQ(allEQPresetNames().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allEQPresetNames()[i], row.preset);
        EXPECT_EQ(rawValue(row.preset), row.raw);
        EXPECT_EQ(parseEQPresetName(row.raw), row.preset);
        EXPECT_EQ(displayName(row.preset), row.display);
        // The custom preset has no gains of its own, so presetGains is empty for it, yet
        // bandsForPreset still returns five bands at zero.
        EXPECT_EQ(presetGains(row.preset).has_value(), row.preset != EQPresetName::custom);
        const auto bands = EQProfile::bandsForPreset(row.preset);
        // Sending the bands through the constructor also proves that preset gains already sit on
        // valid steps, since normalising leaves them unchanged.
        const EQProfile profile(false, row.preset, bands, 0);
        EXPECT_EQ(gainsOf(profile), row.gains);
        expectDefaultLayout(profile);
    }
    // Parsing takes the raw form only and is case-sensitive, so the display name is refused.
    EXPECT_EQ(parseEQPresetName("Flat"), std::nullopt);
}

TEST(EQProfile, ConstructionNormalisesBandsAgainstTheLayout) {
    struct Case {
        std::string name;
        std::vector<EQBand> input;
        std::vector<double> gains;
    };
    // Bands are matched by id alone: frequency and label come from the layout, ids outside it are
    // dropped, and missing ids get a gain of zero. A gain of 7.3 is 14.6 half steps, which rounds
    // to 15 and gives 7.5.
    const std::vector<Case> cases{
        {"empty", {}, {0, 0, 0, 0, 0}},
        {"only band 2, foreign frequency and label", {EQBand(2, 777, "X", 7.3)}, {0, 0, 7.5, 0, 0}},
        {"unknown id only", {EQBand(9, 60, "LOW", 5)}, {0, 0, 0, 0, 0}},
        {"first of duplicates wins", {EQBand(1, 250, "L-MID", 3), EQBand(1, 250, "L-MID", -3)}, {0, 3, 0, 0, 0}},
        {"reordered", {EQBand(4, 0, "", 4), EQBand(3, 0, "", 3), EQBand(0, 0, "", -4)}, {-4, 0, 0, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EQProfile profile(true, EQPresetName::custom, c.input, 0);
        EXPECT_EQ(gainsOf(profile), c.gains);
        expectDefaultLayout(profile);
    }

    // Unsnapped gains set directly on a band are snapped by the constructor.
    EQBand raw;
    raw.id = 3;
    raw.gainDB = 40.0;
    EXPECT_EQ(gainsOf(EQProfile(true, EQPresetName::custom, std::vector<EQBand>{raw}, 0)),
              (std::vector<double>{0, 0, 0, 12, 0}));

    // Absent bands mean the preset's bands.
    EXPECT_EQ(gainsOf(EQProfile(true, EQPresetName::movie, std::nullopt, 0)), (std::vector<double>{4, 2, -1, 1, 3}));
}

TEST(EQProfile, Operations) {
    const auto music = EQProfile(true, EQPresetName::music, std::nullopt, -2);

    // Selecting a preset replaces the gains but carries the preamp and the enabled flag over.
    const auto night = music.selectingPreset(EQPresetName::night);
    EXPECT_EQ(night.preset, EQPresetName::night);
    EXPECT_EQ(gainsOf(night), (std::vector<double>{2, 0, 0, -1, -3}));
    EXPECT_EQ(night.preampDB, -2);
    EXPECT_TRUE(night.enabled);

    // 5.26 is 10.52 half steps, rounded to 11, hence 5.5. Editing a band turns the preset into
    // custom and keeps the other gains.
    const auto edited = music.settingBand(2, 5.26);
    EXPECT_EQ(edited.preset, EQPresetName::custom);
    EXPECT_EQ(gainsOf(edited), (std::vector<double>{3, 1, 5.5, 2, 4}));
    EXPECT_EQ(edited.preampDB, -2);

    // Selecting custom keeps the current gains; loading the zero bands that bandsForPreset gives
    // for custom would wipe the user's edit.
    const auto custom = edited.selectingPreset(EQPresetName::custom);
    EXPECT_EQ(gainsOf(custom), gainsOf(edited));
    EXPECT_EQ(custom.preset, EQPresetName::custom);

    // No band has id 9, so no gain moves, but the preset still becomes custom.
    const auto noMatch = music.settingBand(9, 6);
    EXPECT_EQ(noMatch.preset, EQPresetName::custom);
    EXPECT_EQ(gainsOf(noMatch), gainsOf(music));

    const auto clipped = music.settingBand(0, -30);
    EXPECT_EQ(clipped.bands[0].gainDB, -12);

    // The preamp has its own ceiling of 6, and changing it does not turn the preset into custom.
    const auto preamp = music.settingPreamp(9);
    EXPECT_EQ(preamp.preset, EQPresetName::music);
    EXPECT_EQ(preamp.preampDB, 6);
    EXPECT_EQ(gainsOf(preamp), gainsOf(music));

    const auto off = music.settingEnabled(false);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.preset, EQPresetName::music);
    EXPECT_EQ(gainsOf(off), gainsOf(music));
    EXPECT_EQ(off.preampDB, -2);

    // The edited profile had a preamp of -2 and was enabled: the reset clears the first and keeps
    // the second.
    const auto reset = edited.resettingToFlatPreservingEnabled();
    EXPECT_EQ(reset, EQProfile(true, EQPresetName::flat, std::nullopt, 0));
    EXPECT_EQ(EQProfile::defaultProfile().settingEnabled(true).resettingToFlatPreservingEnabled().enabled, true);
}

TEST(EQProfile, DefaultIsDisabledAndFlat) {
    const auto profile = EQProfile::defaultProfile();
    EXPECT_FALSE(profile.enabled);
    EXPECT_EQ(profile.preset, EQPresetName::flat);
    EXPECT_EQ(profile.preampDB, 0);
    EXPECT_EQ(profile.bands, EQBand::defaults());
    EXPECT_EQ(EQProfile(), profile);
}

TEST(EQProfile, OperationsNormaliseAProfileThatWasNotBuiltByTheModel) {
    // Direct assignment leaves values the constructor would not: a preamp and a gain beyond their
    // limits, and a single band with a foreign frequency and label.
    EQProfile stored;
    stored.preampDB = 20;
    stored.bands = {EQBand(2, 5, "junk", 0)};
    stored.bands[0].gainDB = 30;

    // Even an operation that concerns only the flag normalises everything: 20 becomes 6, 30
    // becomes 12, and the four absent bands return at zero.
    const auto enabled = stored.settingEnabled(true);
    EXPECT_EQ(enabled.preampDB, 6);
    EXPECT_EQ(gainsOf(enabled), (std::vector<double>{0, 0, 12, 0, 0}));
    expectDefaultLayout(enabled);
}

}  // namespace
}  // namespace kelvane
