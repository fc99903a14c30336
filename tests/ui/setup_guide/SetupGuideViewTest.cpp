/*
 * Loads the setup guide's QML view into a real window drawn in software and checks that it follows
 * its view state and reports clicks back to it. SetupGuideScene builds the state, engine, window
 * and root item; its callbacks write their names into a list, so a test can compare clicks with
 * calls in order. Items are found by object name and read through their QML properties. After a
 * change to the state a test has to call settle() before it looks at the view, while click() does
 * so itself.
 */
#include "app/GlassDialViewState.h"
#include "app/QmlTypes.h"
#include "core/GlassDialSnapshot.h"
#include "core/SetupGuideSnapshot.h"
#include "fixtures/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// The setup guide in an offscreen window of its own, on a view state the test fills.
class SetupGuideScene {
public:
    SetupGuideScene(GlassDialSnapshot snapshot, SetupGuideSnapshot setup, const std::string& lastCapture)
        : state(std::move(snapshot), std::move(setup)) {
        // Has to come before setData, because the inline source imports Kelvane 1.0.
        registerKelvaneQmlTypes();
        state.updateMediaKeyCapture(false, lastCapture);
        // The callbacks only record that they were called. They capture this, so a scene must stay
        // where it was built.
        state.onFinishSetup = [this] { calls.emplace_back("finishSetup"); };
        state.onRequestVolumeKeys = [this] { calls.emplace_back("requestVolumeKeys"); };
        state.onSwitchToSoftwareProcessing = [this] { calls.emplace_back("switchToSoftwareProcessing"); };
        state.onOpenAudioSettings = [this] { calls.emplace_back("openAudioSettings"); };
        // Qt wants the graphics API chosen before the first window is made; later scenes merely
        // set the same value again. Software drawing needs no GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        window = std::make_unique<QQuickWindow>();
        window->resize(344, 470);
        component = std::make_unique<QQmlComponent>(&engine);
        // The URL gives the inline source a place of its own, against which QML resolves what it
        // names.
        component->setData("import QtQuick\nimport Kelvane 1.0\nSetupGuideView {}\n",
                           kelvaneViewUrl(QStringLiteral("test.qml")));
        // A constructor cannot use ASSERT, so on failure root stays null and each test checks it
        // before using the scene.
        if (!component->isReady()) {
            qWarning("%s", qPrintable(component->errorString()));
            return;
        }
        // Handing the state over as an initial property sets it before the view's bindings are
        // first evaluated. The view only borrows the pointer.
        root = qobject_cast<QQuickItem*>(
            component->createWithInitialProperties({{"viewState", QVariant::fromValue(&state)}}));
        if (root == nullptr) qWarning("%s", qPrintable(component->errorString()));
        if (root != nullptr) {
            // This makes the window's content item the visual parent, not the owner, which is why
            // the destructor deletes root.
            root->setParentItem(window->contentItem());
            window->show();
            settle();
        }
    }
    // Runs before the members are destroyed, so the view goes while its state, engine and window
    // are still there.
    ~SetupGuideScene() { delete root; }

    void settle() {
        // Several passes, because handling one event can queue others, such as a layout update
        // after a changed binding.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Searches the visual tree depth first and returns the first match, or null if there is none.
    // Without a starting item it begins at root, which must not be null; root itself is not
    // compared.
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const {
        for (QQuickItem* child : (from != nullptr ? from : root)->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = find(name, child)) return found;
        }
        return nullptr;
    }
    void click(QQuickItem* item) {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event: left is held on the press,
            // nothing is held on the release. Both events are delivered directly, at the item's
            // centre in scene coordinates.
            QMouseEvent event(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &event);
        }
        settle();
    }

    // Made before anything of Qt's.
    bool applicationReady = (testing::qtTestApplication(), true);
    GlassDialViewState state;
    std::vector<std::string> calls;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQmlComponent> component;
    QQuickItem* root = nullptr;
};

GlassDialSnapshot dial(bool enabled, bool canSwitch) {
    GlassDialSnapshot snapshot;
    snapshot.isEnabled = enabled;
    snapshot.eqCanSwitchToSoftware = canSwitch;
    return snapshot;
}

SetupGuideSnapshot guide(const std::string& keys, const std::string& softwareStatus, const std::string& action) {
    SetupGuideSnapshot setup;
    // Long on purpose: a test below expects this line to be cut off rather than wrapped.
    setup.outputSummary = "A very long monitor name that does not fit on one line of the guide - Software volume";
    setup.hardwareSummary = "This display may not expose DDC/CI volume.";
    setup.softwareSummary = "Software volume and EQ are available for this output.";
    setup.volumeKeysStatus = keys;
    setup.volumeKeysActionTitle = "Keyboard Shortcuts";
    setup.softwareModeStatus = softwareStatus;
    setup.softwareModeActionTitle = action;
    return setup;
}

TEST(SetupGuideView, RowsFollowTheStateAndButtonsReachTheViewState) {
    struct Case {
        std::string name;
        GlassDialSnapshot snapshot;
        SetupGuideSnapshot setup;
        std::string lastCapture;
        QString keyboardStatus;
        bool hint;
        QString audioTitle;
        bool audioDisabled;
        std::vector<std::string> callsAfterClicks;  // keyboard button, audio button, Done
    };
    // In the first case canSwitch leads the audio button to switchToSoftwareProcessing, in the
    // third its absence leads to openAudioSettings. In the second the captured key replaces the
    // keys' status with "Listening - ...", and the disabled audio button swallows its click,
    // leaving two calls for three clicks. In the third "Off while Kelvane is disabled" wins over
    // the status from the snapshot.
    const std::vector<Case> cases{
        {"keys free, nothing yet, switchable monitor",
         dial(true, true),
         guide("Volume keys free, waiting for a key press", "Ready when software mode starts", "Try Software Mode"),
         "No volume key events captured yet",
         "Volume keys free, waiting for a key press",
         true,
         "Try Software Mode",
         false,
         {"requestVolumeKeys", "switchToSoftwareProcessing", "finishSetup"}},
        {"key seen, built-in speakers",
         dial(true, false),
         guide("Volume keys free, waiting for a key press", "Not needed for this output", "Open Sound Settings"),
         "Volume Up key at 14:03:07",
         "Listening - Volume Up key at 14:03:07",
         false,
         "Sound Settings",
         true,
         {"requestVolumeKeys", "finishSetup"}},
        {"control off, monitor without switch",
         dial(false, false),
         guide("Needed for the volume keys", "Ready when software mode starts", "Open Sound Settings"),
         "No volume key events captured yet",
         "Off while Kelvane is disabled",
         false,
         "Sound Settings",
         false,
         {"requestVolumeKeys", "openAudioSettings", "finishSetup"}},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so the recorded calls start empty.
        SetupGuideScene scene(c.snapshot, c.setup, c.lastCapture);
        ASSERT_NE(scene.root, nullptr) << c.name << ": " << scene.component->errorString().toStdString();
        QQuickItem* keyboardRow = scene.find("keyboardRow");
        QQuickItem* audioRow = scene.find("audioRow");
        ASSERT_NE(keyboardRow, nullptr);
        ASSERT_NE(audioRow, nullptr);
        EXPECT_EQ(keyboardRow->property("status").toString(), c.keyboardStatus) << c.name;
        EXPECT_EQ(scene.find("volumeKeysHint")->isVisible(), c.hint) << c.name;
        EXPECT_EQ(audioRow->property("actionTitle").toString(), c.audioTitle) << c.name;
        EXPECT_EQ(audioRow->property("disabled").toBool(), c.audioDisabled) << c.name;

        // Both rows have an item named actionButton, so the search has to start from the row.
        scene.click(scene.find("actionButton", keyboardRow));
        scene.click(scene.find("actionButton", audioRow));
        scene.click(scene.find("doneButton"));
        EXPECT_EQ(scene.calls, c.callsAfterClicks) << c.name;
    }
}

TEST(SetupGuideView, ACapturedKeyTurnsTheRowToListeningAndHidesTheHint) {
    SetupGuideScene scene(dial(true, false),
                          guide("Volume keys free, waiting for a key press", "Active", "Try Software Mode"),
                          "No volume key events captured yet");
    ASSERT_NE(scene.root, nullptr) << scene.component->errorString().toStdString();
    EXPECT_TRUE(scene.find("volumeKeysHint")->isVisible());
    EXPECT_FALSE(scene.find("volumeKeysHint")->property("truncated").toBool())
        << "the hint names the commands to bind, so none of it may be cut off";
    EXPECT_LE(scene.find("volumeKeysHint")->property("lineCount").toInt(), 3);
    // Changes the state after the view was built, which shows that the row and the hint are bound
    // to it and not just filled once.
    scene.state.updateMediaKeyCapture(true, "Mute key at 09:05:03");
    scene.settle();
    EXPECT_EQ(scene.find("keyboardRow")->property("status").toString(), "Listening - Mute key at 09:05:03");
    EXPECT_FALSE(scene.find("volumeKeysHint")->isVisible());

    QQuickItem* summary = scene.find("outputSummary");
    EXPECT_EQ(summary->property("lineCount").toInt(), 1) << "the summary stays on one line";
    EXPECT_TRUE(summary->property("truncated").toBool());
    EXPECT_FALSE(scene.find("introduction")->property("truncated").toBool()) << "the introduction wraps";

    // Goes to the guide first, so that ending on the dial is the close button's doing.
    scene.state.showSetupGuide();
    scene.click(scene.find("closeButton"));
    EXPECT_EQ(scene.state.screen(), GlassDialViewState::Screen::dial);
}

TEST(SetupGuideView, OnWaylandTheKeyboardStepNamesTheCommands) {
    for (const bool wayland : {true, false}) {
        // Set before the scene is built, so the view finds the session type from the start.
        qputenv("XDG_SESSION_TYPE", wayland ? "wayland" : "x11");
        SetupGuideScene scene(dial(true, false), guide("Needed for the volume keys", "Active", "Try Software Mode"),
                              "No volume key events captured yet");
        ASSERT_NE(scene.root, nullptr);
        EXPECT_EQ(scene.find("shortcutCommandsHint")->isVisible(), wayland);
        if (wayland) {
            EXPECT_FALSE(scene.find("shortcutCommandsHint")->property("truncated").toBool());
            EXPECT_LE(scene.find("shortcutCommandsHint")->property("lineCount").toInt(), 3);
        }
    }
    // Later tests in the same process must not inherit the forced session type.
    qunsetenv("XDG_SESSION_TYPE");
}

}  // namespace
}  // namespace kelvane
