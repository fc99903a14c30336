#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "fixtures/ProgramUnderTest.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
constexpr int screenWidth = 1280;

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    runCommand(argv);
}

// The arrow's tip in X pixels. The root window is black around the panel on
// Xvfb; the middle of the arrow's light pixels moves in a straight line from
// its base to its tip, so the rows it covers, fitted, give the tip on the
// panel's top row even where antialiasing leaves the first rows dark.
std::optional<double> arrowTipX(const ProgramUnderTest& program, const WindowFrame& panel, int scale) {
    const std::string file = program.folder + "/root.png";
    runCommand({"import", "-window", "root", file});
    const QImage screen(QString::fromStdString(file));
    if (screen.isNull()) return std::nullopt;
    std::vector<std::pair<double, double>> rows;  // (y, middle)
    // The arrow is 12 logical pixels high; the card begins on its last row.
    for (int y = std::max(panel.y, 0); y < panel.y + 10 * scale && y < screen.height(); ++y) {
        int first = -1;
        int last = -1;
        for (int x = std::max(panel.x, 0); x < panel.x + panel.width && x < screen.width(); ++x) {
            if (QColor(screen.pixel(x, y)).lightness() > 150) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) rows.emplace_back(y, (first + last) / 2.0);
    }
    if (rows.size() < 2) return std::nullopt;
    double sy = 0, sm = 0, syy = 0, sym = 0;
    for (const auto& [y, m] : rows) {
        sy += y;
        sm += m;
        syy += y * y;
        sym += y * m;
    }
    const double n = static_cast<double>(rows.size());
    const double slope = (n * sym - sy * sm) / (n * syy - sy * sy);
    const double intercept = (sm - slope * sy) / n;
    return intercept + slope * panel.y;
}

// What the window manager and taskbars read: the panel is no window of its own.
bool skipsTaskbarAndPager(const std::string& window) {
    const std::string states = commandOutput({"xprop", "-id", window, "_NET_WM_STATE"});
    return states.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos &&
           states.find("_NET_WM_STATE_SKIP_PAGER") != std::string::npos;
}

// The arrow points at the icon's centre, on both kinds of tray and when Qt
// scales; the icon sits near the right edge, where the panel is held inside the screen.
TEST(PanelOnX11, ArrowMeetsTheIconAndThePanelHasNoTaskbarEntry) {
    struct Case {
        std::string name;
        bool xembed;
        const char* scale;
    };
    const std::vector<Case> cases{
        {"StatusNotifierItem host, 1x", false, "1"},
        {"StatusNotifierItem host, 2x", false, "2"},
        {"XEmbed tray, 1x", true, "1"},
        {"XEmbed tray, 2x", true, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("QT_SCALE_FACTOR", c.scale, 1);
        ProgramUnderTest program(PrivatePulseServer::kBuiltInSpeakers, /*withWatcher=*/!c.xembed);
        std::optional<BackgroundProcess> tray;
        if (c.xembed) {
            tray.emplace(std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                                  "request", "--height", "24", "--SetDockType", "false"});
            program.waitFor([] { return false; }, 500ms);
        }
        program.start();
        double iconCentre = 0;
        if (c.xembed) {
            std::string icon;
            ASSERT_TRUE(program.waitFor([&] {
                icon = commandOutput({"xdotool", "search", "--onlyvisible", "--class", "kelvane"});
                return !icon.empty();
            })) << program.log();
            const auto frame = WindowFrame::of(icon.substr(0, icon.find('\n')));
            ASSERT_TRUE(frame.has_value());
            iconCentre = frame->x + frame->width / 2.0;
            const std::string centre = std::to_string(static_cast<int>(iconCentre));
            ASSERT_TRUE(program.repeatUntil(
                [&] {
                    xdotool({"mousemove", centre, "12", "click", "1"});
                },
                [&] { return program.panelFrame().has_value(); }))
                << program.log();
        } else {
            ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
            iconCentre = screenWidth - 14;
            program.activate(static_cast<int>(iconCentre), 5);
            ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); })) << program.log();
        }
        const auto panel = *program.panelFrame();
        std::optional<double> tip;
        EXPECT_TRUE(program.waitFor(
            [&] {
                tip = arrowTipX(program, panel, std::atoi(c.scale));
                return tip && std::abs(*tip - iconCentre) <= 4;
            },
            5s))
            << "tip " << tip.value_or(-1) << ", icon centre " << iconCentre;
        EXPECT_TRUE(skipsTaskbarAndPager(WindowFrame::shownPanelWindow()));
        EXPECT_EQ(program.terminate(), 0);
        if (tray) tray->stop(SIGTERM);
    }
    unsetenv("QT_SCALE_FACTOR");
}

}  // namespace
}  // namespace kelvane::testing
