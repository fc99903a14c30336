/*
 * Wraps one dial snapshot so that QML can read it through properties but cannot change it. The
 * wrapper owns its copy, and each getter reads straight from that copy, converting strings and
 * wrapping the equalizer parts when called. There are no setters or change signals: a new state
 * arrives as a whole new value, and the object holding the value announces the replacement. C++
 * code gets the plain struct back through snapshot().
 */
#pragma once

#include "app/EQProfileValue.h"
#include "app/SoundLevelSnapshotValue.h"
#include "core/GlassDialSnapshot.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// The dial snapshot as the views see it: read-only. `modeKind` is the kind's
// name ("software", "hardware", "system", "disabled", "unavailable");
// `primaryDiagnostic` is empty when there is none.
class GlassDialSnapshotValue {
    // A gadget has no signals, which is why every property is CONSTANT: a given value's readings
    // stay fixed, and views see changes only by reading the owner's property again.
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString statusTitle READ statusTitle CONSTANT)
    Q_PROPERTY(QString statusSymbolName READ statusSymbolName CONSTANT)
    Q_PROPERTY(QString outputName READ outputName CONSTANT)
    Q_PROPERTY(QString modeLabel READ modeLabel CONSTANT)
    Q_PROPERTY(QString modeKind READ modeKind CONSTANT)
    Q_PROPERTY(qint64 levelPercent READ levelPercent CONSTANT)
    Q_PROPERTY(bool isMuted READ isMuted CONSTANT)
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)
    Q_PROPERTY(bool isControllable READ isControllable CONSTANT)
    Q_PROPERTY(bool ddcAvailable READ ddcAvailable CONSTANT)
    Q_PROPERTY(bool showsDDCBanner READ showsDDCBanner CONSTANT)
    Q_PROPERTY(QString ddcBannerText READ ddcBannerText CONSTANT)
    Q_PROPERTY(bool hasPrimaryDiagnostic READ hasPrimaryDiagnostic CONSTANT)
    Q_PROPERTY(QString primaryDiagnostic READ primaryDiagnostic CONSTANT)
    Q_PROPERTY(bool eqEnabled READ eqEnabled CONSTANT)
    Q_PROPERTY(bool eqAvailable READ eqAvailable CONSTANT)
    Q_PROPERTY(bool eqCanSwitchToSoftware READ eqCanSwitchToSoftware CONSTANT)
    Q_PROPERTY(QString eqPresetName READ eqPresetName CONSTANT)
    Q_PROPERTY(QString eqChipSubtitle READ eqChipSubtitle CONSTANT)
    Q_PROPERTY(QString eqUnavailableReason READ eqUnavailableReason CONSTANT)
    Q_PROPERTY(kelvane::EQProfileValue eqProfile READ eqProfile CONSTANT)
    Q_PROPERTY(kelvane::SoundLevelSnapshotValue eqLevels READ eqLevels CONSTANT)
    Q_PROPERTY(bool eqBoostHintVisible READ eqBoostHintVisible CONSTANT)

public:
    // Holds a default-constructed snapshot, not a null state, so the getters work on it too.
    GlassDialSnapshotValue() = default;
    // Takes the snapshot by value and moves it in, so a caller that passes a temporary or a moved
    // copy avoids a second copy.
    explicit GlassDialSnapshotValue(GlassDialSnapshot snapshot) : snapshot_(std::move(snapshot)) {}

    [[nodiscard]] QString statusTitle() const { return text(snapshot_.statusTitle); }
    [[nodiscard]] QString statusSymbolName() const { return text(snapshot_.statusSymbolName); }
    [[nodiscard]] QString outputName() const { return text(snapshot_.outputName); }
    [[nodiscard]] QString modeLabel() const { return text(snapshot_.modeLabel); }
    [[nodiscard]] QString modeKind() const;
    [[nodiscard]] qint64 levelPercent() const { return snapshot_.levelPercent; }
    [[nodiscard]] bool isMuted() const { return snapshot_.isMuted; }
    [[nodiscard]] bool isEnabled() const { return snapshot_.isEnabled; }
    [[nodiscard]] bool isControllable() const { return snapshot_.isControllable; }
    [[nodiscard]] bool ddcAvailable() const { return snapshot_.ddcAvailable; }
    [[nodiscard]] bool showsDDCBanner() const { return snapshot_.showsDDCBanner; }
    [[nodiscard]] QString ddcBannerText() const { return text(snapshot_.ddcBannerText); }
    [[nodiscard]] bool hasPrimaryDiagnostic() const { return snapshot_.primaryDiagnostic.has_value(); }
    // A diagnostic that is present but blank also gives an empty string here; hasPrimaryDiagnostic
    // tells the two cases apart.
    [[nodiscard]] QString primaryDiagnostic() const { return text(snapshot_.primaryDiagnostic.value_or("")); }
    [[nodiscard]] bool eqEnabled() const { return snapshot_.eqEnabled; }
    [[nodiscard]] bool eqAvailable() const { return snapshot_.eqAvailable; }
    [[nodiscard]] bool eqCanSwitchToSoftware() const { return snapshot_.eqCanSwitchToSoftware; }
    [[nodiscard]] QString eqPresetName() const { return text(snapshot_.eqPresetName); }
    [[nodiscard]] QString eqChipSubtitle() const { return text(snapshot_.eqChipSubtitle); }
    [[nodiscard]] QString eqUnavailableReason() const { return text(snapshot_.eqUnavailableReason); }
    [[nodiscard]] EQProfileValue eqProfile() const { return EQProfileValue(snapshot_.eqProfile); }
    // The readings are part of the snapshot, so replacing them means building a new value around a
    // changed copy.
    [[nodiscard]] SoundLevelSnapshotValue eqLevels() const { return SoundLevelSnapshotValue(snapshot_.eqLevels); }
    [[nodiscard]] bool eqBoostHintVisible() const { return snapshot_.eqBoostHintVisible; }

    // The reference points into this object and ends with it or with the next assignment to it;
    // copy the struct to keep it.
    [[nodiscard]] const GlassDialSnapshot& snapshot() const { return snapshot_; }
    // Compares the whole snapshot, meter readings included, so two values that differ only in
    // their levels are unequal.
    bool operator==(const GlassDialSnapshotValue&) const = default;

private:
    static QString text(const std::string& value);

    GlassDialSnapshot snapshot_;
};

}  // namespace kelvane
