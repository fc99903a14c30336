/*
 * Wraps one set of meter readings as a small copyable value that QML can read through properties.
 * A new reading means a new value, since nothing here changes the stored snapshot in place.
 */
#pragma once

#include "core/SoundLevelSnapshot.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// Meter readings as the views see them: read-only.
class SoundLevelSnapshotValue {
    // A gadget has no change signals, so the properties are CONSTANT and a view sees new readings
    // when the whole value is replaced.
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(double levelL READ levelL CONSTANT)
    Q_PROPERTY(double levelR READ levelR CONSTANT)
    Q_PROPERTY(double peakL READ peakL CONSTANT)
    Q_PROPERTY(double peakR READ peakR CONSTANT)
    Q_PROPERTY(bool clipping READ clipping CONSTANT)

public:
    SoundLevelSnapshotValue() = default;
    explicit SoundLevelSnapshotValue(SoundLevelSnapshot levels) : levels_(levels) {}

    [[nodiscard]] double levelL() const { return levels_.levelL; }
    [[nodiscard]] double levelR() const { return levels_.levelR; }
    [[nodiscard]] double peakL() const { return levels_.peakL; }
    [[nodiscard]] double peakR() const { return levels_.peakR; }
    [[nodiscard]] bool clipping() const;

    // The reference lasts only as long as this value; copy the snapshot to keep it.
    [[nodiscard]] const SoundLevelSnapshot& levels() const { return levels_; }
    bool operator==(const SoundLevelSnapshotValue&) const = default;

private:
    SoundLevelSnapshot levels_;
};

}  // namespace kelvane
