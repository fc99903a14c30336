/*
 * Pins the JSON form of the core records: member names, round trips, and which input is refused.
 * Reading keeps numbers as they stand and leaves range limits to later profile operations, but a
 * missing required member, a wrong type or an unknown enumerator throws JSONDecodeError for the
 * whole record. Optional fields without a value are left out when written. Several profile tests
 * parse the same stored text afresh and change their own copy, so they cannot disturb each other.
 */
#include "core/AudioOutputDevice.h"
#include "core/AudioProcessingState.h"
#include "core/ControlMode.h"
#include "core/DiagnosticIssue.h"
#include "core/DisplayControlTarget.h"
#include "core/EQProfile.h"
#include "core/JSONDecodeError.h"
#include "core/PermissionState.h"
#include "core/SoundLevelSnapshot.h"
#include "core/VolumeSnapshot.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using nlohmann::json;

// Goes through printed text and not just a json value, so number formatting and parsing are
// covered too. The result is only meaningful for types whose equality compares every field of
// interest.
template <class T>
T roundTrip(const T& value) {
    return json::parse(json(value).dump()).get<T>();
}

// Gains and frequencies mix integers and decimals on purpose of coverage: 60 and 250.0, or -2 and
// 1.5, must all be readable as doubles. Tests that edit this text rely on its five bands and on
// every member being present.
const char* const storedProfile = R"({
    "enabled": true,
    "preset": "custom",
    "bands": [
        {"id": 0, "frequencyHz": 60, "label": "LOW", "gainDB": 1.5},
        {"id": 1, "frequencyHz": 250.0, "label": "L-MID", "gainDB": -2},
        {"id": 2, "frequencyHz": 1000, "label": "MID", "gainDB": 0},
        {"id": 3, "frequencyHz": 4000, "label": "H-MID", "gainDB": 3.5},
        {"id": 4, "frequencyHz": 12000, "label": "HIGH", "gainDB": -12}
    ],
    "preampDB": -3.5
})";

TEST(JSON, EQProfileWrittenAndReadBackIsEqual) {
    // The band edit makes the preset custom with gains -3, -1, 4, 3 and 2.5. A reader that rebuilt
    // gains from the preset name would lose them and fail here.
    const auto profile = EQProfile(true, EQPresetName::voice, std::nullopt, -1.5).settingBand(4, 2.5);
    EXPECT_EQ(roundTrip(profile), profile);
    EXPECT_EQ(roundTrip(EQProfile::defaultProfile()), EQProfile::defaultProfile());
}

TEST(JSON, EQProfileMemberNames) {
    const json written = EQProfile(false, EQPresetName::night, std::nullopt, 0.5);
    // Comparing json values ignores member order and treats 60 and 60.0 as equal, so this fixes
    // names and values but not the exact text.
    EXPECT_EQ(written, json::parse(R"({
        "enabled": false, "preset": "night", "preampDB": 0.5,
        "bands": [
            {"id": 0, "frequencyHz": 60.0, "label": "LOW", "gainDB": 2.0},
            {"id": 1, "frequencyHz": 250.0, "label": "L-MID", "gainDB": 0.0},
            {"id": 2, "frequencyHz": 1000.0, "label": "MID", "gainDB": 0.0},
            {"id": 3, "frequencyHz": 4000.0, "label": "H-MID", "gainDB": -1.0},
            {"id": 4, "frequencyHz": 12000.0, "label": "HIGH", "gainDB": -3.0}
        ]})"));
    const auto read = json::parse(storedProfile).get<EQProfile>();
    EXPECT_EQ(read.preset, EQPresetName::custom);
    EXPECT_EQ(read.bands[1].gainDB, -2.0);
    EXPECT_EQ(read.preampDB, -3.5);
}

TEST(JSON, ReadingIsLiteral) {
    auto stored = json::parse(storedProfile);
    // A preamp of 20, a lone band and a gain of 7.3 all break the rules the profile constructor
    // enforces, which shows that reading does not pass through that normalising.
    stored["preampDB"] = 20;
    stored["bands"] = json::parse(R"([{"id": 2, "frequencyHz": 5, "label": "odd", "gainDB": 7.3}])");
    const auto profile = stored.get<EQProfile>();
    EXPECT_EQ(profile.preampDB, 20);
    ASSERT_EQ(profile.bands.size(), 1U);
    EXPECT_EQ(profile.bands[0].gainDB, 7.3);
    EXPECT_EQ(profile.bands[0].hzLabel(), "5");

    // Normalising happens on the first operation instead: for each preset, custom included, the
    // preamp drops from 20 to 6 and the single band grows to the full five.
    for (const auto preset : allEQPresetNames()) {
        SCOPED_TRACE(std::string(rawValue(preset)));
        const auto selected = profile.selectingPreset(preset);
        EXPECT_EQ(selected.preampDB, 6);
        EXPECT_EQ(selected.bands.size(), 5U);
    }

    EXPECT_EQ(json::parse(R"({"level": 1.7, "isMuted": false})").get<VolumeSnapshot>().level, 1.7);

    // Band ids at the ends of the 64-bit range, as a stored text has them.
    struct IDCase {
        const char* text;
        std::int64_t id;
    };
    // The parser stores non-negative integers as unsigned and negative ones as signed, so the
    // reader has to accept both kinds and still cover the full signed range.
    for (const IDCase& c :
         {IDCase{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
          IDCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}, IDCase{"0", 0}}) {
        auto withID = json::parse(storedProfile);
        // The id is parsed from text rather than assigned as a C++ integer, so it gets the same
        // json number type as it would in a stored file.
        withID["bands"][0]["id"] = json::parse(c.text);
        EXPECT_EQ(withID.get<EQProfile>().bands[0].id, c.id) << c.text;
    }
}

TEST(JSON, MalformedEQProfileFailsTheWholeRead) {
    struct Case {
        std::string name;
        json::json_pointer pointer;
        json replacement;  // discarded member when null
    };
    // Each row spoils one member of an otherwise valid profile. Booleans are not accepted as
    // numbers, nor numbers as booleans, and numeric strings are refused. 9223372036854775808 is
    // one more than the largest signed 64-bit value; converted without a range check it would
    // usually turn into a negative id instead of failing.
    const std::vector<Case> cases{
        {"missing enabled", json::json_pointer("/enabled"), nullptr},
        {"missing preset", json::json_pointer("/preset"), nullptr},
        {"missing bands", json::json_pointer("/bands"), nullptr},
        {"missing preampDB", json::json_pointer("/preampDB"), nullptr},
        {"missing band id", json::json_pointer("/bands/2/id"), nullptr},
        {"missing band frequency", json::json_pointer("/bands/0/frequencyHz"), nullptr},
        {"missing band label", json::json_pointer("/bands/4/label"), nullptr},
        {"missing band gain", json::json_pointer("/bands/3/gainDB"), nullptr},
        {"enabled as number", json::json_pointer("/enabled"), 1},
        {"enabled as string", json::json_pointer("/enabled"), "true"},
        {"preset as number", json::json_pointer("/preset"), 0},
        {"unknown preset", json::json_pointer("/preset"), "rock"},
        {"preset in other case", json::json_pointer("/preset"), "Flat"},
        {"bands as object", json::json_pointer("/bands"), json::object()},
        {"band as array", json::json_pointer("/bands/1"), json::array()},
        {"preamp as string", json::json_pointer("/preampDB"), "0"},
        {"preamp as boolean", json::json_pointer("/preampDB"), true},
        {"preamp as null", json::json_pointer("/preampDB"), json::value_t::null},
        {"band id fractional", json::json_pointer("/bands/0/id"), 0.5},
        {"band id as string", json::json_pointer("/bands/0/id"), "0"},
        {"band id beyond 64 bits", json::json_pointer("/bands/0/id"), 18446744073709551615ULL},
        {"band id one past the signed range", json::json_pointer("/bands/0/id"), 9223372036854775808ULL},
        {"band gain as boolean", json::json_pointer("/bands/0/gainDB"), false},
        {"band label as number", json::json_pointer("/bands/0/label"), 7},
        {"band frequency as string", json::json_pointer("/bands/0/frequencyHz"), "60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = json::parse(storedProfile);
        // The name prefix is needed as well as the null test: "preamp as null" also carries a null
        // replacement, but there the member must stay and hold null.
        if (c.replacement.is_null() && c.name.rfind("missing", 0) == 0) {
            // The pointer is split into container and last name. For "/bands/2/id" this erases
            // "id" from the third band; for "/enabled" the parent is the whole document.
            stored[c.pointer.parent_pointer()].erase(c.pointer.back());
        } else {
            stored[c.pointer] = c.replacement;
        }
        EXPECT_THROW((void)stored.get<EQProfile>(), JSONDecodeError);
    }
    // Values that are not objects must raise the same error type, not the json library's own
    // exception.
    for (const auto& notAnObject : {json(nullptr), json(3), json("profile"), json::array()}) {
        EXPECT_THROW((void)notAnObject.get<EQProfile>(), JSONDecodeError);
    }
}

TEST(JSON, ExtraMembersAreIgnored) {
    auto stored = json::parse(storedProfile);
    // An unknown member must neither fail the read nor change the result, so text with additional
    // members stays readable.
    stored["comment"] = "written by a later version";
    EXPECT_EQ(stored.get<EQProfile>(), json::parse(storedProfile).get<EQProfile>());
}

TEST(JSON, ControlModeForm) {
    struct Case {
        ControlMode mode;
        const char* text;
    };
    // A mode is an object with exactly one member, named after the case, whose value is an object
    // holding the arguments. An argument without a name is stored under "_0", and a case without
    // arguments still carries an empty object.
    const std::vector<Case> cases{
        {ControlMode::systemVolume("42"), R"({"systemVolume":{"deviceID":"42"}})"},
        {ControlMode::hardwareDDC("7"), R"({"hardwareDDC":{"displayID":"7"}})"},
        {ControlMode::softwareTap("42"), R"({"softwareTap":{"deviceID":"42"}})"},
        {ControlMode::unavailable(UnavailableReason::softwareFallbackUnavailable),
         R"({"unavailable":{"_0":"softwareFallbackUnavailable"}})"},
        {ControlMode::disabled(), R"({"disabled":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the exact text. Member order cannot matter here, as no object in these rows has
        // more than one member.
        EXPECT_EQ(json(c.mode).dump(), c.text);
        EXPECT_EQ(json::parse(c.text).get<ControlMode>(), c.mode);
    }
}

TEST(JSON, MalformedControlModeFails) {
    const std::string countMessage = "Invalid number of keys found, expected one.";
    struct Case {
        const char* text;
        std::string message;  // empty: any message
    };
    // Zero or two members give the fixed count message, even when each member is valid by itself.
    // The remaining rows fail on an unknown case, a missing or mistyped argument, or a value that
    // is not an object. In the hardwareDDC row the argument is present but named deviceID, where
    // displayID is required.
    const std::vector<Case> cases{
        {R"({})", countMessage},
        {R"({"disabled":{},"systemVolume":{"deviceID":"42"}})", countMessage},
        {R"({"systemVolume":{"deviceID":"42"},"softwareTap":{"deviceID":"42"}})", countMessage},
        {R"({"muted":{}})", ""},
        {R"({"systemVolume":{}})", ""},
        {R"({"systemVolume":{"deviceID":42}})", ""},
        {R"({"hardwareDDC":{"deviceID":"7"}})", ""},
        {R"({"unavailable":{"_0":"gone"}})", ""},
        {R"({"unavailable":{"reason":"noOutputDevice"}})", ""},
        {R"({"disabled":null})", ""},
        {R"("disabled")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Written out instead of using EXPECT_THROW because the message is inspected too. Another
        // exception type is not caught here and would end the test as a failure.
        try {
            (void)json::parse(c.text).get<ControlMode>();
            // Reached only when no exception was thrown; the failure is recorded and the loop goes
            // on to the next row.
            ADD_FAILURE() << "read succeeded";
        } catch (const JSONDecodeError& error) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(error.what()), c.message);
            }
        }
    }
}

TEST(JSON, OtherRecordsRoundTrip) {
    const AudioOutputDevice withUID{"42", "Studio Display", AudioTransport::displayPort, false, "uid-1"};
    const AudioOutputDevice withoutUID{"7", "Speakers", AudioTransport::builtIn, true, std::nullopt};
    EXPECT_EQ(roundTrip(withUID), withUID);
    EXPECT_EQ(roundTrip(withoutUID), withoutUID);
    // An absent UID leaves the member out instead of writing null.
    EXPECT_FALSE(json(withoutUID).contains("coreAudioUID"));
    EXPECT_EQ(json(withUID)["transport"], "displayPort");

    const DisplayControlTarget display{"1", "Studio", true, false};
    EXPECT_EQ(roundTrip(display), display);
    EXPECT_EQ(json(display), json::parse(R"({"id":"1","name":"Studio","supportsDDC":true,
                                             "supportsVolumeCommand":false})"));

    const PermissionState permissions{PermissionStatus::notDetermined};
    EXPECT_EQ(roundTrip(permissions), permissions);
    EXPECT_EQ(json(permissions), json::parse(R"({"volumeKeys":"notDetermined"})"));

    EXPECT_EQ(roundTrip(VolumeSnapshot(0.25, true)), VolumeSnapshot(0.25, true));
    EXPECT_EQ(json(VolumeSnapshot(0.25, true)), json::parse(R"({"level":0.25,"isMuted":true})"));

    const SoundLevelSnapshot levels(0.1, 0.2, 0.3, 0.4, true);
    EXPECT_EQ(roundTrip(levels), levels);
    EXPECT_EQ(json(levels), json::parse(R"({"levelL":0.1,"levelR":0.2,"peakL":0.3,"peakR":0.4,"clipping":true})"));

    const DiagnosticIssue withSuggestion{DiagnosticCode::ddcCommandFailed, DiagnosticSeverity::warning, "Failed.",
                                         "Try again."};
    const DiagnosticIssue withoutSuggestion{DiagnosticCode::eqUnavailable, DiagnosticSeverity::info, "No EQ.",
                                            std::nullopt};
    EXPECT_EQ(roundTrip(withSuggestion), withSuggestion);
    EXPECT_EQ(roundTrip(withoutSuggestion), withoutSuggestion);
    // Comparing the whole object also proves that no member is written for the absent suggestion.
    EXPECT_EQ(json(withoutSuggestion), json::parse(R"({"code":"eqUnavailable","severity":"info",
                                                      "message":"No EQ."})"));

    // Fills the nested profile and levels with distinct values, so a swapped or dropped member
    // would show up in the comparison.
    AudioProcessingState processing;
    processing.profile = EQProfile(true, EQPresetName::movie, std::nullopt, 2);
    processing.levels = levels;
    processing.diagnostic = AudioProcessingDiagnostic::softwareAvailable;
    processing.canSwitchToSoftware = true;
    processing.boostHintVisible = true;
    EXPECT_EQ(roundTrip(processing), processing);
    EXPECT_EQ(roundTrip(AudioProcessingState::unavailable()), AudioProcessingState::unavailable());
}

TEST(JSON, MalformedRecordsFail) {
    // In order: id missing, transport in the wrong case, a string for a boolean, a number for the
    // id, and a number for the UID. The last row shows that an optional member, once present, must
    // still have the right type.
    const std::vector<std::string> deviceCases{
        R"({"name":"n","transport":"usb","supportsNativeVolume":true})",
        R"({"id":"1","name":"n","transport":"USB","supportsNativeVolume":true})",
        R"({"id":"1","name":"n","transport":"usb","supportsNativeVolume":"yes"})",
        R"({"id":1,"name":"n","transport":"usb","supportsNativeVolume":true})",
        R"({"id":"1","name":"n","transport":"usb","supportsNativeVolume":true,"coreAudioUID":5})",
    };
    for (const auto& text : deviceCases) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)json::parse(text).get<AudioOutputDevice>(), JSONDecodeError);
    }
    EXPECT_THROW((void)json::parse(R"({})").get<PermissionState>(), JSONDecodeError);
    EXPECT_THROW((void)json::parse(R"({"volumeKeys":"maybe"})").get<PermissionState>(), JSONDecodeError);
    EXPECT_THROW(
        (void)json::parse(R"({"code":"eqUnavailable","severity":"fatal","message":"m"})").get<DiagnosticIssue>(),
        JSONDecodeError);
    EXPECT_THROW((void)json::parse(R"({"level":"0.5","isMuted":false})").get<VolumeSnapshot>(), JSONDecodeError);
    // All four levels are there and only the clipping flag is missing, so it has no default when
    // read.
    EXPECT_THROW((void)json::parse(R"({"levelL":0,"levelR":0,"peakL":0,"peakR":0})").get<SoundLevelSnapshot>(),
                 JSONDecodeError);

    auto processing = json(AudioProcessingState::unavailable());
    // Damage inside the nested profile must fail the outer record too, not leave it with a default
    // profile.
    processing["profile"].erase("preset");
    EXPECT_THROW((void)processing.get<AudioProcessingState>(), JSONDecodeError);
}

}  // namespace
}  // namespace kelvane
