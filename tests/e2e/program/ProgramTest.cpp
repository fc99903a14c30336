#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <thread>

#include <QColor>
#include <QDBusArgument>
#include <QImage>
#include <QDBusMetaType>

#include "fixtures/ProgramUnderTest.h"
#include "fixtures/Tone.h"
#include "platform/qt/StatusNotifierTypes.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;
constexpr const char* speakers = PrivatePulseServer::kBuiltInSpeakers;
constexpr const char* hdmi = PrivatePulseServer::kHdmiMonitor;
// The fixture's X screen.
constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;
// The dial's centre in the panel window (arrow strip, card padding, header, output line, half the dial).
constexpr int dialCentreX = 172;
constexpr int dialCentreY = 162;

QString label(const ProgramUnderTest& program) { return program.itemProperty("XAyatanaLabel").toString(); }

// The types are registered before the property is read so that the bus argument can be unpacked
// into the struct. If the property does not arrive as a bus argument, the tip stays empty and the
// caller's comparison fails.
platform::StatusNotifierToolTip toolTip(const ProgramUnderTest& program) {
    platform::registerStatusNotifierTypes();
    platform::StatusNotifierToolTip tip;
    const QVariant value = program.itemProperty("ToolTip");
    if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> tip;
    return tip;
}

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    runCommand(argv);
}

// Offsets are counted from the dial's centre with y growing downwards, so (0, -60) is straight up
// and (60, 0) straight right. The stop halfway gives the dial a move with the button down before
// the final one.
void dragOnDial(const WindowFrame& panel, int fromX, int fromY, int toX, int toY) {
    const auto at = [&](int x, int y) {
        return std::vector<std::string>{"mousemove", std::to_string(panel.x + dialCentreX + x),
                                        std::to_string(panel.y + dialCentreY + y)};
    };
    xdotool(at(fromX, fromY));
    xdotool({"mousedown", "1"});
    xdotool(at((fromX + toX) / 2, (fromY + toY) / 2));
    xdotool(at(toX, toY));
    xdotool({"mouseup", "1"});
}

TEST(ProgramOnTheDesktop, TrayItemShowsTheVolumeAndOpensThePanel) {
    ProgramUnderTest program(speakers);
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    EXPECT_TRUE(program.waitFor([&] { return label(program) == "50%"; })) << label(program).toStdString();
    EXPECT_EQ(toolTip(program).title, "Kelvane");
    EXPECT_EQ(toolTip(program).description, "50%");
    EXPECT_FALSE(program.itemProperty("ItemIsMenu").toBool());
    EXPECT_FALSE(program.itemProperty("IconPixmap").isNull());
    EXPECT_FALSE(program.itemProperty("OverlayIconPixmap").isNull());
    // Hosts that draw names find the themed icon in the tree the item names.
    const QString iconName = program.itemProperty("IconName").toString();
    EXPECT_EQ(iconName, QStringLiteral("audio-volume-medium-symbolic"));
    const QString themePath = program.itemProperty("IconThemePath").toString();
    EXPECT_TRUE(std::filesystem::exists(
        (themePath + QStringLiteral("/hicolor/scalable/status/") + iconName + QStringLiteral(".svg")).toStdString()))
        << themePath.toStdString();

    // A change made elsewhere reaches the tray by the server's events.
    program.server.setSinkVolume(speakers, "30%");
    EXPECT_TRUE(program.waitFor([&] { return label(program) == "30%"; })) << label(program).toStdString();
    EXPECT_EQ(program.itemProperty("IconName").toString(), QStringLiteral("audio-volume-low-symbolic"));

    // Activate at a point near the top: the panel opens under it, inside the screen.
    program.activate(600, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); })) << program.log();
    auto frame = *program.panelFrame();
    EXPECT_EQ(frame.width, 344);
    EXPECT_EQ(frame.height, 383);
    EXPECT_NEAR(frame.x + frame.width / 2, 600, 1);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.y + frame.height, screenHeight);

    // Escape closes it.
    const auto closed = [&] { return !program.panelFrame().has_value(); };
    EXPECT_TRUE(program.repeatUntil([] { xdotool({"key", "Escape"}); }, closed));

    // Near the right edge it stays 8 inside; a click elsewhere closes it.
    program.activate(screenWidth - 10, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); }));
    frame = *program.panelFrame();
    EXPECT_EQ(frame.x, screenWidth - 344 - 8);
    EXPECT_TRUE(program.repeatUntil(
        [] {
            xdotool({"mousemove", "40", std::to_string(screenHeight - 40), "click", "1"});
        },
        closed));

    // One wheel notch up is one step of 1/16.
    program.scroll(120, QStringLiteral("vertical"));
    EXPECT_TRUE(program.waitFor([&] { return std::abs(program.sinkPercent(speakers) - 36.25) < 0.5; }))
        << program.sinkPercent(speakers);
    program.scroll(60, QStringLiteral("horizontal"));

    EXPECT_EQ(program.terminate(), 0);
}

TEST(ProgramOnTheDesktop, DraggingTheDialSetsTheSinkVolume) {
    ProgramUnderTest program(speakers);
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    program.activate(600, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); }));
    const auto frame = *program.panelFrame();
    // Straight up from the centre is 50 percent, then straight right 83.
    EXPECT_TRUE(program.repeatUntil([&] { dragOnDial(frame, 0, -60, 60, 0); },
                                    [&] { return std::abs(program.sinkPercent(speakers) - 83) <= 2; }))
        << program.sinkPercent(speakers);
    EXPECT_EQ(program.terminate(), 0);
}

// A server that goes away is a state of its own: with the panel open, the
// tray's tool tip says the server is not reachable and Kelvane reconnecting;
// once it is back the tray shows the volume again, with no user action. The
// bounds only catch a program that never notices: the change is told by the
// connection's events and its reconnect policy (at most 1 s between attempts).
TEST(ProgramOnTheDesktop, ASoundServerThatIsGoneIsSaidAndTheTrayIsBackWhenItReturns) {
    ProgramUnderTest program(speakers);
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    ASSERT_TRUE(program.waitFor([&] { return toolTip(program).description == "50%"; }))
        << toolTip(program).description.toStdString();
    program.activate(600, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); })) << program.log();

    const QString gone = QStringLiteral("The sound server is not reachable; Kelvane is reconnecting.");
    auto since = std::chrono::steady_clock::now();
    program.server.stop();
    EXPECT_TRUE(program.waitFor([&] { return toolTip(program).description.endsWith(gone); }))
        << toolTip(program).description.toStdString();
    const auto goneAfter = std::chrono::steady_clock::now() - since;
    EXPECT_TRUE(program.panelFrame().has_value()) << "the panel stays open";

    // A server started afresh has its sinks at full volume.
    since = std::chrono::steady_clock::now();  // the start itself included: it waits for the server to answer
    program.server.start();
    EXPECT_TRUE(program.waitFor([&] { return toolTip(program).description == "100%"; }))
        << toolTip(program).description.toStdString() << program.log();
    std::printf(
        "said gone %lld ms after the stop, back %lld ms after the start\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(goneAfter).count()),
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count()));
    EXPECT_TRUE(program.panelFrame().has_value());
    EXPECT_EQ(program.terminate(), 0);
}

TEST(ProgramOnTheDesktop, SecondLaunchOpensTheFirstInstancesPanel) {
    ProgramUnderTest program(speakers);
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    // The second process hands over and ends by itself with 0, while the first one shows the
    // panel.
    EXPECT_EQ(program.runAgain(), 0);
    EXPECT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); })) << program.log();
    EXPECT_EQ(program.terminate(), 0);
}

// The software level of an output is kept with its settings: a stored level is the level
// of the next start, a level changed in the run is the level of the start after it, and a
// file from before levels were kept starts at the device's own volume (full scale here).
TEST(ProgramOnTheDesktop, TheSoftwareLevelComesBackAtTheNextStart) {
    struct Case {
        std::string name;
        std::string storedLine;  // added to the settings file's [General] group
        QString label;
        double level;  // of the tone's RMS at the monitor: amplitudeAtVolume(level)
    };
    // The setting's key ends in the URL-safe Base64 of the output key, the sink's name.
    const std::vector<Case> cases{
        {"a file from before levels were kept", "", "100%", 1.0},
        {"a stored level", "Kelvane.SoftwareVolume.Level.a2VsdmFuZV90ZXN0X2hkbWk=0.5\n", "50%", 0.5},
    };
    const double toneRms = 0.5 / std::sqrt(2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramUnderTest program(hdmi);
        program.server.setSinkVolume(hdmi, "100%");
        std::ofstream(program.folder + "/config/kelvane/kelvane.conf", std::ios::app) << c.storedLine;
        auto tone = program.server.startTone(hdmi, Tone{.frequencyHz = 440, .seconds = 60, .amplitude = 0.5});
        const auto heard = [&] {
            const auto samples = program.server.recordMonitor(
                hdmi, [] { std::this_thread::sleep_for(600ms); }, 0ms);
            return loudestWindowRms(samples, kLevelWindow);
        };
        const auto tapSinks = [&] {
            return program.server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
        };
        program.start();
        ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
        ASSERT_TRUE(program.waitFor(tapSinks)) << program.log();
        EXPECT_TRUE(program.waitFor([&] { return label(program) == c.label; })) << label(program).toStdString();
        const double expected = toneRms * amplitudeAtVolume(c.level);
        EXPECT_NEAR(heard(), expected, 0.1 * expected);

        // One notch down, then a new start: the level it was left at.
        program.scroll(-120, QStringLiteral("vertical"));
        ASSERT_TRUE(program.waitFor([&] { return label(program) != c.label; })) << label(program).toStdString();
        const QString changed = label(program);
        EXPECT_EQ(program.terminate(), 0);
        program.start();
        ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
        ASSERT_TRUE(program.waitFor(tapSinks)) << program.log();
        EXPECT_TRUE(program.waitFor([&] { return label(program) == changed; }))
            << label(program).toStdString() << " after " << changed.toStdString();
        EXPECT_EQ(program.terminate(), 0);
    }
}

TEST(ProgramOnTheDesktop, SoftwareVolumeFollowsTheDialAndEndsCleanlyOnSigterm) {
    // An HDMI output without hardware volume and no monitor answering DDC/CI.
    ProgramUnderTest program(hdmi);
    // The server's own volume on the sink would scale the monitor too.
    program.server.setSinkVolume(hdmi, "100%");
    auto tone = program.server.startTone(hdmi, Tone{.frequencyHz = 440, .seconds = 30, .amplitude = 0.5});
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    const auto tapSinks = [&] {
        return program.server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
    };
    ASSERT_TRUE(program.waitFor(tapSinks)) << program.log();

    program.activate(600, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); }));
    const auto frame = *program.panelFrame();
    EXPECT_TRUE(program.repeatUntil([&] { dragOnDial(frame, -1, -60, 0, -60); },  // 50 percent
                                    [&] { return label(program) == "50%"; }))
        << label(program).toStdString();

    // The tone's own RMS is 0.5 / sqrt(2); the dial at 50 % (the server's
    // scale, the desktop's) lets an eighth of it through. The label
    // changes as the level is set; the monitor hears it once the buffers
    // between have played out, later on a loaded machine: measured again, up
    // to five times, until it holds. A dial that does not reach the sound
    // never does.
    const double halved = 0.5 / std::sqrt(2.0) * amplitudeAtVolume(0.5);
    std::string heard;
    bool holds = false;
    for (int attempt = 0; attempt < 5 && !holds; ++attempt) {
        const auto samples = program.server.recordMonitor(
            hdmi, [] { std::this_thread::sleep_for(800ms); }, 0ms);
        const double rms = loudestWindowRms(samples, samples.size() / 4 / 2 * 2);
        heard += (attempt == 0 ? "" : ", ") + std::to_string(rms);
        holds = std::fabs(rms - halved) <= 0.1 * halved;
    }
    EXPECT_TRUE(holds) << "heard RMS " << heard << ", not " << halved << " ± 10 %";

    // The desktop's slider on the current output moves the dial: the server's event reaches the program.
    program.server.pactl({"set-sink-volume", "@DEFAULT_SINK@", "25%"});
    EXPECT_TRUE(program.waitFor([&] { return label(program) == "25%"; })) << label(program).toStdString();

    EXPECT_EQ(program.terminate(), 0);
    EXPECT_FALSE(tapSinks()) << program.server.pactl({"list", "short", "sinks"});
}

// Quit from the panel (its menu row and Ctrl+Q share one path) ends the program as
// SIGTERM does: the streams go back to the monitor and no tap sink is left.
TEST(ProgramOnTheDesktop, QuitFromThePanelRestoresTheOutput) {
    ProgramUnderTest program(hdmi);
    auto tone = program.server.startTone(hdmi, Tone{.frequencyHz = 440, .seconds = 30, .amplitude = 0.5});
    program.start();
    ASSERT_TRUE(program.waitFor([&] { return program.itemService().has_value(); })) << program.log();
    const auto tapSinks = [&] {
        return program.server.pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
    };
    ASSERT_TRUE(program.waitFor(tapSinks)) << program.log();
    program.activate(600, 5);
    ASSERT_TRUE(program.waitFor([&] { return program.panelFrame().has_value(); }));
    EXPECT_TRUE(program.repeatUntil(
        [] {
            xdotool({"key", "ctrl+q"});
        },
        [&] { return program.hasExited(); }))
        << program.log();
    EXPECT_FALSE(tapSinks()) << program.server.pactl({"list", "short", "sinks"});
    // The tone plays on the monitor itself again.
    // (`pactl list short sink-inputs`: index, sink index, client, ...)
    const std::string inputs = program.server.pactl({"list", "short", "sink-inputs"});
    EXPECT_NE(inputs.find("\t" + std::to_string(program.server.sinkIndex(hdmi)) + "\t"), std::string::npos) << inputs;
}

TEST(ProgramOnTheDesktop, DockedIconInAnXEmbedTrayOpensThePanelUnderIt) {
    ProgramUnderTest program(speakers, /*withWatcher=*/false);
    BackgroundProcess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                            "--SetDockType", "false"});
    program.waitFor([] { return false; }, 500ms);
    program.start();
    // The tray's icon slot grows from empty to our icon.
    std::string slot;
    ASSERT_TRUE(program.waitFor([&] {
        slot = commandOutput({"xdotool", "search", "--onlyvisible", "--class", "kelvane"});
        return !slot.empty();
    })) << program.log();
    // The glyph stands out from the tray's own background (trayer's is a light GTK grey).
    int contrast = 0;
    EXPECT_TRUE(program.waitFor([&] {
        const std::string file = program.folder + "/icon.png";
        runCommand({"import", "-window", slot.substr(0, slot.find('\n')), file});
        const QImage icon(QString::fromStdString(file));
        if (icon.isNull()) return false;
        const int background = QColor(icon.pixel(0, 0)).lightness();
        contrast = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                contrast = std::max(contrast, std::abs(QColor(icon.pixel(x, y)).lightness() - background));
            }
        }
        return contrast > 120;
    })) << "glyph against the tray: "
        << contrast;
    ASSERT_TRUE(program.repeatUntil(
        [] {
            xdotool({"mousemove", std::to_string(screenWidth - 12), "12", "click", "1"});
        },
        [&] { return program.panelFrame().has_value(); }))
        << program.log();
    const auto frame = *program.panelFrame();
    EXPECT_GE(frame.y, 23);
    EXPECT_LE(frame.y, 25);
    EXPECT_EQ(frame.x + frame.width, screenWidth - 8);

    // The wheel over the docked icon steps the volume: one notch up is 1/16.
    ASSERT_TRUE(program.repeatUntil([] { xdotool({"key", "Escape"}); }, [&] { return !program.panelFrame(); }));
    xdotool({"mousemove", std::to_string(screenWidth - 12), "12", "click", "4"});
    EXPECT_TRUE(program.waitFor([&] { return std::abs(program.sinkPercent(speakers) - 56.25) < 0.5; }))
        << program.sinkPercent(speakers);
    EXPECT_EQ(program.terminate(), 0);
    tray.stop(SIGTERM);
}

}  // namespace
}  // namespace kelvane::testing
