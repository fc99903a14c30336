#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace kelvane {

// The equalizer screen's and its controls' rules, for QML (singleton "EQRules"
// in module Kelvane 1.0). Each call forwards to the plain C++ rule it names, so
// the views bind to results and never compute a number or a text themselves.
class EqualizerViewRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(EQRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    static EqualizerViewRules* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Decibel texts.
    Q_INVOKABLE static QString detailDBString(double x);
    Q_INVOKABLE static QString bandDBString(double x, bool includeUnit);
    // The band's gain text is dim at exactly 0 dB.
    Q_INVOKABLE static bool bandGainIsDim(double gainDB);

    // Card.
    Q_INVOKABLE static double panelHeight(bool eqAvailable, bool boostHintVisible);
    Q_INVOKABLE static bool switchIsOn(bool profileEnabled, bool eqAvailable);
    Q_INVOKABLE static QString switchLabel(bool profileEnabled, bool eqAvailable);
    // Preamp section and bands card while the profile is off.
    Q_INVOKABLE static double sectionOpacity(bool profileEnabled);
    // A band's fill while the profile is off.
    Q_INVOKABLE static double fillOpacity(bool profileEnabled);

    // Band track and drag.
    Q_INVOKABLE static double trackZeroY(double lower, double upper, double height);
    Q_INVOKABLE static double trackValueY(double value, double lower, double upper, double height);
    Q_INVOKABLE static double bandGainForDrag(double y, double height, double lower, double upper);
    Q_INVOKABLE static double bandIncremented(double gainDB);
    Q_INVOKABLE static double bandDecremented(double gainDB);
    Q_INVOKABLE static QString bandAccessibleLabel(const QString& label, const QString& hzLabel);

    // Preamp slider and drag.
    Q_INVOKABLE static double preampZeroX(double lower, double upper, double width);
    Q_INVOKABLE static double preampValueX(double value, double lower, double upper, double width);
    Q_INVOKABLE static double preampForDrag(double x, double width, double lower, double upper);
    Q_INVOKABLE static QString preampAccessibleValue(double value);
    Q_INVOKABLE static double preampIncremented(double preampDB);
    Q_INVOKABLE static double preampDecremented(double preampDB);

    // Presets in display order, by raw name ("flat"), and the name each button shows.
    Q_INVOKABLE static QStringList presetNames();
    Q_INVOKABLE static QString presetDisplayName(const QString& rawName);

    // "Kelvane is in <b>reason</b>. EQ requires ..." as styled text, the reason escaped and
    // drawn bold in `emphasis`.
    Q_INVOKABLE static QString unavailableExplanation(const QString& reason, const QColor& emphasis);

    // Meter.
    Q_INVOKABLE static int meterPercent(double peakL, double peakR);
    Q_INVOKABLE static QString meterAccessibleValue(double peakL, double peakR, bool clipping);

    // Clip pill.
    Q_INVOKABLE static QColor clipDotColor(bool clipping);
    Q_INVOKABLE static QColor clipGlowColor(bool clipping);
    Q_INVOKABLE static QColor clipForeground(bool clipping);
    Q_INVOKABLE static QColor clipFill(bool clipping);

    // Every fixed text of the screen, by its key ("title", "preamp", ...); unknown keys give "".
    Q_INVOKABLE static QString text(const QString& key);
};

}  // namespace kelvane
