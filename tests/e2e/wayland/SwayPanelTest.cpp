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
    SwaySession() {
        char temporary[] = "/tmp/kelvane-sway-XXXXXX";
        if (mkdtemp(temporary) == nullptr) return;
        folder = temporary;
        std::ofstream(folder + "/sway.conf") << "output HEADLESS-1 resolution " << screenWidth << "x" << screenHeight
                                             << "\nbar {\n    position top\n    status_command cat\n}\n";
        // The session: bus, compositor, then the program once sway's socket is there.
        std::ofstream(folder + "/session.sh")
            << "set -e\n"
               "export XDG_RUNTIME_DIR=\"$1\" HOME=\"$1\" XDG_CONFIG_HOME=\"$1/config\"\n"
               "export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1\n"
               "mkdir -p \"$1/config/kelvane\"\n"
               "printf '[General]\\nKelvane.SetupGuideCompleted=true\\n' >\"$1/config/kelvane/kelvane.conf\"\n"
               "eval \"$(dbus-launch --sh-syntax)\"\n"
               "echo $DBUS_SESSION_BUS_PID >>\"$1/pids\"\n"
               "sway -c \"$1/sway.conf\" >\"$1/sway.log\" 2>&1 &\n"
               "echo $! >>\"$1/pids\"\n"
               "for _ in $(seq 200); do ls \"$1\"/wayland-? >/dev/null 2>&1 && break; sleep 0.05; done\n"
               "export WAYLAND_DISPLAY=\"$(basename \"$(ls \"$1\"/wayland-? | head -n 1)\")\"\n"
               "export QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland\n"
               "printf 'export WAYLAND_DISPLAY=%s DBUS_SESSION_BUS_ADDRESS=%q\\n' \"$WAYLAND_DISPLAY\" "
               "\"$DBUS_SESSION_BUS_ADDRESS\" >\"$1/env\"\n"
               "\"$2\" >\"$1/kelvane.log\" 2>&1 &\n"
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
        if (geteuid() == 0) runCommand({"chown", "-R", "nobody:nogroup", folder});
        session_ = std::make_unique<BackgroundProcess>(asSessionUser({"bash", folder + "/session.sh", folder, program()}));
    }
    ~SwaySession() {
        // The program, the compositor (its bar goes with it) and the bus, by the ids the session wrote.
        std::ifstream pids(folder + "/pids");
        std::vector<pid_t> started;
        for (pid_t pid = 0; pids >> pid;) started.push_back(pid);
        for (auto it = started.rbegin(); it != started.rend(); ++it) kill(*it, SIGTERM);
        waitFor([&] {
            for (const pid_t pid : started) {
                if (kill(pid, 0) == 0) return false;
            }
            return true;
        }, 5s);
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

// The bounding box of the pixels that differ from `background` below the bar.
QRect paintedBox(const QImage& image, QColor background, int fromRow) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = fromRow; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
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

// Under a real Wayland compositor without layer-shell (sway's bar hosts the
// tray): the tray glyph reads on the black bar, and the panel is a floating
// card of its own size in the middle, transparent around it, with no arrow,
// and Escape closes it.
TEST(PanelOnWayland, TrayGlyphReadsOnTheBarAndThePanelFloatsCentredAndClosesOnEscape) {
    const bool tools =
        runCommand({"sh", "-c", "command -v sway && command -v grim && command -v wtype && command -v setpriv"}).succeeded() &&
                       fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so");
    if (!tools) {
        if (std::getenv("CI") != nullptr) FAIL() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
        GTEST_SKIP() << "sway, grim, wtype, setpriv or Qt's Wayland plugin is missing";
    }
    SwaySession sway;
    ASSERT_FALSE(sway.folder.empty());
    ASSERT_TRUE(waitFor([&] { return sway.log("sway.log").find("Registering Status Notifier Item") != std::string::npos; }))
        << sway.log("sway.log") << sway.log("kelvane.log");

    // The bar is black; the icon sits at its right end.
    QImage bar;
    EXPECT_TRUE(waitFor([&] {
        bar = sway.screenshot("bar");
        return !bar.isNull() && differing(bar, QRect(screenWidth - 60, 0, 60, 20), QColor(bar.pixel(screenWidth / 2, 4))) > 15;
    })) << "the tray glyph does not stand out from the bar";

    ASSERT_TRUE(sway.run("'" + sway.program() + "' --toggle-panel").succeeded()) << sway.log("kelvane.log");
    QImage panel;
    QRect card;
    const QColor background = QColor(bar.pixel(screenWidth / 2, screenHeight / 2));
    EXPECT_TRUE(waitFor([&] {
        panel = sway.screenshot("panel");
        if (panel.isNull()) return false;
        card = paintedBox(panel, background, 40);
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

    // Escape closes it, as on X11 (a virtual keyboard types into the focused panel).
    const auto panelMapped = [&] {
        return sway.run("swaymsg -t get_tree").out.find("\"name\": \"Kelvane\"") != std::string::npos;
    };
    ASSERT_TRUE(panelMapped()) << sway.run("swaymsg -t get_tree").out;
    EXPECT_TRUE(waitFor([&] {
        (void)sway.run("wtype -k Escape");
        return waitFor([&] { return !panelMapped(); }, 1s);
    })) << sway.log("kelvane.log");
}

}  // namespace
}  // namespace kelvane::testing
