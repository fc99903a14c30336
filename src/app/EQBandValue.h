/*
 * Wraps a core EQBand so that QML can read it by value: numbers pass straight through, while the
 * two texts are converted to QString.
 */
#pragma once

#include "core/EQBand.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// One band as the views see it: read-only.
class EQBandValue {
    // A gadget has no signals, so a changed band reaches a view as a new value, not as a property
    // notification.
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(double frequencyHz READ frequencyHz CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(double gainDB READ gainDB CONSTANT)
    Q_PROPERTY(QString hzLabel READ hzLabel CONSTANT)

public:
    EQBandValue() = default;
    explicit EQBandValue(EQBand band) : band_(std::move(band)) {}

    [[nodiscard]] qint64 id() const { return band_.id; }
    [[nodiscard]] double frequencyHz() const { return band_.frequencyHz; }
    [[nodiscard]] QString label() const;
    [[nodiscard]] double gainDB() const { return band_.gainDB; }
    [[nodiscard]] QString hzLabel() const;

    [[nodiscard]] const EQBand& band() const { return band_; }
    // Compares the wrapped bands, so EQBand must itself be comparable.
    bool operator==(const EQBandValue&) const = default;

private:
    EQBand band_;
};

}  // namespace kelvane
