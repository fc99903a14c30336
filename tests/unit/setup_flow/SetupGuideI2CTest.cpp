/*
 * Checks which explanation the setup guide gives for missing hardware volume on a monitor. Each
 * case puts a list of diagnostic issues into a state with an HDMI monitor, builds the guide from
 * it, and compares the summary and whether access instructions are offered.
 */
#include "core/SetupGuideSnapshot.h"
#include "fixtures/SampleOutputs.h"
#include "messages/MessageTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(SetupGuideI2CAccess, TheGuideSaysWhyMonitorHardwareVolumeFailed) {
    const DiagnosticIssue noAccess{DiagnosticCode::i2cAccessMissing, DiagnosticSeverity::info,
                                   messageText(MessageID::i2cAccessMissing), std::nullopt};
    // The case is told by its code: a reworded message must not change what the guide says.
    const DiagnosticIssue noAccessReworded{DiagnosticCode::i2cAccessMissing, DiagnosticSeverity::info, "Reworded.",
                                           std::nullopt};
    // The reverse of the reworded issue: the right text under the wrong code, which must not bring
    // up the access steps.
    const DiagnosticIssue noDDCWithAccessText{DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info,
                                              messageText(MessageID::i2cAccessMissing), std::nullopt};
    const DiagnosticIssue noDDC{DiagnosticCode::ddcUnavailable, DiagnosticSeverity::info,
                                messageText(MessageID::ddcUnavailable), std::nullopt};
    struct Case {
        std::string name;
        std::vector<DiagnosticIssue> diagnostics;
        std::string hardwareSummary;
        bool steps;
    };
    // The first case lists the access issue second, so the guide has to look through the whole
    // list. The reworded case still expects the text from the message table, which shows that the
    // summary is not copied from the issue.
    const std::vector<Case> cases{
        {"no access to /dev/i2c-*", {noDDC, noAccess}, messageText(MessageID::i2cAccessMissing), true},
        {"no access, reworded", {noAccessReworded}, messageText(MessageID::i2cAccessMissing), true},
        {"another issue with the same text",
         {noDDCWithAccessText},
         "This display may not expose DDC/CI volume.",
         false},
        {"a monitor without DDC/CI", {noDDC}, "This display may not expose DDC/CI volume.", false},
        {"nothing wrong", {}, "This display may not expose DDC/CI volume.", false},
    };
    for (const auto& c : cases) {
        KelvaneState state;
        state.outputDevice = testing::hdmiMonitor();
        state.diagnostics = c.diagnostics;
        const SetupGuideSnapshot guide(state);
        EXPECT_EQ(guide.hardwareSummary, c.hardwareSummary) << c.name;
        // The steps have to be empty whenever the access issue is absent, so a reader is not sent
        // to fix permissions that are not the cause.
        EXPECT_EQ(guide.i2cAccessSteps.empty(), !c.steps) << c.name;
        if (c.steps) {
            EXPECT_NE(guide.i2cAccessSteps.find("Letting Kelvane reach your monitor (I2C access)"),
                      std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kelvane
