/*
 * Runs the Qt clipboard, alert, formatting and settings-page classes inside a real Qt application
 * and checks what can be seen from outside. An alert blocks its caller, so those tests reach the
 * message box through willRun and queue the answer on the event loop before the box starts to
 * wait. The settings-page tests replace PATH with a temporary directory of small scripts; each
 * script leaves files there that tell the test how it was started, and TearDown puts the old PATH
 * back.
 */
#include "fixtures/QtTestApplication.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtFormatting.h"
#include "platform/qt/QtSettingsPageOpener.h"
#include "platform/wayland/LayerWindowEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvane::platform {
namespace {

using kelvane::testing::processEventsUntil;

class QtDesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override { kelvane::testing::qtTestApplication(); }
};

TEST_F(QtDesktopServicesTest, ClipboardTextIsReplaced) {
    QtClipboard clipboard;
    clipboard.setPlainText("first");
    clipboard.setPlainText("Kelvane diagnostics\nline two");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Kelvane diagnostics\nline two"));
}

TEST_F(QtDesktopServicesTest, AlertAnswersByButtonPosition) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        std::int64_t expected;
    };
    // Finds the button by its title, so the case does not depend on the order in which
    // box.buttons() lists them.
    const auto click = [](const char* title) {
        return [title](QMessageBox& box) {
            for (auto* button : box.buttons())
                if (button->text() == QLatin1String(title)) button->click();
        };
    };
    // The result is 1000 plus the button's position in the request: Reset at 0 gives 1000, Cancel
    // at 1 gives 1001. Closing the box without a button gives the same 1001 as Cancel.
    const std::vector<Case> cases{
        {"first button", click("Reset"), 1000},
        {"second button", click("Cancel"), 1001},
        {"closed without a button", [](QMessageBox& box) { box.reject(); }, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtAlertPresenter alerts;
        AlertRequest shown;
        alerts.willRun = [&](QMessageBox& box) {
            shown = {box.text().toStdString(), box.informativeText().toStdString(), {}};
            for (auto* button : box.buttons()) shown.buttonTitles.push_back(button->text().toStdString());
            // The zero timer fires only once the box's own event loop runs, so the answer meets a
            // box that is already waiting. The answer is copied into the closure, and with the box
            // as context the timer dies with it.
            QTimer::singleShot(0, &box, [&box, answer = c.answer] { answer(box); });
        };
        const AlertRequest request{"Reset the equalizer?", "This returns every band to 0 dB.", {"Reset", "Cancel"}};
        EXPECT_EQ(alerts.runModal(request), c.expected);
        EXPECT_EQ(shown.messageText, request.messageText);
        EXPECT_EQ(shown.informativeText, request.informativeText);
        // Compared as sets because the listing order is not under test; the expected result
        // already covers the position.
        EXPECT_EQ(std::set<std::string>(shown.buttonTitles.begin(), shown.buttonTitles.end()),
                  (std::set<std::string>{"Reset", "Cancel"}));
    }
}

// A sound server's error text in an alert is text, not markup.
TEST_F(QtDesktopServicesTest, AlertShowsItsTextsAsPlainText) {
    QtAlertPresenter alerts;
    std::vector<std::pair<QString, Qt::TextFormat>> labels;
    alerts.willRun = [&](QMessageBox& box) {
        // Text and format are copied out here, since the labels belong to the box and must not be
        // touched after runModal returns.
        for (auto* label : box.findChildren<QLabel*>()) labels.emplace_back(label->text(), label->textFormat());
        QTimer::singleShot(0, &box, [&box] { box.reject(); });
    };
    alerts.runModal({"<b>x</b> failed", "<img src=\"file:///etc/hostname\"> said no", {"OK"}});
    int markup = 0;
    for (const auto& [text, format] : labels) {
        if (!text.contains(QLatin1Char('<'))) continue;
        ++markup;
        EXPECT_EQ(format, Qt::PlainText) << text.toStdString();
    }
    // Both the message and the informative text contain a '<'. Without this count the loop would
    // also pass if neither label had been found.
    EXPECT_EQ(markup, 2);
}

TEST_F(QtDesktopServicesTest, TimeInTheFixedPatternAndFreshUpperCaseUUIDs) {
    QtFormatting formatting;
    const QString time = QString::fromStdString(formatting.localTimeText("HH:mm:ss"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")).match(time).hasMatch())
        << time.toStdString();

    // The shape of a random UUID in upper case: the third group starts with the version digit 4,
    // the fourth with 8, 9, A or B.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    std::set<std::string> seen;
    for (int index = 0; index < 50; ++index) {
        const std::string text = formatting.freshUUIDText();
        EXPECT_TRUE(uuid.match(QString::fromStdString(text)).hasMatch()) << text;
        seen.insert(text);
    }
    // The set drops duplicates, so 50 entries mean that no two of the 50 texts were equal.
    EXPECT_EQ(seen.size(), 50U);
}

// Settings programs stood in for by scripts on a PATH of our own that write
// down the arguments they were started with.
class SettingsPageOpenerTest : public QtDesktopServicesTest {
protected:
    void SetUp() override {
        QtDesktopServicesTest::SetUp();
        savedPath_ = qgetenv("PATH");
        // PATH holds nothing but the temporary directory, so programs really installed on the
        // machine cannot be picked up.
        qputenv("PATH", bin.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", savedPath_); }

    void install(const QString& program) {
        QFile script(bin.path() + QLatin1Char('/') + program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The .env file is written first and the arguments go to a temporary name that is then
        // moved, so once .args exists both files are complete. mv needs its full path because PATH
        // no longer leads to it. The form ${NAME-unset} prints "unset" only if the variable is
        // missing, not if it is empty.
        script.write(
            "#!/bin/sh\necho \"${QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT-unset}\" > \"$0.env\"\n"
            "for a in \"$@\"; do echo \"$a\"; done > \"$0.args.tmp\"\n/bin/mv \"$0.args.tmp\" \"$0.args\"\n");
        // Closed before anything starts it: Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The arguments the program was started with, one a line; empty if it never ran.
    QString startedWith(const QString& program) {
        const QString file = bin.path() + QLatin1Char('/') + program + QStringLiteral(".args");
        // A timeout gives its own text, so an empty result means the program ran without
        // arguments.
        if (!processEventsUntil([&] { return QFile::exists(file); })) return QStringLiteral("(never started)");
        QFile args(file);
        args.open(QIODevice::ReadOnly);
        return QString::fromUtf8(args.readAll());
    }

    QTemporaryDir bin;

private:
    QByteArray savedPath_;
};

TEST_F(SettingsPageOpenerTest, StartsTheDesktopsProgramWithItsArguments) {
    install(QStringLiteral("gnome-control-center"));
    install(QStringLiteral("pavucontrol"));
    // The desktop is a colon-separated list, and GNOME is found although it is not the first
    // entry. The one argument "keyboard" comes back as one line.
    QtSettingsPageOpener opener(QStringLiteral("ubuntu:GNOME"));
    EXPECT_TRUE(opener.openSettingsPage("settings:keyboard-shortcuts"));
    EXPECT_EQ(startedWith(QStringLiteral("gnome-control-center")), QStringLiteral("keyboard\n"));
}

TEST_F(SettingsPageOpenerTest, FallsBackToAnInstalledProgramOfAnotherDesktop) {
    install(QStringLiteral("pavucontrol"));
    QtSettingsPageOpener opener(QStringLiteral("KDE"));
    EXPECT_TRUE(opener.openSettingsPage("settings:sound"));
    EXPECT_EQ(startedWith(QStringLiteral("pavucontrol")), QStringLiteral(""));
}

// The variable that lets our panel be a layer would take the shell role from a
// settings program's own bypassing windows.
TEST_F(SettingsPageOpenerTest, TheProgramStartsWithoutTheLayerWindowVariable) {
    // Set in the test's own process, from which a started program would normally inherit it.
    qputenv(layerWindowVariable, "1");
    install(QStringLiteral("pavucontrol"));
    QtSettingsPageOpener opener(QStringLiteral("KDE"));
    EXPECT_TRUE(opener.openSettingsPage("settings:sound"));
    EXPECT_EQ(startedWith(QStringLiteral("pavucontrol")), QStringLiteral(""));
    QFile environment(bin.path() + QStringLiteral("/pavucontrol.env"));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    EXPECT_EQ(environment.readAll(), QByteArray("unset\n"));
    qunsetenv(layerWindowVariable);
}

TEST_F(SettingsPageOpenerTest, NothingToStartSaysOneLine) {
    install(QStringLiteral("pavucontrol"));
    QtSettingsPageOpener opener(QStringLiteral("XFCE"));
    ::testing::internal::CaptureStderr();
    // pavucontrol is on the PATH but does not serve the keyboard page, so there is nothing to
    // start.
    EXPECT_FALSE(opener.openSettingsPage("settings:keyboard-shortcuts"));
    // The page name has to match as a whole: with more text behind it, even the sound page is
    // unknown.
    EXPECT_FALSE(opener.openSettingsPage("settings:sound; touch /tmp/kelvane-owned"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_FALSE(QFile::exists(bin.path() + QStringLiteral("/pavucontrol.args")));
}

}  // namespace
}  // namespace kelvane::platform
