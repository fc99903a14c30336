/*
 * Loads single equalizer components into small QML scenes and checks their colours, geometry,
 * pointer handling and accessibility. The band and preamp scenes append each value their component
 * emits to a root property, which sent() reads back, so a test sees the exact sequence of changes.
 * Tests set properties on the scene's root and settle the scene before they read the resulting
 * geometry or colours. Expected colours pass through the same 8-bit conversion as the actual ones,
 * which lets them be compared as strings.
 */
#include "QmlScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColor>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using test::QmlScene;

QString withImports(const QString& body) {
    return "import QtQuick\nimport QtQuick.Layouts\nimport Kelvane 1.0\n" + body;
}

// QML stores colours in 8 bits a channel.
QString argb(const QColor& colour) { return colour.name(QColor::HexArgb); }

// A missing item yields a readable text instead of a null dereference, so the comparison fails
// with a message that tells why.
QString argbOf(QQuickItem* item) {
    return item == nullptr ? QString("no item") : argb(item->property("color").value<QColor>());
}

// The colours a meter row paints its segments in, left to right.
std::vector<QString> segmentColours(QQuickItem* row) {
    std::vector<QString> colours;
    auto* bar = row->findChild<QQuickItem*>("bar");
    // The empty list makes the caller's size assertion fail before any segment is indexed.
    if (bar == nullptr) {
        return colours;
    }
    for (int i = 0; i < bar->property("segmentCount").toInt(); ++i) {
        QColor colour;
        // segmentColor is a method of the QML item, so it is called by name through the
        // meta-object system, and the result comes back through the return argument.
        QMetaObject::invokeMethod(bar, "segmentColor", Q_RETURN_ARG(QColor, colour), Q_ARG(int, i));
        colours.push_back(argb(colour));
    }
    return colours;
}

QRectF segmentRect(QQuickItem* bar, int index) {
    QRectF rect;
    QMetaObject::invokeMethod(bar, "segmentRect", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, index));
    return rect;
}

QAccessibleInterface* accessible(QQuickItem* item) {
    return item == nullptr ? nullptr : QAccessible::queryAccessibleInterface(item);
}

QList<double> sent(const QmlScene& scene) {
    QList<double> values;
    for (const QVariant& value : scene.root()->property("sent").toList()) {
        values.append(value.toDouble());
    }
    return values;
}

// Both rows have the same level but different peaks: one peak lies above the lit part and the
// other inside it.
const QString meterScene = withImports(R"(
ColumnLayout {
    spacing: 4
    EQMeterRow { objectName: "L"; Layout.fillWidth: true; letter: "L"; level: 0.5; peak: 0.75; segmentCount: 24 }
    EQMeterRow { objectName: "R"; Layout.fillWidth: true; letter: "R"; level: 0.5; peak: 0.2; segmentCount: 24 }
}
)");

TEST(EQMeterRowView, ExampleLightsHalfAndMarksEachPeak) {
    QmlScene scene(meterScene, {}, {308, 20});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    const QString green = argb(QColor::fromRgbF(0.42f, 0.78f, 0.62f));
    const QString marker = argb(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.55f));
    const QString unlit = argb(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.06f));
    struct Case {
        const char* row;
        int peakSegment;
    };
    // A peak marks the segment it falls in. In L, 0.75 is exactly 18/24, the right edge of index
    // 17; in R, 0.2 lies between 4/24 and 5/24, which is index 4.
    for (const Case c : {Case{"L", 17}, Case{"R", 4}}) {
        SCOPED_TRACE(c.row);
        const auto colours = segmentColours(scene.find(c.row));
        ASSERT_EQ(colours.size(), 24U);
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(i);
            // The marker is tested first because it replaces whatever the segment would show. In
            // R, index 4 is among the lit segments 0 to 11 (0.5 of 24) and must still be the
            // marker colour.
            const QString expected = i == c.peakSegment ? marker : (i < 12 ? green : unlit);
            EXPECT_EQ(colours[static_cast<std::size_t>(i)], expected);
        }
    }
    // Equal shares of the bar, 1.5 apart, the last one ending at the bar's end.
    auto* bar = scene.find("L")->findChild<QQuickItem*>("bar");
    ASSERT_NE(bar, nullptr);
    const QRectF first = segmentRect(bar, 0);
    const QRectF last = segmentRect(bar, 23);
    EXPECT_NEAR(first.width(), last.width(), 1e-9);
    EXPECT_GT(first.width(), 5.0);
    EXPECT_NEAR(segmentRect(bar, 1).left() - first.right(), 1.5, 1e-9);
    EXPECT_NEAR(last.right(), bar->width(), 1e-9);
    // Valid indices end at 23; one past them gives a null rectangle rather than a segment outside
    // the bar.
    EXPECT_TRUE(segmentRect(bar, 24).isNull());
    EXPECT_EQ(test::compareWithReference(scene.render(), "meter_example").toStdString(), "");
}

// The handler only records and never writes back to gain, so the band stays at the gain the test
// sets, however many changes are emitted.
const QString bandScene = withImports(R"(
EQBandColumn {
    property var sent: []
    band: ({ id: 3, label: "MID", hzLabel: "1k", gainDB: gain })
    property real gain: 3
    profileEnabled: true
    focused: false
    onChange: gainDB => sent = sent.concat([gainDB])
}
)");

TEST(EQBandColumnView, DragsSendTheSnappedGainOnEveryMove) {
    QmlScene scene(bandScene, {}, {50, 190});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    QQuickItem* track = scene.find("track");
    ASSERT_NE(track, nullptr);
    // The pointer positions below are worked out for this height. 24 dB spread over 122 points
    // makes the gain 12 - 24 * y / 122, so y = 61 gives 0, y = 30.5 gives 6, and y = 60 gives
    // about 0.2, which is sent as 0.
    ASSERT_EQ(track->height(), 122.0);
    scene.press(track, {11, 61});      // the middle: 0
    scene.moveTo(track, {11, 60});     // one point up: still 0, sent again
    scene.moveTo(track, {11, -50});    // above the track: the upper bound
    scene.moveTo(track, {30, 400});    // below and beside: the lower bound
    scene.moveTo(track, {11, 30.5});   // a quarter down: +6
    scene.release(track, {11, 30.5});  // nothing extra at the end
    EXPECT_EQ(sent(scene), QList<double>({0.0, 0.0, 12.0, -12.0, 6.0}));
}

TEST(EQBandColumnView, OneAccessibleSliderNamedAfterTheBand) {
    QmlScene scene(bandScene, {}, {50, 190});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    QAccessibleInterface* column = accessible(scene.root());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->role(), QAccessible::Slider);
    EXPECT_EQ(column->text(QAccessible::Name), "EQ band MID at 1k");
    ASSERT_NE(column->valueInterface(), nullptr);
    EXPECT_EQ(column->valueInterface()->currentValue().toDouble(), 3.0);
    EXPECT_EQ(column->valueInterface()->minimumValue().toDouble(), -12.0);
    EXPECT_EQ(column->valueInterface()->maximumValue().toDouble(), 12.0);
    EXPECT_EQ(column->text(QAccessible::Description), "+3 decibels");
    EXPECT_EQ(column->childCount(), 0) << "the gain, track and captions are hidden";

    struct Case {
        double gain;
        QString action;
        double sent;
    };
    // One action moves the gain by 0.5 dB. At a bound the result is held there but still sent:
    // increasing from 12 emits 12 again.
    const std::vector<Case> cases{
        {3.0, QAccessibleActionInterface::increaseAction(), 3.5},
        {3.0, QAccessibleActionInterface::decreaseAction(), 2.5},
        {12.0, QAccessibleActionInterface::increaseAction(), 12.0},
        {-12.0, QAccessibleActionInterface::decreaseAction(), -12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        scene.root()->setProperty("gain", c.gain);
        // All cases share one scene, so the record is emptied to leave only this case's value in
        // it.
        scene.root()->setProperty("sent", QVariantList());
        ASSERT_NE(column->actionInterface(), nullptr);
        column->actionInterface()->doAction(c.action);
        EXPECT_EQ(sent(scene), QList<double>({c.sent}));
    }
    scene.root()->setProperty("gain", 0.0);
    EXPECT_EQ(column->text(QAccessible::Description), "0 decibels");
    // Setting the value through the accessibility interface must not move the slider by itself.
    // The gain property still says 0, so that is what is read back.
    column->valueInterface()->setCurrentValue(5.0);
    EXPECT_EQ(column->valueInterface()->currentValue().toDouble(), 0.0) << "the value follows the band only";
}

TEST(EQBandColumnView, FlatBandDrawsNoFillAndADimGain) {
    QmlScene scene(bandScene, {}, {50, 190});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    scene.root()->setProperty("gain", 0.0);
    // The new gain has to reach the items before their visibility, text and colours are read.
    scene.settle();
    EXPECT_FALSE(scene.find("fill")->isVisible());
    EXPECT_EQ(scene.find("gain")->property("text").toString(), "0");
    EXPECT_EQ(argbOf(scene.find("gain")), argb(QColor::fromRgbF(0, 0, 0, 0.38f)));
    EXPECT_EQ(argbOf(scene.find("knobDot")), argb(QColor::fromRgbF(0, 0, 0, 0.2f)));

    scene.root()->setProperty("gain", 12.0);
    scene.settle();
    QQuickItem* fill = scene.find("fill");
    EXPECT_TRUE(fill->isVisible());
    EXPECT_DOUBLE_EQ(fill->y(), 0.0);
    // The fill spans from the middle of the track to the knob. At +12 that is the whole upper
    // half: from y = 0 down 61 of the 122 points.
    EXPECT_DOUBLE_EQ(fill->height(), 61.0);
    QQuickItem* knob = scene.find("knob");
    EXPECT_DOUBLE_EQ(knob->y() + knob->height() / 2, 0.0) << "the knob's centre sits on the top";
    EXPECT_EQ(scene.find("gain")->property("text").toString(), "+12");
}

// As the handler doesn't update sliderValue, it stays at -2 during drags and accessibility
// actions.
const QString preampScene = withImports(R"(
EQPreampSlider {
    property var sent: []
    sliderValue: -2
    onChange: preampDB => sent = sent.concat([preampDB])
}
)");

TEST(EQPreampSliderView, DragsMapAcrossTheWholeWidth) {
    QmlScene scene(preampScene, {}, {300, 16});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    QQuickItem* slider = scene.root();
    // The range of -12 to 6 dB lies over 300 points, so the value is -12 + 18 * x / 300: x = 200
    // gives 0 and x = 150 gives -3. Positions left of 0 or right of 300 are held at the bounds,
    // and y plays no part, even at 30 in a slider 16 high.
    scene.press(slider, {0, 8});
    scene.moveTo(slider, {200, 8});
    scene.moveTo(slider, {-20, 30});
    scene.moveTo(slider, {310, 8});
    scene.moveTo(slider, {150, 8});
    scene.release(slider, {150, 8});
    EXPECT_EQ(sent(scene), QList<double>({-12.0, 0.0, -12.0, 6.0, -3.0}));

    QAccessibleInterface* element = accessible(slider);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "EQ preamp");
    EXPECT_EQ(element->text(QAccessible::Description), "-2.000000 decibels");
    ASSERT_NE(element->actionInterface(), nullptr);
    scene.root()->setProperty("sent", QVariantList());
    // Both actions start from the unchanged -2, which is why the results are -1.5 and -2.5 instead
    // of a step up and back to -2.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    element->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(sent(scene), QList<double>({-1.5, -2.5}));
}

TEST(EQPreampSliderView, ZeroMarkAtTwoThirdsAndTheFillToTheKnob) {
    QmlScene scene(preampScene, {}, {300, 16});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    scene.root()->setProperty("sliderValue", -12.0);
    scene.settle();
    QQuickItem* mark = scene.find("zeroMark");
    QQuickItem* fill = scene.find("fill");
    QQuickItem* knob = scene.find("knob");
    // Zero lies 12 dB into a range of 18 dB, so the mark is centred at two thirds of 300.
    EXPECT_DOUBLE_EQ(mark->x() + mark->width() / 2, 200.0);
    EXPECT_DOUBLE_EQ(mark->y(), 7.0) << "it hangs below the rail";
    EXPECT_DOUBLE_EQ(fill->x(), 0.0);
    // The fill joins the zero mark and the knob on whichever side the knob is: from 0 to 200 at
    // -12 dB, and from 200 to 300 at 6 dB.
    EXPECT_DOUBLE_EQ(fill->width(), 200.0);
    EXPECT_DOUBLE_EQ(knob->x() + knob->width() / 2, 0.0);
    scene.root()->setProperty("sliderValue", 6.0);
    scene.settle();
    EXPECT_DOUBLE_EQ(knob->x() + knob->width() / 2, 300.0);
    EXPECT_DOUBLE_EQ(fill->x(), 200.0);
    EXPECT_DOUBLE_EQ(fill->width(), 100.0);
}

TEST(EQClipPillView, RedWhileClipping) {
    QmlScene scene(withImports("EQClipPill { clipping: true }"), {}, {60, 14});
    ASSERT_NE(scene.root(), nullptr) << scene.errors().toStdString();
    // The item's colour and this one are both turned into 8-bit channels before they are compared,
    // so the rounding of the float components doesn't matter.
    const QString danger = argb(QColor::fromRgbF(0.843f, 0.22f, 0.176f));
    scene.settle();
    EXPECT_EQ(scene.find("clipText")->property("text").toString(), "CLIP");
    EXPECT_EQ(argbOf(scene.find("dot")), danger);
    EXPECT_EQ(argbOf(scene.find("clipText")), danger);
}

}  // namespace
}  // namespace kelvane
