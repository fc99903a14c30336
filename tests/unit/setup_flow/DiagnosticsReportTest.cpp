/*
 * Checks the text added after an exported diagnostics list: who holds the volume keys, whether the
 * listener runs, and the last key event. The description helper tested at the end produces the
 * same "key at time" wording that the report cases use as their last event.
 */
#include "app/DiagnosticsReport.h"
#include "app/MediaKeyCaptureDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

// Ends without a newline; each added line, the troubleshooting one included, brings its own in
// front.
const std::string exported = "[info] eqUnavailable: EQ is unavailable in system volume mode.";
// Stands for "no event so far" and is passed as ordinary text, so the cases depend on its exact
// wording.
const std::string nothingYet = "No volume key events captured yet";
const std::string troubleshooting =
    "\n[info] mediaKeyTroubleshooting: If the volume keys do not work, turn off the desktop's own volume shortcuts in "
    "its keyboard settings, or bind kelvane --volume-up, --volume-down and --toggle-mute as custom shortcuts.";

TEST(DiagnosticsReport, TheLinesAfterTheExport) {
    struct Case {
        std::string name;
        KeyCaptureReport keys;
        std::string expected;
    };
    // The two flags are keys free and listener active. Troubleshooting follows when the keys are
    // free, the listener runs and nothing was captured; taken keys suppress it although nothing
    // was captured there either, and so does a key already seen.
    const std::vector<Case> cases{
        {"keys ours, key seen",
         {true, true, "Volume Up key at 14:03:07"},
         exported +
             "\n[info] volumeKeys: Kelvane sees the volume keys as free."
             "\n[info] mediaKeyCapture: volume key listener is active. Last event: Volume Up key at 14:03:07."},
        {"keys ours, nothing captured yet",
         {true, true, nothingYet},
         exported +
             "\n[info] volumeKeys: Kelvane sees the volume keys as free."
             "\n[info] mediaKeyCapture: volume key listener is active. Last event: No volume key events captured yet." +
             troubleshooting},
        {"keys taken, nothing captured: no troubleshooting",
         {false, false, nothingYet},
         exported +
             "\n[info] volumeKeys: Kelvane sees the volume keys as taken by another program."
             "\n[info] mediaKeyCapture: volume key listener is inactive. Last event: No volume key events captured "
             "yet."},
        {"keys ours, listener stopped",
         {true, false, "Mute key at 09:05:03"},
         exported + "\n[info] volumeKeys: Kelvane sees the volume keys as free."
                    "\n[info] mediaKeyCapture: volume key listener is inactive. Last event: Mute key at 09:05:03."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diagnosticsReport(exported, c.keys), c.expected) << c.name;
    }
}

TEST(DiagnosticsReport, CaptureDescriptions) {
    // The time is passed in as finished text and appears unchanged, so no clock is involved.
    EXPECT_EQ(mediaKeyCaptureDescription(MediaKeyRouter::Key::mute, "09:05:03"), "Mute key at 09:05:03");
    EXPECT_EQ(mediaKeyCaptureDescription(MediaKeyRouter::Key::volumeUp, "14:03:07"), "Volume Up key at 14:03:07");
    EXPECT_EQ(mediaKeyCaptureDescription(MediaKeyRouter::Key::volumeDown, "23:59:59"), "Volume Down key at 23:59:59");
}

}  // namespace
}  // namespace kelvane
