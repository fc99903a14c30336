#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>

#include "fixtures/Subprocess.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;

// sway refuses to run as root: as root (CI), everything of the session runs as
// `nobody`; as anyone else, as that user.
std::vector<std::string> asSessionUser(std::vector<std::string> argv) {
    if (geteuid() != 0) return argv;
    std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// A headless sway of the test's own with swaybar as the StatusNotifierItem host,
// a session bus, and the program, all as the session user in a folder of their own.
class SwaySession {
public:
    // swaybar logs each click it hears (-d), so that a test knows one reached it.
    // With `hiddenGlobal` the program sees the compositor through a display that
    // does not announce that interface; on a first run it opens the setup guide itself.
    explicit SwaySession(const std::string& barPosition = "top", const std::string& hiddenGlobal = "",
                         bool firstRun = false) {
        char temporary[] = "/tmp/kelvane-sway-XXXXXX";
        if (mkdtemp(temporary) == nullptr) return;
        folder = temporary;
        std::ofstream(folder + "/sway.conf")
            << "output HEADLESS-1 resolution " << screenWidth << "x" << screenHeight << "\nbar {\n    position "
            << barPosition << "\n    status_command cat\n    swaybar_command " << folder << "/swaybar\n}\n";
        // sway runs the bar's command without a shell.
        std::ofstream(folder + "/swaybar") << "#!/bin/sh\nexec swaybar -d \"$@\"\n";
        fs::permissions(folder + "/swaybar", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
        // The session: bus, compositor, then the program once sway's socket is there.
        std::ofstream(folder + "/session.sh")
            << "set -e\n"
               "export XDG_RUNTIME_DIR=\"$1\" HOME=\"$1\" XDG_CONFIG_HOME=\"$1/config\"\n"
               "export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1\n"
               "mkdir -p \"$1/config/kelvane\"\n"
               "[ -n \"$4\" ] || printf '[General]\\nKelvane.SetupGuideCompleted=true\\n' >\"$1/config/kelvane/kelvane.conf\"\n"
               "eval \"$(dbus-launch --sh-syntax)\"\n"
               "echo $DBUS_SESSION_BUS_PID >>\"$1/pids\"\n"
               "sway -c \"$1/sway.conf\" >\"$1/sway.log\" 2>&1 &\n"
               "echo $! >>\"$1/pids\"\n"
               "for _ in $(seq 200); do ls \"$1\"/wayland-? >/dev/null 2>&1 && break; sleep 0.05; done\n"
               "export WAYLAND_DISPLAY=\"$(basename \"$(ls \"$1\"/wayland-? | head -n 1)\")\"\n"
               // A pointer and a keyboard the seat keeps, there before the program binds them.
               "\"$1/bin/kelvane-test-input\" >\"$1/input.log\" 2>&1 &\n"
               "echo $! >>\"$1/pids\"\n"
               "for _ in $(seq 200); do grep -q ready \"$1/input.log\" && break; sleep 0.05; done\n"
               // The cursor rests at the left, away from where the panel goes.
               "SWAYSOCK=\"$(ls \"$1\"/sway-ipc.*.sock | head -n 1)\" swaymsg -q seat - cursor set 40 "
            << screenHeight / 2
            << " || true\n"
               "export QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland\n"
               "printf 'export WAYLAND_DISPLAY=%s DBUS_SESSION_BUS_ADDRESS=%q\\n' \"$WAYLAND_DISPLAY\" "
               "\"$DBUS_SESSION_BUS_ADDRESS\" >\"$1/env\"\n"
               "if [ -n \"$3\" ]; then\n"
               "  \"$1/bin/kelvane-test-hidden-global\" wayland-hidden \"$3\" >\"$1/hidden.log\" 2>&1 &\n"
               "  echo $! >>\"$1/pids\"\n"
               "  for _ in $(seq 200); do [ -S \"$1/wayland-hidden\" ] && break; sleep 0.05; done\n"
               "  WAYLAND_DISPLAY=wayland-hidden \"$2\" >\"$1/kelvane.log\" 2>&1 &\n"
               "else\n"
               "  \"$2\" >\"$1/kelvane.log\" 2>&1 &\n"
               "fi\n"
               "echo $! >>\"$1/pids\"\n"
               "wait\n";
        // The program and its icons in the session's folder: the build tree may be closed to the
        // session user (a root-only home in CI).
        const fs::path built(KELVANE_PROGRAM);
        std::error_code ignored;
        fs::create_directories(folder + "/bin");
        fs::copy_file(built, program(), fs::copy_options::overwrite_existing, ignored);
        fs::copy(built.parent_path() / "../share/kelvane/icons", folder + "/share/kelvane/icons",
                 fs::copy_options::recursive, ignored);
        fs::copy_file(KELVANE_TEST_INPUT, folder + "/bin/kelvane-test-input", fs::copy_options::overwrite_existing,
                      ignored);
        fs::copy_file(KELVANE_TEST_HIDDEN_GLOBAL, folder + "/bin/kelvane-test-hidden-global",
                      fs::copy_options::overwrite_existing, ignored);
        if (geteuid() == 0) runCommand({"chown", "-R", "nobody:nogroup", folder});
        session_ = std::make_unique<BackgroundProcess>(asSessionUser(
            {"bash", folder + "/session.sh", folder, program(), hiddenGlobal, firstRun ? "first" : ""}));
    }
    ~SwaySession() {
        // The program, the compositor (its bar goes with it) and the bus, by the ids the session wrote.
        std::ifstream pids(folder + "/pids");
        std::vector<pid_t> started;
        for (pid_t pid = 0; pids >> pid;) started.push_back(pid);
        for (auto it = started.rbegin(); it != started.rend(); ++it) kill(*it, SIGTERM);
        waitFor(
            [&] {
                for (const pid_t pid : started) {
                    if (kill(pid, 0) == 0) return false;
                }
                return true;
            },
            5s);
        for (const pid_t pid : started) kill(pid, SIGKILL);
        session_.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A command in the session, as the session user, with its display, bus and sway's socket.
    CommandResult run(const std::string& command) const {
        return runCommand(asSessionUser(
            {"bash", "-c",
             "export XDG_RUNTIME_DIR='" + folder + "'; . '" + folder + "/env'; " +
                 "export SWAYSOCK=\"$(ls \"$XDG_RUNTIME_DIR\"/sway-ipc.*.sock | head -n 1)\"; " + command}));
    }
    QImage screenshot(const std::string& name) const {
        const std::string file = folder + "/" + name + ".png";
        if (!run("grim '" + file + "'").succeeded()) return {};
        return QImage(QString::fromStdString(file));
    }
    [[nodiscard]] std::string program() const { return folder + "/bin/kelvane"; }
    // A press and release at (x, y); then the cursor rests where it hides nothing looked at.
    bool click(QPoint at) const {
        return run("swaymsg -q seat - cursor set " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                   " && swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1"
                   " && swaymsg -q seat - cursor set 40 " +
                   std::to_string(screenHeight / 2))
            .succeeded();
    }
    [[nodiscard]] std::size_t clicksHeardByBar() const {
        const std::string text = log("sway.log");
        std::size_t count = 0;
        for (std::size_t at = text.find("Clicked on"); at != std::string::npos;
             at = text.find("Clicked on", at + 1)) {
            ++count;
        }
        return count;
    }
    std::string log(const char* name) const {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;

private:
    std::unique_ptr<BackgroundProcess> session_;
};

// The pixels of `image` in a rectangle whose colour is far from `background`.
int differing(const QImage& image, QRect area, QColor background) {
    int count = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(QColor(image.pixel(x, y)).lightness() - background.lightness()) > 80) ++count;
        }
    }
    return count;
}

// The bounding box of the pixels of `area` that differ from `background`.
QRect paintedBoxIn(const QImage& image, QColor background, QRect area) {
    area = area.intersected(image.rect());
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background.rgb()) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The rows of the bar: those whose middle pixel is not the desktop's.
struct BarRows {
    int first = 0;
    int last = -1;
};
BarRows barRows(const QImage& image, QColor desktop) {
    BarRows rows{image.height(), -1};
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(image.width() / 2, y) == desktop.rgb()) continue;
        rows.first = std::min(rows.first, y);
        rows.last = std::max(rows.last, y);
    }
    return rows;
}

// The middle of the tray glyph: the pixels far from the bar's colour at its right end.
std::optional<QPoint> trayGlyph(const QImage& image, const BarRows& bar) {
    const QColor barColour(image.pixel(image.width() / 2, (bar.first + bar.last) / 2));
    int left = image.width(), right = -1;
    for (int y = bar.first; y <= bar.last; ++y) {
        for (int x = image.width() - 60; x < image.width(); ++x) {
            if (std::abs(QColor(image.pixel(x, y)).lightness() - barColour.lightness()) <= 80) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (right < 0) return std::nullopt;
    return QPoint((left + right) / 2, (bar.first + bar.last) / 2);
}

struct BarCase {
    const char* position;
    bool bottom;
};

// Under a real Wayland compositor with layer-shell (sway, whose bar hosts the
// tray), for a bar at the top and one at the bottom: the tray glyph reads on the
// black bar; a click on it opens the panel as a layer of the desktop, no window
// of the compositor's, in the corner of the bar's tray end, clear of the bar,
// transparent around the card and without an arrow; Escape closes it; it opens
// again, and a click elsewhere closes it.
TEST(PanelOnWayland, TheTrayOpensALayerAtTheBarsCornerThatEscapeAndAClickElsewhereClose) {
    const bool tools =
        runCommand({"sh", "-c", "command -v sway && command -v grim && command -v wtype && command -v setpriv"})
            .succeeded() &&
        fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so");
    if (!tools) {
        if (std::getenv("CI") != nullptr) FAIL() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
        GTEST_SKIP() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
    }
    for (const BarCase& bar : {BarCase{"top", false}, BarCase{"bottom", true}}) {
        SCOPED_TRACE(std::string("bar at the ") + bar.position);
        SwaySession sway(bar.position);
        ASSERT_FALSE(sway.folder.empty());
        ASSERT_TRUE(waitFor([&] {
            return sway.log("sway.log").find("Registering Status Notifier Item") != std::string::npos;
        })) << sway.log("sway.log")
            << sway.log("kelvane.log");

        // The bar is black; the icon sits at its right end and stands out.
        QImage desktop;
        BarRows rows;
        std::optional<QPoint> glyph;
        QColor background;
        EXPECT_TRUE(waitFor([&] {
            desktop = sway.screenshot("bar");
            if (desktop.isNull()) return false;
            background = QColor(desktop.pixel(screenWidth / 2, screenHeight / 2));
            rows = barRows(desktop, background);
            glyph = trayGlyph(desktop, rows);
            return rows.last >= rows.first && glyph &&
                   differing(desktop, QRect(screenWidth - 60, rows.first, 60, rows.last - rows.first + 1),
                             QColor(desktop.pixel(screenWidth / 2, (rows.first + rows.last) / 2))) > 15;
        })) << "the tray glyph does not stand out from the bar";
        ASSERT_TRUE(glyph.has_value());
        EXPECT_EQ(rows.first == 0, !bar.bottom) << rows.first << ".." << rows.last;

        // The right half of the desktop beside the bar, where the panel belongs; the
        // cursor rests in the left half.
        const QRect desk = bar.bottom
                               ? QRect(screenWidth / 2, 0, screenWidth / 2, rows.first)
                               : QRect(screenWidth / 2, rows.last + 1, screenWidth / 2, screenHeight - rows.last - 1);
        const auto cardIn = [&](const QImage& image) { return paintedBoxIn(image, background, desk); };
        // Shown and drawn in full, transparent around the card: its rounded corners show the desktop.
        const auto shown = [&](QImage& image) {
            image = sway.screenshot("panel");
            const QRect card = image.isNull() ? QRect() : cardIn(image);
            return card.width() >= 300 && card.height() >= 290 &&
                   image.pixel(card.left(), card.top()) == background.rgb() &&
                   image.pixel(card.right(), card.bottom()) == background.rgb();
        };
        const auto gone = [&] {
            QImage image = sway.screenshot("closed");
            return !image.isNull() && cardIn(image).isNull();
        };
        // A click on the glyph, again until the bar has heard one (a click before
        // it bound the new pointer is lost and changes nothing).
        const auto clickGlyph = [&] {
            const std::size_t before = sway.clicksHeardByBar();
            return waitFor([&] {
                (void)sway.click(*glyph);
                return waitFor([&] { return sway.clicksHeardByBar() > before; }, 5s);
            });
        };

        ASSERT_TRUE(clickGlyph()) << sway.log("pointer.log") << sway.run("swaymsg -t get_seats").out << glyph->x()
                                  << "," << glyph->y();
        QImage panel;
        ASSERT_TRUE(waitFor([&] { return shown(panel); })) << sway.log("kelvane.log");
        const QRect card = cardIn(panel);
        // In the corner at the bar's tray end, the screen margin from the side
        // (the card 344 by 372 in its window; the arrow's strip, clear, next to the bar).
        EXPECT_NEAR(card.right(), screenWidth - 1 - 8, 3) << card.x() << "," << card.y();
        EXPECT_LE(card.width(), 346);
        EXPECT_LE(card.height(), 374);
        if (bar.bottom) {
            EXPECT_NEAR(card.bottom(), rows.first - 1 - 11, 3) << card.y() << " bar from " << rows.first;
        } else {
            EXPECT_NEAR(card.top(), rows.last + 1 + 11, 3) << card.y() << " bar to " << rows.last;
        }
        // A layer, not a window: the compositor's tree holds no window at all.
        const std::string tree = sway.run("swaymsg -t get_tree").out;
        EXPECT_EQ(tree.find("\"type\": \"con\""), std::string::npos) << tree;
        EXPECT_EQ(tree.find("\"type\": \"floating_con\""), std::string::npos) << tree;

        // Escape closes it, as on X11 (a virtual keyboard types into the panel, which has the keys).
        EXPECT_TRUE(waitFor([&] {
            (void)sway.run("wtype -k Escape");
            return waitFor(gone, 2s);
        })) << sway.log("kelvane.log");

        // It opens again, and a click on the desktop closes it.
        ASSERT_TRUE(clickGlyph()) << sway.log("pointer.log") << sway.run("swaymsg -t get_seats").out << glyph->x()
                                  << "," << glyph->y();
        ASSERT_TRUE(waitFor([&] { return shown(panel); })) << sway.log("kelvane.log");
        EXPECT_TRUE(waitFor([&] {
            (void)sway.click(QPoint(screenWidth / 4, desk.center().y()));
            return waitFor(gone, 2s);
        })) << sway.log("kelvane.log");
    }
}

// On a first run the setup guide opens by itself, taller than the dial, in the
// corner of the bar (no click has told where the tray is: the top right); its
// Done brings the dial, and the shorter panel keeps its corner; Escape closes it.
TEST(PanelOnWayland, TheFirstRunGuideOpensInTheCornerWhichTheDialKeepsAfterIt) {
    const bool tools =
        runCommand({"sh", "-c", "command -v sway && command -v grim && command -v wtype && command -v setpriv"})
            .succeeded() &&
        fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so");
    if (!tools) {
        if (std::getenv("CI") != nullptr) FAIL() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
        GTEST_SKIP() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
    }
    SwaySession sway("top", "", true);
    ASSERT_FALSE(sway.folder.empty());
    QImage image;
    QColor background;
    QRect card;
    // The card in the right half beside the bar, once it is between `low` and `high` tall
    // and transparent around.
    const auto cardOfHeight = [&](int low, int high, std::chrono::milliseconds timeout = 15s) {
        return waitFor(
            [&] {
                image = sway.screenshot("panel");
                if (image.isNull()) return false;
                background = QColor(image.pixel(screenWidth / 2, screenHeight / 2));
                const BarRows bar = barRows(image, background);
                card = paintedBoxIn(image, background,
                                    QRect(screenWidth / 2, bar.last + 1, screenWidth / 2, screenHeight));
                // Drawn in full: its rounded corners show the desktop.
                return card.height() >= low && card.height() <= high &&
                       image.pixel(card.left(), card.top()) == background.rgb() &&
                       image.pixel(card.right(), card.bottom()) == background.rgb();
            },
            timeout);
    };
    ASSERT_TRUE(cardOfHeight(460, 472)) << card.height() << sway.log("kelvane.log");
    const BarRows bar = barRows(image, background);
    EXPECT_NEAR(card.right(), screenWidth - 1 - 8, 3);
    EXPECT_NEAR(card.top(), bar.last + 1 + 11, 3);

    // Done, at the foot of the guide's card.
    ASSERT_TRUE(sway.click(QPoint(card.center().x(), card.bottom() - 32)));
    ASSERT_TRUE(cardOfHeight(362, 374)) << card.height() << sway.log("kelvane.log");
    EXPECT_NEAR(card.right(), screenWidth - 1 - 8, 3) << card.x();
    EXPECT_NEAR(card.top(), bar.last + 1 + 11, 3) << card.y();

    EXPECT_TRUE(waitFor([&] {
        (void)sway.run("wtype -k Escape");
        return waitFor(
            [&] {
                const QImage closed = sway.screenshot("closed");
                return !closed.isNull() &&
                       paintedBoxIn(closed, background,
                                    QRect(screenWidth / 2, bar.last + 1, screenWidth / 2, screenHeight))
                           .isNull();
            },
            2s);
    })) << sway.log("kelvane.log");
}

// Under a compositor without layer-shell (sway, its layer-shell hidden from the
// program): the panel is a floating window of its own size that the compositor
// centres, transparent around the card, with no arrow; Escape closes it, and so
// does a click on the desktop, which takes the focus from it.
TEST(PanelOnWayland, WithoutLayerShellThePanelFloatsCentredAndClosesOnEscapeAndOnFocusLoss) {
    const bool tools =
        runCommand({"sh", "-c", "command -v sway && command -v grim && command -v wtype && command -v setpriv"})
            .succeeded() &&
        fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so");
    if (!tools) {
        if (std::getenv("CI") != nullptr) FAIL() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
        GTEST_SKIP() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
    }
    SwaySession sway("top", "zwlr_layer_shell_v1");
    ASSERT_FALSE(sway.folder.empty());
    ASSERT_TRUE(waitFor([&] {
        return sway.log("sway.log").find("Registering Status Notifier Item") != std::string::npos;
    })) << sway.log("sway.log")
        << sway.log("kelvane.log") << sway.log("hidden.log");

    QImage desktop;
    ASSERT_TRUE(waitFor([&] { return !(desktop = sway.screenshot("desktop")).isNull(); }));
    const QColor background = QColor(desktop.pixel(screenWidth / 2, screenHeight / 2));
    // Below the bar, right of where the cursor rests.
    const QRect belowBar(100, 40, screenWidth - 100, screenHeight - 40);
    const auto panelMapped = [&] {
        return sway.run("swaymsg -t get_tree").out.find("\"name\": \"Kelvane\"") != std::string::npos;
    };
    // A command the program has not answered (it may still be starting) has done nothing: again.
    const auto togglePanel = [&] {
        return waitFor([&] { return sway.run("'" + sway.program() + "' --toggle-panel").succeeded(); });
    };

    ASSERT_TRUE(togglePanel()) << sway.log("kelvane.log");
    QImage panel;
    QRect card;
    EXPECT_TRUE(waitFor([&] {
        panel = sway.screenshot("panel");
        if (panel.isNull()) return false;
        card = paintedBoxIn(panel, background, belowBar);
        return card.width() >= 300 && card.height() >= 300;
    })) << sway.log("kelvane.log");
    // Centred by the compositor at its own size (the card 344 by 372), not tiled full screen;
    // no arrow rises above the card (it would make the painted box 11 higher).
    EXPECT_NEAR(card.center().x(), screenWidth / 2, 4);
    EXPECT_LE(card.width(), 346);
    EXPECT_LE(card.height(), 374);
    // Transparent around the card: its rounded corners show the desktop.
    EXPECT_EQ(panel.pixel(card.left(), card.top()), background.rgb());
    EXPECT_EQ(panel.pixel(card.right(), card.bottom()), background.rgb());
    ASSERT_TRUE(panelMapped()) << sway.run("swaymsg -t get_tree").out;

    // Escape closes it, as on X11 (a virtual keyboard types into the focused panel).
    EXPECT_TRUE(waitFor([&] {
        (void)sway.run("wtype -k Escape");
        return waitFor([&] { return !panelMapped(); }, 2s);
    })) << sway.log("kelvane.log");

    // Open again: a click on the desktop takes the focus, and the panel closes.
    ASSERT_TRUE(togglePanel()) << sway.log("kelvane.log");
    ASSERT_TRUE(waitFor(panelMapped)) << sway.log("kelvane.log");
    EXPECT_TRUE(waitFor([&] {
        (void)sway.click(QPoint(screenWidth / 8, screenHeight / 2));
        return waitFor([&] { return !panelMapped(); }, 2s);
    })) << sway.log("kelvane.log");
}

}  // namespace
}  // namespace kelvane::testing
