/*
 * Tests the panel's views through the fixture: sizes, readouts, chip states, tray actions, dial
 * dragging, rendered images and message keys. Most tests push a look or a state change, let the
 * event loop run, then read properties of items found by object name. Dragging sends real mouse
 * events to the window and records what the state's callback receives. Image tests measure the
 * share of clearly different pixels, either against stored files or between two states. The last
 * test reads the view sources as text and needs no panel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QMouseEvent>
#include <QQuickItem>

#include <QFile>
#include <QRegularExpression>

#include "PanelViewFixture.h"
#include "app/GlassViewRules.h"

namespace kelvane::testing {
namespace {

// A property that does not exist reads as 0 here, and as an empty string in text() below.
double number(QObject& object, const char* property) { return object.property(property).toDouble(); }
QString text(QObject& object) { return object.property("text").toString(); }

TEST(PanelViews, WindowHeightFollowsTheScreen) {
    struct Case {
        std::string name;
        GlassDialViewState::Screen screen;
        DialLook look;
        double height;
    };
    // The boost hint adds 38 to the equalizer's height, from 475 to 513, and an unavailable
    // equalizer shrinks it to 311. The width is the same 344 throughout.
    const std::vector<Case> cases{
        {"dial", GlassDialViewState::Screen::dial, {}, 383},
        {"setup guide", GlassDialViewState::Screen::setup, {}, 481},
        {"equalizer unavailable", GlassDialViewState::Screen::equalizer, {.eqAvailable = false}, 311},
        {"equalizer", GlassDialViewState::Screen::equalizer, {.eqAvailable = true}, 475},
        {"equalizer with the boost hint",
         GlassDialViewState::Screen::equalizer,
         {.eqAvailable = true, .boostHint = true},
         513},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own panel, so no height is left over from the screen shown before.
        PanelViewFixture panel(c.look);
        if (c.screen == GlassDialViewState::Screen::setup) panel.state().showSetupGuide();
        if (c.screen == GlassDialViewState::Screen::equalizer) panel.state().showEqualizer();
        panel.settle();
        EXPECT_DOUBLE_EQ(panel.root().height(), c.height);
        EXPECT_DOUBLE_EQ(panel.root().width(), 344);
    }
}

TEST(PanelViews, MoreActionsDoNotChangeTheHeight) {
    PanelViewFixture panel;
    panel.state().toggleMoreActions();
    panel.settle();
    EXPECT_DOUBLE_EQ(panel.root().height(), 383);
    // Proves that the tray did open; otherwise the unchanged height would say nothing.
    EXPECT_TRUE(panel.find("moreActionsTray").property("shown").toBool());
}

TEST(PanelViews, DialReadoutAndArc) {
    struct Case {
        std::string name;
        DialLook look;
        QString value;
        bool percentSign;
        QString caption;
    };
    // Muting replaces the number by a word and hides the percent sign, yet the canvas must still
    // receive the real level, 40 in that row.
    const std::vector<Case> cases{
        {"zero", {.percent = 0}, "0", true, "BRIDGING"},
        {"muted", {.percent = 40, .muted = true}, "Mute", false, "BRIDGING"},
        {"half", {.percent = 50}, "50", true, "BRIDGING"},
        {"switched off", {.percent = 50, .enabled = false}, "50", true, "BYPASSED"},
    };
    // One panel serves the whole table, so the rows also check that the views follow an update in
    // place, including the way back from muted to a number.
    PanelViewFixture panel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.show(c.look);
        EXPECT_EQ(text(panel.find("readoutValue")), c.value);
        EXPECT_EQ(panel.find("readoutPercent").property("visible").toBool(), c.percentSign);
        EXPECT_EQ(text(panel.find("readoutCaption")), c.caption);
        QObject& canvas = panel.find("dialCanvas");
        EXPECT_EQ(canvas.property("volume").toLongLong(), c.look.percent);
        EXPECT_EQ(canvas.property("muted").toBool(), c.look.muted);
        EXPECT_EQ(canvas.property("switchedOn").toBool(), c.look.enabled);
    }
}

TEST(PanelViews, ChipStates) {
    struct Case {
        std::string name;
        DialLook look;
        QString muteLabel;
        double muteOpacity;
        double eqOpacity;
        bool badge;
    };
    // Losing control dims the mute chip only, and a missing equalizer dims its own chip only. The
    // badge needs the equalizer to be on, not merely available, as the first row shows.
    const std::vector<Case> cases{
        {"plain", {}, "Mute", 1.0, 1.0, false},
        {"muted", {.muted = true}, "Muted", 1.0, 1.0, false},
        {"not controllable", {.controllable = false}, "Mute", 0.45, 1.0, false},
        {"equalizer unavailable", {.eqAvailable = false}, "Mute", 1.0, 0.55, false},
        {"equalizer on", {.eqEnabled = true}, "Mute", 1.0, 1.0, true},
    };
    PanelViewFixture panel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.show(c.look);
        QObject& mute = panel.find("muteChip");
        // Looked up below the chip rather than from the root, so a label of the same name
        // elsewhere cannot be picked.
        EXPECT_EQ(text(*mute.findChild<QObject*>("chipLabel")), c.muteLabel);
        EXPECT_NEAR(number(mute, "opacity"), c.muteOpacity, 1e-9);
        EXPECT_NEAR(number(panel.find("eqChip"), "opacity"), c.eqOpacity, 1e-9);
        EXPECT_EQ(panel.find("eqBadge").property("visible").toBool(), c.badge);
    }
}

TEST(PanelViews, TrayRowsHideTheTrayBeforeTheirAction) {
    PanelViewFixture panel;
    std::vector<std::string> calls;
    panel.state().onCopyDiagnostics = [&] {
        // Records the tray's state at the moment of the call. Looking only afterwards could not
        // tell whether the tray closed before or after the action ran.
        calls.push_back(panel.state().showsMoreActions() ? "copy with the tray open" : "copy");
    };
    panel.state().onQuit = [&] { calls.push_back("quit"); };
    panel.state().onToggleStartAtLogin = [&] { calls.push_back("start at login"); };
    for (const char* row : {"trayCopyLogs", "trayStartAtLogin", "trayQuit"}) {
        // This toggles rather than opens, so it relies on the previous row having closed the tray.
        panel.state().toggleMoreActions();
        panel.settle(50);
        // Emits the row's signal directly, so neither position nor hit testing matters here.
        QMetaObject::invokeMethod(&panel.find(row), "triggered");
        EXPECT_FALSE(panel.state().showsMoreActions()) << row;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"copy", "start at login", "quit"}));
}

TEST(PanelViews, TheStartAtLoginRowSaysWhetherItIsOn) {
    PanelViewFixture panel;
    // Going on first and then off makes the title change in both directions on the same panel.
    for (const bool on : {true, false}) {
        panel.state().updateStartAtLogin(on);
        panel.settle(20);
        EXPECT_EQ(panel.find("trayStartAtLogin").property("title").toString().toStdString(),
                  on ? "Start at Login: On" : "Start at Login: Off");
    }
}

// A press and a move on the dial, in the window's coordinates.
void dragOnDial(PanelViewFixture& panel, QPointF from, QPointF to) {
    // Points are given in the canvas's own coordinates and mapped to the window below.
    auto& canvas = static_cast<QQuickItem&>(panel.find("dialCanvas"));
    // A release at the end point follows the press and the move, so the next drag starts with no
    // button held.
    for (const auto& [type, at] : std::vector<std::pair<QEvent::Type, QPointF>>{
             {QEvent::MouseButtonPress, from}, {QEvent::MouseMove, to}, {QEvent::MouseButtonRelease, to}}) {
        const QPointF scene = canvas.mapToScene(at);
        QMouseEvent event(type, scene, scene, panel.view().mapToGlobal(scene.toPoint()), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent() returns only after delivery, so the caller can read the result without
        // settling.
        QCoreApplication::sendEvent(&panel.view(), &event);
    }
}

TEST(PanelViews, DragOnTheDialSendsEachNewPercentOnce) {
    PanelViewFixture panel({.percent = 10});
    std::vector<std::int64_t> sent;
    panel.state().onVolumeChange = [&](std::int64_t percent) { sent.push_back(percent); };
    // Straight up from the centre is 50 percent, straight right 83.
    dragOnDial(panel, {83, 23}, {83, 24});
    // Both points lie 60 from (83, 83), one above and one to the right. The first drag moves by a
    // single pixel and the second not at all, so press and move give the same percent and must
    // produce one call, not two.
    dragOnDial(panel, {143, 83}, {143, 83});
    EXPECT_EQ(sent, (std::vector<std::int64_t>{50, 83}));

    sent.clear();
    panel.show({.percent = 10, .controllable = false});
    // This drag runs between the two points that gave 50 and 83 above; with control switched off
    // it must send nothing.
    dragOnDial(panel, {83, 23}, {143, 83});
    EXPECT_TRUE(sent.empty());
}

// The share of pixels whose colour differs by more than `threshold` in any channel.
double differingShare(const QImage& a, const QImage& b, int threshold = 48) {
    // Images of unequal size count as wholly different, which also keeps pixel() within both
    // images.
    if (a.size() != b.size()) return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The bound is strict: at the default 48, a channel difference of 48 is accepted and
            // 49 counts the pixel once.
            if (std::abs(qRed(p) - qRed(q)) > threshold || std::abs(qGreen(p) - qGreen(q)) > threshold ||
                std::abs(qBlue(p) - qBlue(q)) > threshold || std::abs(qAlpha(p) - qAlpha(q)) > threshold) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// Rendered images of the dial screen against committed references. Text
// rendering differs between machines, so a few percent of pixels may
// differ; a wrong arc, handle, chip or card changes far more. With
// KELVANE_UPDATE_REFERENCES=1 the references are written instead.
TEST(PanelViews, RenderedDialMatchesItsReferences) {
    const std::filesystem::path references = std::filesystem::path(__FILE__).parent_path() / "references";
    struct Case {
        std::string name;
        DialLook look;
    };
    const std::vector<Case> cases{
        {"dial_software_50", {.percent = 50}},
        {"dial_muted", {.percent = 40, .muted = true}},
        {"dial_hardware_0_off",
         {.percent = 0, .enabled = false, .mode = GlassDialModeKind::hardware, .ddcAvailable = true}},
    };
    PanelViewFixture panel;
    // Being set is enough, whatever the value. In that mode the loop writes every image and
    // compares none.
    const bool update = std::getenv("KELVANE_UPDATE_REFERENCES") != nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.show(c.look);
        const QImage image = panel.render();
        const auto file = references / (c.name + ".png");
        if (update) {
            std::filesystem::create_directories(references);
            ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
            continue;
        }
        const QImage reference(QString::fromStdString(file.string()));
        // Ends the test at the first absent or unreadable file, before the comparison would use
        // it.
        ASSERT_FALSE(reference.isNull()) << "missing " << file;
        const double share = differingShare(image, reference.convertToFormat(QImage::Format_ARGB32));
        // Uses the same limit as the check below, so an image is left in the working folder just
        // when that check fails.
        if (share > 0.04) image.save(QString::fromStdString(c.name + ".actual.png"));
        EXPECT_LE(share, 0.04) << "rendered image saved as " << c.name << ".actual.png";
    }
}

TEST(PanelViews, ActionNoticeShowsOverTheFootOfTheCard) {
    PanelViewFixture panel;
    QObject& notice = panel.find("actionNotice");
    EXPECT_FALSE(notice.property("visible").toBool());
    panel.state().showActionNotice("Logs copied to the clipboard");
    panel.settle(50);
    EXPECT_TRUE(notice.property("visible").toBool());
    auto& pill = static_cast<QQuickItem&>(notice);
    // x and y are relative to the notice's parent, so these comparisons with the root hold as long
    // as that parent starts at the root's origin.
    EXPECT_LE(pill.y() + pill.height(), panel.root().height());
    EXPECT_NEAR(pill.x() + pill.width() / 2, panel.root().width() / 2, 1);
    panel.state().clearActionNotice();
    panel.settle(50);
    EXPECT_FALSE(notice.property("visible").toBool());
}

// Guards the image tests themselves: if rendering gave a blank or stale picture, both grabs would
// match and the share would be 0.
TEST(PanelViews, DifferentStatesRenderDifferently) {
    PanelViewFixture panel({.percent = 50});
    const QImage half = panel.render();
    panel.show({.percent = 50, .muted = true});
    const QImage muted = panel.render();
    EXPECT_GT(differingShare(half, muted), 0.005);
}

}  // namespace
}  // namespace kelvane::testing

namespace kelvane::testing {
namespace {

// Every text the views ask the message table for by key exists: a mistyped
// key would show an empty label.
TEST(PanelViews, EveryTextKeyTheViewsUseIsInTheMessageTable) {
    const auto views = std::filesystem::path(__FILE__).parent_path() / "../../../src/app/qml";
    // Finds keys written as literals made of letters. GlassRules.text("quit") yields quit, while a
    // key computed at run time is not seen.
    const QRegularExpression use(QString::fromLatin1(R"re(GlassRules\.text\("([A-Za-z]+)"\))re"));
    GlassViewRules rules;
    int keys = 0;
    for (const auto& file : std::filesystem::directory_iterator(views)) {
        QFile source(QString::fromStdString(file.path().string()));
        // Entries are not filtered by extension, so a subfolder would fail to open and end the
        // test here.
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = use.globalMatch(text); match.hasNext();) {
            const QString key = match.next().captured(1);
            EXPECT_FALSE(rules.text(key).isEmpty()) << key.toStdString() << " in " << file.path().filename();
            ++keys;
        }
    }
    // A pattern or folder that matched nothing would otherwise let the loop pass without checking
    // a key.
    EXPECT_GT(keys, 0);
    // An unknown key must give empty text, because the check in the loop relies on that to notice
    // one.
    EXPECT_TRUE(rules.text(QStringLiteral("noSuchKey")).isEmpty());
}

}  // namespace
}  // namespace kelvane::testing
