/*
 * Scans the QML sources as text to keep their colours tied to the palette. One helper loads the
 * view files and another lists the colours spelled out in a piece of source; the latter is tested
 * on small samples before it is applied to the real views. The last test goes the other way and
 * looks up each token name used by a view as a property of the palette.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QVariant>

#include "app/GlassTokenPalette.h"

namespace kelvane::testing {
namespace {

// Every colour of the views comes from the palette: a colour written in a view
// drifts from the tokens the painted items use.

struct ViewSource {
    std::string name;
    QString text;
};

std::vector<ViewSource> viewSources() {
    const auto views = std::filesystem::path(__FILE__).parent_path() / "../../../src/app/qml";
    std::vector<ViewSource> sources;
    for (const auto& file : std::filesystem::directory_iterator(views)) {
        // Other entries of the folder are skipped. A view that cannot be read fails the calling
        // test, but the remaining views are still collected.
        if (file.path().extension() != ".qml") continue;
        QFile source(QString::fromStdString(file.path().string()));
        if (!source.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.path();
            continue;
        }
        sources.push_back({file.path().filename().string(), QString::fromUtf8(source.readAll())});
    }
    return sources;
}

// The colours a view spells itself: Qt's colour functions, and strings that
// name a colour ("white", "#80ff0000").
QStringList colourLiterals(const QString& source) {
    // Matches up to the opening bracket, so Qt.rgba(0, 0, 0, 0.05) is reported as "Qt.rgba(".
    static const QRegularExpression call(QStringLiteral(R"re(\bQt\.(rgba?|hsla|hsva|lighter|darker|tint)\s*\()re"));
    static const QRegularExpression string(QStringLiteral(R"re("([^"\\\n]*)")re"));
    QStringList found;
    for (auto match = call.globalMatch(source); match.hasNext();) found << match.next().captured(0);
    for (auto match = string.globalMatch(source); match.hasNext();) {
        const QString text = match.next().captured(1);
        // Qt decides what a colour name is: "white" and "transparent" are listed, "presetRow" is
        // not.
        if (QColor::isValidColorName(text)) found << text;
    }
    return found;
}

TEST(ViewColours, ALiteralColourIsFoundInEachOfItsForms) {
    struct Case {
        const char* source;
        int literals;
    };
    const Case cases[] = {
        {R"(color: "white")", 1},
        {R"(color: "transparent")", 1},
        {R"(color: "#80ff0000")", 1},
        {R"(color: Qt.rgba(0, 0, 0, 0.05))", 1},
        {R"(color: Qt.rgb(1, 1, 1))", 1},
        {R"(color: Qt.darker(GlassTokens.accentBlue, 1.2))", 1},
        {R"(color: on ? "white" : Qt.rgba(0, 0, 0, 0.06))", 2},
        {R"(color: GlassTokens.white)", 0},
        {R"(name: "speaker.wave.2.fill")", 0},
        {R"(objectName: "presetRow")", 0},
    };
    // The row with both a quoted name and a function call expects 2, which shows that the two
    // searches add up.
    for (const auto& c : cases) {
        EXPECT_EQ(colourLiterals(QString::fromUtf8(c.source)).size(), c.literals) << c.source;
    }
}

TEST(ViewColours, NoViewSpellsAColourOfItsOwn) {
    const auto sources = viewSources();
    // With no views loaded, the loop below would pass without having checked anything.
    ASSERT_FALSE(sources.empty());
    for (const auto& view : sources) {
        EXPECT_TRUE(colourLiterals(view.text).isEmpty())
            << view.name << ": " << colourLiterals(view.text).join(QStringLiteral(", ")).toStdString();
    }
}

// A mistyped token would be undefined in a binding and draw nothing.
TEST(ViewColours, EveryTokenTheViewsUseIsAColourOfThePalette) {
    static const QRegularExpression use(QStringLiteral(R"re(\bGlassTokens\.([A-Za-z]+))re"));
    const GlassTokenPalette palette;
    bool anyUse = false;
    for (const auto& view : viewSources()) {
        for (auto match = use.globalMatch(view.text); match.hasNext();) {
            const QString name = match.next().captured(1);
            // An unknown name gives an invalid QVariant, whose type is not QColor, so a misspelt
            // token fails the same check as a property of another type.
            const QVariant value = palette.property(name.toUtf8().constData());
            EXPECT_EQ(value.metaType(), QMetaType::fromType<QColor>()) << name.toStdString() << " in " << view.name;
            anyUse = true;
        }
    }
    // Fails when the pattern no longer matches how the views write their tokens.
    EXPECT_TRUE(anyUse);
}

}  // namespace
}  // namespace kelvane::testing
