#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/GlassDialSnapshotValue.h"

class QQmlEngine;
class QJSEngine;

namespace kelvane {

// The dial screen's and the chrome's rules for the views (QML singleton
// `GlassRules`): thin calls of the plain C++ rules, so no number or text
// is decided in QML.
class GlassViewRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GlassRules)
    QML_SINGLETON

public:
    explicit GlassViewRules(QObject* parent = nullptr);
    static GlassViewRules* create(QQmlEngine*, QJSEngine*);

    // Chips.
    Q_INVOKABLE QVariantMap muteChip(const kelvane::GlassDialSnapshotValue& snapshot) const;
    Q_INVOKABLE QVariantMap equalizerChip(const kelvane::GlassDialSnapshotValue& snapshot) const;
    Q_INVOKABLE QVariantMap refreshChip() const;
    Q_INVOKABLE QColor chipIconColor(bool active, bool dangerIcon, bool disabled) const;
    Q_INVOKABLE QColor chipLabelColor(bool active, bool disabled, bool dimmed) const;
    Q_INVOKABLE QColor chipSubtitleColor(bool active) const;
    Q_INVOKABLE QColor chipBackground(bool active, bool hovering, bool disabled) const;
    Q_INVOKABLE double chipOpacity(bool disabled, bool dimmed) const;
    Q_INVOKABLE double chipSpacing(bool hasSubtitle) const;

    // The dial.
    Q_INVOKABLE bool usesHardwareColours(const kelvane::GlassDialSnapshotValue& snapshot) const;
    Q_INVOKABLE QString readoutValue(qint64 volume, bool muted) const;
    Q_INVOKABLE QString readoutCaption(bool enabled) const;
    Q_INVOKABLE QString accessibilityValue(qint64 volume) const;
    // The written percent, or -1 for none.
    Q_INVOKABLE qint64 accessibilityAdjustment(qint64 volume, bool increment, bool controllable) const;

    // The chrome. `screen` is GlassDialViewState::Screen as a number.
    Q_INVOKABLE QString screenName(int screen) const;
    Q_INVOKABLE double contentHeight(int screen, bool eqAvailable, bool boostHintVisible) const;
    Q_INVOKABLE double windowHeight(double contentHeight) const;
    Q_INVOKABLE QString equalizerTone(bool eqAvailable) const;
    Q_INVOKABLE QString outputLine(const QString& outputName, const QString& modeLabel) const;
    // A text of the message table by its key ("chipMore"); empty for an unknown key.
    Q_INVOKABLE QString text(const QString& key) const;
};

}  // namespace kelvane
