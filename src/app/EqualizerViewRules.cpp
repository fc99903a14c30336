/*
 * Gives QML one place to ask for the equalizer screen's numbers, texts and colours. A call
 * converts its arguments to plain C++ types, builds a short-lived geometry, snapshot or style
 * object where the rule needs one, and converts the result back to a Qt type. The class keeps
 * nothing between calls, so a new gain is only returned and the caller has to store it.
 */
#include "app/EqualizerViewRules.h"

#include "app/EQClipPillStyle.h"
#include "app/EQDecibelText.h"
#include "app/EQMeterSegments.h"
#include "app/EQSliderMapping.h"
#include "app/EqualizerTexts.h"
#include "app/KelvanePanelGeometry.h"
#include "core/EQPresetName.h"

#include <QQmlEngine>

namespace kelvane {

namespace {

// Both overloads decode UTF-8. A bare string literal would fit either one equally and not compile,
// so pass a std::string or a std::string_view.
QString qString(const std::string& text) { return QString::fromStdString(text); }

// The size is passed along because a string_view need not end in a null character.
QString qString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The engine becomes the QObject parent, so it deletes this object when it is itself destroyed.
EqualizerViewRules* EqualizerViewRules::create(QQmlEngine* engine, QJSEngine*) {
    return new EqualizerViewRules(engine);
}

QString EqualizerViewRules::detailDBString(double x) { return qString(eqDetailDBString(x)); }

QString EqualizerViewRules::bandDBString(double x, bool includeUnit) {
    return qString(eqBandDBString(x, includeUnit));
}

// An exact comparison: a gain of 0.04 is not dim, whatever text the formatter gives for it.
bool EqualizerViewRules::bandGainIsDim(double gainDB) { return gainDB == 0.0; }

double EqualizerViewRules::panelHeight(bool eqAvailable, bool boostHintVisible) {
    return KelvanePanelGeometry::equalizerContentHeight(eqAvailable, boostHintVisible);
}

bool EqualizerViewRules::switchIsOn(bool profileEnabled, bool eqAvailable) { return profileEnabled && eqAvailable; }

// Goes through switchIsOn, so an enabled profile still reads "off" while the equalizer is
// unavailable.
QString EqualizerViewRules::switchLabel(bool profileEnabled, bool eqAvailable) {
    return qString(equalizerText(switchIsOn(profileEnabled, eqAvailable) ? "on" : "off"));
}

double EqualizerViewRules::sectionOpacity(bool profileEnabled) { return profileEnabled ? 1.0 : 0.5; }

double EqualizerViewRules::fillOpacity(bool profileEnabled) { return profileEnabled ? 1.0 : 0.4; }

// Only zeroY is read from the geometry; 0.0 merely fills the value argument, which this caller
// does not have.
double EqualizerViewRules::trackZeroY(double lower, double upper, double height) {
    return EQTrackGeometry(0.0, {lower, upper}, height).zeroY;
}

double EqualizerViewRules::trackValueY(double value, double lower, double upper, double height) {
    return EQTrackGeometry(value, {lower, upper}, height).valueY;
}

// The extent comes before the range here, while trackZeroY and trackValueY take the range first.
// All of them are doubles, so swapped arguments would compile without a warning.
double EqualizerViewRules::bandGainForDrag(double y, double height, double lower, double upper) {
    return eqBandGainForDrag(y, height, {lower, upper});
}

double EqualizerViewRules::bandIncremented(double gainDB) { return eqBandIncremented(gainDB); }

double EqualizerViewRules::bandDecremented(double gainDB) { return eqBandDecremented(gainDB); }

QString EqualizerViewRules::bandAccessibleLabel(const QString& label, const QString& hzLabel) {
    return qString(eqBandAccessibleLabel(label.toStdString(), hzLabel.toStdString()));
}

double EqualizerViewRules::preampZeroX(double lower, double upper, double width) {
    return EQPreampGeometry(0.0, {lower, upper}, width).zeroX;
}

double EqualizerViewRules::preampValueX(double value, double lower, double upper, double width) {
    return EQPreampGeometry(value, {lower, upper}, width).valueX;
}

double EqualizerViewRules::preampForDrag(double x, double width, double lower, double upper) {
    return eqPreampForDrag(x, width, {lower, upper});
}

QString EqualizerViewRules::preampAccessibleValue(double value) { return qString(eqPreampAccessibleValue(value)); }

double EqualizerViewRules::preampIncremented(double preampDB) { return eqPreampIncremented(preampDB); }

double EqualizerViewRules::preampDecremented(double preampDB) { return eqPreampDecremented(preampDB); }

QStringList EqualizerViewRules::presetNames() {
    QStringList names;
    for (const EQPresetName preset : allEQPresetNames()) {
        names.append(qString(rawValue(preset)));
    }
    return names;
}

// Takes the raw names that presetNames hands out. A name that does not parse gives a null QString,
// so the button would have no caption.
QString EqualizerViewRules::presetDisplayName(const QString& rawName) {
    const auto preset = parseEQPresetName(rawName.toStdString());
    return preset ? qString(displayName(*preset)) : QString();
}

// Lead, reason and tail are escaped one by one before the tags are added, so a reason "A<B"
// becomes "A&lt;B" and cannot open a tag. HexArgb keeps the colour's alpha. No space is inserted
// between the pieces, so the lead and tail texts must bring their own.
QString EqualizerViewRules::unavailableExplanation(const QString& reason, const QColor& emphasis) {
    return qString(equalizerText("unavailableLead")).toHtmlEscaped() + QStringLiteral("<b><font color=\"") +
           emphasis.name(QColor::HexArgb) + QStringLiteral("\">") + reason.toHtmlEscaped() +
           QStringLiteral("</font></b>") + qString(equalizerText("unavailableTail")).toHtmlEscaped();
}

// Only the two peaks carry information; the snapshot's other levels are zero and its clipping flag
// is false.
int EqualizerViewRules::meterPercent(double peakL, double peakR) {
    return eqMeterPercent(SoundLevelSnapshot(0.0, 0.0, peakL, peakR, false));
}

QString EqualizerViewRules::meterAccessibleValue(double peakL, double peakR, bool clipping) {
    return qString(eqMeterAccessibleValue(SoundLevelSnapshot(0.0, 0.0, peakL, peakR, clipping)));
}

QColor EqualizerViewRules::clipDotColor(bool clipping) { return EQClipPillStyle(clipping).dot; }

QColor EqualizerViewRules::clipGlowColor(bool clipping) { return EQClipPillStyle(clipping).glow; }

QColor EqualizerViewRules::clipForeground(bool clipping) { return EQClipPillStyle(clipping).foreground; }

QColor EqualizerViewRules::clipFill(bool clipping) { return EQClipPillStyle(clipping).fill; }

QString EqualizerViewRules::text(const QString& key) { return qString(equalizerText(key.toStdString())); }

}  // namespace kelvane
