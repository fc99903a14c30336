/*
 * Guards the text form of the core enumerations, which is also their JSON form. A shared template
 * walks a list of names and checks conversion in both directions for each enumerator, then tries
 * inputs that belong to none. Separate tests cover the small predicates and the reason texts shown
 * for a processing diagnostic.
 */
#include "core/AudioProcessingDiagnostic.h"
#include "core/AudioTransport.h"
#include "core/ControlMode.h"
#include "core/DiagnosticCode.h"
#include "core/DiagnosticSeverity.h"
#include "core/EQPresetName.h"
#include "core/PermissionStatus.h"
#include "core/UnavailableReason.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvane {
namespace {

// Every case of an enumeration, in order: its raw text is its name, it parses
// back, and the JSON form is that text.
template <class Enum, class Parse>
void expectRawValues(const std::vector<std::string>& names, Parse parse) {
    // The index itself is cast to the enumeration, so the enumerators must be numbered from zero
    // without gaps and the names must be listed in declaration order. Inserting or reordering an
    // enumerator means changing the list in the same way.
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto value = static_cast<Enum>(index);
        SCOPED_TRACE(names[index]);
        EXPECT_EQ(rawValue(value), names[index]);
        EXPECT_EQ(parse(names[index]), value);
        EXPECT_EQ(nlohmann::json(value), names[index]);
        EXPECT_EQ(nlohmann::json(names[index]).get<Enum>(), value);
    }
    EXPECT_EQ(parse(""), std::nullopt);
    // Parsing matches the whole text and trims nothing, so a single trailing space is enough to
    // give no value.
    EXPECT_EQ(parse(names.front() + " "), std::nullopt);
    // One past the last name must have no text. This also catches a list that is too short: if an
    // enumerator were added at the end but not listed here, its name would come back instead of
    // the empty string.
    EXPECT_EQ(rawValue(static_cast<Enum>(names.size())), "");
}

TEST(RawValues, EveryEnumerationUsesItsCaseNames) {
    expectRawValues<AudioTransport>(
        {"builtIn", "bluetooth", "usb", "hdmi", "displayPort", "airPlay", "aggregate", "unknown"},
        parseAudioTransport);
    expectRawValues<PermissionStatus>({"granted", "denied", "notDetermined"}, parsePermissionStatus);
    expectRawValues<UnavailableReason>(
        {"noOutputDevice", "kelvaneDisabled", "fixedVolumeDeviceUnsupported", "softwareFallbackUnavailable"},
        parseUnavailableReason);
    expectRawValues<EQPresetName>({"flat", "voice", "movie", "music", "night", "custom"}, parseEQPresetName);
    expectRawValues<AudioProcessingDiagnostic>(
        {"softwareAvailable", "ddcHardwareMode", "systemVolumeMode", "outputUnsupported", "unknown"},
        parseAudioProcessingDiagnostic);
    expectRawValues<DiagnosticSeverity>({"info", "warning", "error"}, parseDiagnosticSeverity);
    expectRawValues<DiagnosticCode>({"noOutputDevice", "volumeKeysTaken", "ddcUnavailable", "ddcCommandFailed",
                                     "softwareFallbackActive", "softwareFallbackUnavailable", "audioProcessingActive",
                                     "eqUnavailable", "commandIgnored", "i2cAccessMissing"},
                                    parseDiagnosticCode);
    // Matching is case-sensitive: "hdmi" parses, "HDMI" does not.
    EXPECT_EQ(parseAudioTransport("HDMI"), std::nullopt);
}

TEST(RawValues, Predicates) {
    // The bound 8 is the number of transport names listed in the test above and has to grow with
    // them, or a new transport would go unchecked here.
    for (std::size_t index = 0; index < 8; ++index) {
        const auto transport = static_cast<AudioTransport>(index);
        SCOPED_TRACE(std::string(rawValue(transport)));
        EXPECT_EQ(isExternalDisplayLike(transport),
                  transport == AudioTransport::hdmi || transport == AudioTransport::displayPort);
    }
    EXPECT_TRUE(isGranted(PermissionStatus::granted));
    EXPECT_FALSE(isGranted(PermissionStatus::denied));
    EXPECT_FALSE(isGranted(PermissionStatus::notDetermined));
}

TEST(AudioProcessingDiagnostic, ReasonTexts) {
    // The one available diagnostic has an empty reason, since there is nothing to explain; the
    // others each have a phrase.
    const std::vector<std::pair<AudioProcessingDiagnostic, std::string>> rows{
        {AudioProcessingDiagnostic::softwareAvailable, ""},
        {AudioProcessingDiagnostic::ddcHardwareMode, "DDC/CI hardware mode"},
        {AudioProcessingDiagnostic::systemVolumeMode, "system volume mode"},
        {AudioProcessingDiagnostic::outputUnsupported, "the current output does not support software processing"},
        {AudioProcessingDiagnostic::unknown, "an unknown mode"},
    };
    for (const auto& [diagnostic, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(reasonText(diagnostic), text);
        EXPECT_EQ(isAvailable(diagnostic), diagnostic == AudioProcessingDiagnostic::softwareAvailable);
    }
}

}  // namespace
}  // namespace kelvane
