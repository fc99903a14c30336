/*
 * Checks how a lost sound server is shown. The same sentence has to reach the list of issues, the
 * dial's primary diagnostic, the tool tip and the text report, and has to come first in the list
 * and the report. While the server is reachable, the issues and the report pass through unchanged
 * and the tool tip detail is empty.
 */
#include <gtest/gtest.h>

#include "app/SoundServerAbsence.h"
#include "core/GlassDialSnapshot.h"
#include "core/PrimaryDiagnostic.h"

namespace kelvane {
namespace {

const DiagnosticIssue noDevice{DiagnosticCode::noOutputDevice, DiagnosticSeverity::error,
                               "No output device is selected.",
                               "Choose an audio output device in the sound settings."};
// Stands for an unrelated issue that must survive the replacement.
const DiagnosticIssue keysTaken{DiagnosticCode::commandIgnored, DiagnosticSeverity::info, "Keys taken.",
                                std::nullopt};

// The mode says "no output device" whatever issues are given, so the case with an empty list still
// has an unavailable state.
KelvaneState withIssues(std::vector<DiagnosticIssue> issues) {
    KelvaneState state;
    state.isEnabled = true;
    state.mode = ControlMode::unavailable(UnavailableReason::noOutputDevice);
    state.diagnostics = std::move(issues);
    return state;
}

// The server gone is said first, in place of "no output device", wherever the
// state is shown; other issues stay; with the server there nothing changes.
TEST(SoundServerAbsence, TheServerGoneIsSaidInPlaceOfNoOutputDevice) {
    const std::string gone = "The sound server is not reachable; Kelvane is reconnecting.";
    struct Case {
        const char* label;
        std::vector<DiagnosticIssue> issues;
        bool reachable;
        std::vector<std::string> messages;
    };
    // In the second case noDevice comes last, yet the new message goes to the front: noDevice is
    // dropped, the lost server is put first and keysTaken follows. With no issue at all the
    // message is still added.
    const Case cases[] = {
        {"gone", {noDevice}, false, {gone}},
        {"gone, other issues kept after it", {keysTaken, noDevice}, false, {gone, "Keys taken."}},
        {"gone before any issue", {}, false, {gone}},
        {"reachable", {noDevice, keysTaken}, true, {noDevice.message, "Keys taken."}},
    };
    for (const auto& c : cases) {
        const KelvaneState shown = presentedForSoundServer(withIssues(c.issues), c.reachable);
        std::vector<std::string> messages;
        for (const auto& issue : shown.diagnostics) messages.push_back(issue.message);
        EXPECT_EQ(messages, c.messages) << c.label;
        // Reading the front needs a non-empty list, so a new case must expect at least one
        // message.
        EXPECT_EQ(GlassDialSnapshot(shown).primaryDiagnostic, c.messages.front()) << c.label;
        EXPECT_EQ(soundServerToolTipDetail(c.reachable), c.reachable ? "" : gone) << c.label;
    }
}

TEST(SoundServerAbsence, TheReportLeadsWithTheServerGone) {
    EXPECT_EQ(reportForSoundServer("[info] a\n", true), "[info] a\n");
    EXPECT_EQ(reportForSoundServer("[info] a\n", false),
              "[error] soundServer: The sound server is not reachable; Kelvane is reconnecting.\n[info] a\n");
}

}  // namespace
}  // namespace kelvane
