#include "fixtures/KelvaneUnderTest.h"
#include "fixtures/PanelDriver.h"
#include "fixtures/Tone.h"

#include "core/EQPresetName.h"
#include "native/KVBiquadCoefficients.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr double kToneHz = 1000.0;
// The bands' centres, LOW to HIGH.
constexpr std::array<float, 5> kBandHz{60.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};

// What the designed equalizer does to the test tone, in dB: the five peaking bands
// as the signal path designs them, plus the preamp.
double designedGainDB(const std::array<double, 5>& gains, double preampDB) {
    const double w = 2.0 * M_PI * kToneHz / 48000.0;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    double db = preampDB;
    for (std::size_t k = 0; k < 5; ++k) {
        const KVBiquadCoefficients c = KVDesignPeakingBand(48000.0f, kBandHz[k], static_cast<float>(gains[k]));
        const std::complex<double> h =
            (static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2) /
            (1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2);
        db += 20.0 * std::log10(std::abs(h));
    }
    return db;
}

std::array<double, 5> gainsOf(EQPresetName preset) { return *presetGains(preset); }

class EqualizerEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { driver = std::make_unique<PanelDriver>(); }
    static void TearDownTestSuite() { driver.reset(); }

    bool launch() { return kelvane.launch({"QT_QPA_PLATFORM=xcb"}); }

    bool tapExists() {
        return kelvane.pulse().pactl({"list", "short", "sinks"}).find("kelvane_tap_") != std::string::npos;
    }

    // The first meter segment shows the tone: lit green, or dark as the held peak's
    // marker (unlit it is a faint grey on the pale card).
    static bool meterLit(const QImage& image, QPointF at) {
        if (image.isNull()) return false;
        const QColor pixel = image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
        return pixel.green() - pixel.red() > 40 || pixel.value() < 150;
    }

    // The tone's level at the sink's monitor over a second, in dB.
    double monitorLevelDB() {
        const auto samples = kelvane.pulse().recordMonitor(PrivatePulseServer::kHdmiMonitor,
                                                           [] { std::this_thread::sleep_for(1200ms); });
        return 20.0 * std::log10(loudestWindowRms(samples, 48000));
    }

    // Whether the tone settles `expectedDB` above `flat`, within 0.5 dB: measured
    // again for a few seconds, since on a loaded machine a click may take a while
    // to reach the signal path. The message gives every level heard.
    ::testing::AssertionResult settlesAt(double flat, double expectedDB) {
        std::ostringstream heard;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const double level = monitorLevelDB() - flat;
            if (std::fabs(level - expectedDB) <= 0.5) return ::testing::AssertionSuccess();
            heard << (attempt == 0 ? "" : ", ") << level;
        }
        return ::testing::AssertionFailure() << "heard " << heard.str() << " dB, not " << expectedDB << " ± 0.5 dB";
    }

    void click(const std::string& name) { PanelDriver::click(window, driver->at(name)); }

    // Past the setup guide, with a tone playing in software mode and the panel on the
    // equalizer screen.
    void openEqualizerOnATone() {
        ASSERT_TRUE(driver->complete()) << "the panel's controls were not all found";
        std::filesystem::create_directories(kelvane.settingsFile().parent_path());
        std::ofstream(kelvane.settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
        ASSERT_TRUE(launch()) << kelvane.log();
        playing = kelvane.pulse().startTone(PrivatePulseServer::kHdmiMonitor,
                                            Tone{.frequencyHz = kToneHz, .seconds = 120.0, .amplitude = 0.05});
        ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return tapExists(); })) << "software mode never started";
        ASSERT_TRUE(showEqualizer()) << kelvane.log();
    }

    // Opens the panel (on the dial) and goes to the equalizer screen.
    bool showEqualizer() {
        if (!kelvane.call("app.kelvane.Kelvane.ShowPanel").succeeded()) return false;
        window = PanelDriver::panelWindow();
        if (window.empty() || !KelvaneUnderTest::waitUntil([&] { return hasSize("344x383"); }, 10s)) return false;
        click("eqChip");
        return KelvaneUnderTest::waitUntil([&] { return hasSize("344x475"); }, 10s);
    }

    bool hasSize(const std::string& size) const {
        return runCommand({"xdotool", "getwindowgeometry", window}).out.find(size) != std::string::npos;
    }

    // The shown windows titled like the panel: the panel, and the reset question while it is asked.
    static std::vector<std::string> kelvaneWindows() {
        std::istringstream ids(runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Kelvane$"}).out);
        std::vector<std::string> windows;
        for (std::string id; ids >> id;) windows.push_back(id);
        return windows;
    }

    std::string alertWindow() const {
        for (const std::string& id : kelvaneWindows()) {
            if (id != window) return id;
        }
        return "";
    }

    bool panelShown() const {
        const auto windows = kelvaneWindows();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    static std::string focusedWindow() {
        std::istringstream id(runCommand({"xdotool", "getwindowfocus"}).out);
        std::string focused;
        id >> focused;
        return focused;
    }

    // The panel is still up on the equalizer screen and has the keys.
    bool backOnTheEqualizer() const {
        return KelvaneUnderTest::waitUntil(
            [&] { return panelShown() && hasSize("344x475") && focusedWindow() == window; }, 5s);
    }

    // Presses "r" on the equalizer screen until the question is up; its window, or "" if it
    // never came.
    std::string askToReset() {
        std::string alert;
        for (int attempt = 0; attempt < 3 && alert.empty() && panelShown(); ++attempt) {
            (void)runCommand({"xdotool", "windowfocus", "--sync", window});
            (void)runCommand({"xdotool", "key", "r"});
            KelvaneUnderTest::waitUntil([&] { return !(alert = alertWindow()).empty(); }, 5s);
        }
        return alert;
    }

    // Answers the question with a key (Return: the default, Reset; Escape: Cancel).
    bool answer(const std::string& alert, const std::string& key) {
        return KelvaneUnderTest::waitUntil(
            [&] {
                (void)runCommand({"xdotool", "windowfocus", "--sync", alert});
                (void)runCommand({"xdotool", "key", key});
                return KelvaneUnderTest::waitUntil([&] { return alertWindow().empty(); }, 1s);
            },
            10s);
    }

    static inline std::unique_ptr<PanelDriver> driver;
    KelvaneUnderTest kelvane{KELVANE_PROGRAM, PrivatePulseServer::kHdmiMonitor};
    std::unique_ptr<BackgroundProcess> playing;
    std::string window;
};

TEST_F(EqualizerEndToEnd, ShapesTheToneOfAMonitorInSoftwareModeAndKeepsItAcrossARestart) {
    ASSERT_TRUE(driver->complete()) << "the panel's controls were not all found";
    // The first opening would show the setup guide; this person has been through it.
    std::filesystem::create_directories(kelvane.settingsFile().parent_path());
    std::ofstream(kelvane.settingsFile()) << "[General]\nKelvane.SetupGuideCompleted=true\n";
    ASSERT_TRUE(launch()) << kelvane.log();
    auto tone = kelvane.pulse().startTone(PrivatePulseServer::kHdmiMonitor,
                                          Tone{.frequencyHz = kToneHz, .seconds = 120.0, .amplitude = 0.05});
    ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return tapExists(); })) << "software mode never started";

    const CommandResult shown = kelvane.call("app.kelvane.Kelvane.ShowPanel");
    ASSERT_TRUE(shown.succeeded()) << shown.err << kelvane.log();
    window = PanelDriver::panelWindow();
    ASSERT_FALSE(window.empty()) << kelvane.log();
    std::this_thread::sleep_for(500ms);

    // The dial's window (344 x 383): the setup guide was finished before.
    EXPECT_TRUE(KelvaneUnderTest::waitUntil(
        [&] {
            return runCommand({"xdotool", "getwindowgeometry", window}).out.find("344x383") != std::string::npos;
        },
        10s))
        << runCommand({"xdotool", "getwindowgeometry", window}).out;
    // The equalizer screen: the meters follow the tone.
    QElapsedTimer sinceShown;
    click("eqChip");
    sinceShown.start();
    bool lit = false;
    const std::string shot = (kelvane.configFolder() / "panel.png").string();
    while (!lit && sinceShown.elapsed() < 3000) {
        lit = meterLit(PanelDriver::screenshot(window, shot), driver->at("meterLFirst"));
    }
    const auto shownAfter = sinceShown.elapsed();
    std::printf("meters lit %lld ms after the equalizer screen was asked for (screenshots included)\n",
                static_cast<long long>(shownAfter));
    EXPECT_TRUE(lit);

    const double flat = monitorLevelDB();
    click("eqSwitch");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(settlesAt(flat, 0.0)) << "a flat profile switched on changes nothing";

    // MID dragged to the top: +12 dB at 1 kHz, less the 2 dB the first boost takes off the preamp.
    PanelDriver::drag(window, driver->at("midCentre"), driver->at("midTop"));
    std::this_thread::sleep_for(500ms);
    const std::array<double, 5> midUp{0, 0, 12, 0, 0};
    EXPECT_TRUE(settlesAt(flat, designedGainDB(midUp, -2.0)));

    // The boost hint goes after 4 seconds; the card is back to its usual height.
    std::this_thread::sleep_for(4500ms);
    click("preset_voice");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(settlesAt(flat, designedGainDB(gainsOf(EQPresetName::voice), -2.0)));

    click("resetButton");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(settlesAt(flat, 0.0)) << "Reset gives Flat at 0 dB";

    // Voice after a reset: the preamp is back at 0 dB.
    click("preset_voice");
    std::this_thread::sleep_for(500ms);
    const double voice = designedGainDB(gainsOf(EQPresetName::voice), 0.0);
    EXPECT_TRUE(settlesAt(flat, voice));

    // A restart brings the output's edited profile back from the settings file.
    EXPECT_EQ(kelvane.quit(), 0);
    std::ifstream settings(kelvane.settingsFile());
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(text.str().find("voice"), std::string::npos) << text.str();
    ASSERT_TRUE(launch()) << kelvane.log();
    ASSERT_TRUE(KelvaneUnderTest::waitUntil([&] { return tapExists(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(settlesAt(flat, voice));
}

TEST_F(EqualizerEndToEnd, TheResetKeyAsksFirstAndOnlyAYesGivesFlat) {
    ASSERT_NO_FATAL_FAILURE(openEqualizerOnATone());
    const double flat = monitorLevelDB();
    click("eqSwitch");
    click("preset_voice");
    std::this_thread::sleep_for(500ms);
    const double voice = designedGainDB(gainsOf(EQPresetName::voice), 0.0);
    ASSERT_TRUE(settlesAt(flat, voice));

    std::string alert = askToReset();
    ASSERT_FALSE(alert.empty()) << "no question after the reset key" << kelvane.log();
    ASSERT_TRUE(answer(alert, "Escape"));
    // The question was the panel's own: it stays open behind it and has the keys again.
    EXPECT_TRUE(backOnTheEqualizer()) << "after Cancel";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(settlesAt(flat, voice)) << "cancelled, the profile stays";

    alert = askToReset();
    ASSERT_FALSE(alert.empty()) << "no question after the reset key" << kelvane.log();
    ASSERT_TRUE(answer(alert, "Return"));
    EXPECT_TRUE(backOnTheEqualizer()) << "after Reset";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(settlesAt(flat, 0.0)) << "confirmed, Flat at 0 dB";
    EXPECT_EQ(kelvane.quit(), 0);
    std::ifstream settings(kelvane.settingsFile());
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(text.str().find("flat"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace kelvane::testing
