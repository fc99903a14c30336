/*
 * Pins the exact wording of the system block that ends a diagnostics report. A baseline set of
 * facts is built afresh for a case, altered by that case's function, passed to systemReport and
 * compared as a whole string, so line order and punctuation count too. The second half feeds
 * finished report text to reportWithSystem, which appends the same block after a blank line and
 * rewrites the DDC line when there are no I2C nodes.
 */
#include "app/SystemReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Returned by value, so a case can alter its facts without touching the next one. softwarePath and
// startAtLogin are left unset here, which is why the unmodified case expects neither a "Software
// volume" nor a "Start at login" line.
SystemFacts desktop() {
    SystemFacts facts;
    facts.version = "0.1.0";
    facts.soundServerName = "PulseAudio (on PipeWire 0.3.65)";
    facts.soundServerVersion = "15.0.0";
    facts.sessionType = "wayland";
    facts.desktop = "KDE";
    facts.i2cDevLoaded = true;
    // The flag says whether the node is readable. Mixing both kinds fills both lists of the
    // i2c-dev line: i2c-3 and i2c-4 come out under "readable", and i2c-0, though first here, under
    // "not readable" at the end.
    facts.i2cNodes = {{"/dev/i2c-0", false}, {"/dev/i2c-3", true}, {"/dev/i2c-4", true}};
    // The second monitor has no name, so its connector stands alone as "card0-eDP-1" instead of in
    // brackets after a name.
    facts.monitors = {{"DELL U2720Q", "card0-DP-1"}, {"", "card0-eDP-1"}};
    return facts;
}

// The version must match facts.version in desktop(), because the header is compared together with
// the rest of the text.
const std::string header = "System:\n  Kelvane 0.1.0\n";

TEST(SystemReport, OneLinePerFact) {
    struct Case {
        const char* name;
        // Edits the case's own copy of the baseline; an empty body means the baseline itself is
        // tested.
        std::function<void(SystemFacts&)> change;
        // The last expected line carries no newline, since the report ends without one.
        std::string expected;  // after the header
    };
    const std::vector<Case> cases{
        {"a desktop with buses", [](SystemFacts&) {},
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"no server, no session, nothing readable, no monitor",
         [](SystemFacts& f) {
             // The version string stays set to "15.0.0", yet the expected line is just "not
             // reachable": without a server name the version is not printed.
             f.soundServerName.reset();
             // An empty session type and an empty desktop are replaced separately, which gives
             // "unknown, unknown".
             f.sessionType.clear();
             f.desktop.clear();
             // With a single unreadable node the readable list is empty and must print "none"
             // rather than vanish.
             f.i2cNodes = {{"/dev/i2c-1", false}};
             f.monitors.clear();
         },
         "  Sound server: not reachable\n"
         "  Desktop session: unknown, unknown\n"
         "  i2c-dev: loaded; readable: none; not readable: /dev/i2c-1\n"
         "  Monitors: none"},
        {"module not loaded",
         [](SystemFacts& f) {
             // The flag and the node list are separate facts. Unloaded with no nodes gives "not
             // loaded, so no /dev/i2c-* exists"; loaded with no nodes, in the next case, gives
             // "loaded, but no /dev/i2c-* exists".
             f.i2cDevLoaded = false;
             f.i2cNodes.clear();
             // The raw value is lower case and the report prints "X11", just as "wayland" becomes
             // "Wayland"; the desktop name is printed as given.
             f.sessionType = "x11";
             f.desktop = "GNOME";
         },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Desktop session: X11, GNOME\n"
         "  i2c-dev: not loaded, so no /dev/i2c-* exists\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"module loaded without nodes, start at login on",
         [](SystemFacts& f) {
             f.i2cNodes.clear();
             // Keeps the first monitor, so the line must end without a trailing comma.
             f.monitors.resize(1);
             // Three states matter: unset prints no line, true prints "on" and false prints "off",
             // as the last case shows.
             f.startAtLogin = true;
         },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded, but no /dev/i2c-* exists\n"
         "  Monitors: DELL U2720Q (card0-DP-1)\n"
         "  Start at login: on"},
        {"software volume on PipeWire's graph",
         [](SystemFacts& f) { f.softwarePath = SoftwarePathFact::pipeWireGraph; },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Software volume: PipeWire graph (a filter node in the device's cycle)\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"software volume on the bridge",
         [](SystemFacts& f) {
             f.soundServerName = "pulseaudio";
             f.soundServerVersion = "16.1";
             // The plain bridge prints no reason in brackets. The two bridge values used below add
             // one, because there the server is PipeWire's and the report says why its graph is
             // not used.
             f.softwarePath = SoftwarePathFact::pulseBridge;
         },
         "  Sound server: pulseaudio 16.1\n"
         "  Software volume: pulse bridge\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"PipeWire's pulse server, libpipewire elsewhere",
         [](SystemFacts& f) { f.softwarePath = SoftwarePathFact::pulseBridgeOtherDaemon; },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Software volume: pulse bridge (libpipewire does not reach the PipeWire behind the pulse server)\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"PipeWire's pulse server, no libpipewire",
         [](SystemFacts& f) { f.softwarePath = SoftwarePathFact::pulseBridgeNoLibrary; },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Software volume: pulse bridge (libpipewire-0.3 is not installed)\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1"},
        {"start at login off", [](SystemFacts& f) { f.startAtLogin = false; },
         "  Sound server: PulseAudio (on PipeWire 0.3.65) 15.0.0\n"
         "  Desktop session: Wayland, KDE\n"
         "  i2c-dev: loaded; readable: /dev/i2c-3, /dev/i2c-4; not readable: /dev/i2c-0\n"
         "  Monitors: DELL U2720Q (card0-DP-1), card0-eDP-1\n"
         "  Start at login: off"},
    };
    for (const auto& c : cases) {
        SystemFacts facts = desktop();
        c.change(facts);
        EXPECT_EQ(systemReport(facts), header + c.expected) << c.name;
    }
}

// The DDC line may speak about the display when a bus existed to ask it through. Without nodes no
// monitor was asked, so the line has to name the missing /dev/i2c-* instead.
TEST(SystemReport, WithoutI2CNodesTheDDCLineSaysSoInsteadOfBlamingTheDisplay) {
    const std::string before = "[warning] other: First.";
    // Placed between two other lines, so the test also shows that a replacement leaves its
    // neighbours and their order alone.
    const std::string ddc =
        "[info] ddcUnavailable: This display does not expose DDC/CI volume control. Suggestion: Kelvane will try "
        "software volume instead.";
    const std::string after = "[info] volumeKeys: Kelvane sees the volume keys as free.";
    const std::string report = before + "\n" + ddc + "\n" + after;

    SystemFacts withNodes = desktop();
    const std::string kept = reportWithSystem(report, withNodes);
    // The report has no final newline, so the two line breaks give exactly one empty line before
    // the system block.
    EXPECT_EQ(kept, report + "\n\n" + systemReport(withNodes)) << "a bus exists: the display was asked";

    SystemFacts without = desktop();
    without.i2cDevLoaded = false;
    without.i2cNodes.clear();
    // Both the message and the suggestion of the DDC line change, while its "[info]
    // ddcUnavailable:" prefix stays. The reason in brackets belongs to the unloaded module set up
    // above.
    EXPECT_EQ(reportWithSystem(report, without),
              before +
                  "\n[info] ddcUnavailable: No /dev/i2c-* exists (the i2c-dev module is not loaded), so no monitor "
                  "could be asked for DDC/CI volume control. Suggestion: See the README section \"Letting Kelvane "
                  "reach your monitor (I2C access)\".\n" +
                  after + "\n\n" + systemReport(without));
    // The same facts with a report that lacks the DDC line: the rewrite needs a line to replace
    // and does not insert one.
    EXPECT_EQ(reportWithSystem(before, without), before + "\n\n" + systemReport(without))
        << "no DDC line, none added";
}

}  // namespace
}  // namespace kelvane
