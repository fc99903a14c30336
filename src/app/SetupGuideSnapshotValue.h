/*
 * Wraps a SetupGuideSnapshot so that QML can read its texts as properties. Each getter converts
 * its std::string on every read through the shared text helper, and nothing is cached. The wrapper
 * has no setters; a changed guide is shown by handing out a new value.
 */
#pragma once

#include "core/SetupGuideSnapshot.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// The setup guide's texts as the views see them: read-only.
class SetupGuideSnapshotValue {
    // A gadget has no signals, so the properties are CONSTANT: one value never changes its texts.
    // QML_ANONYMOUS lets QML use values of this type but not create them by name.
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString outputSummary READ outputSummary CONSTANT)
    Q_PROPERTY(QString hardwareSummary READ hardwareSummary CONSTANT)
    Q_PROPERTY(QString i2cAccessSteps READ i2cAccessSteps CONSTANT)
    Q_PROPERTY(QString softwareSummary READ softwareSummary CONSTANT)
    Q_PROPERTY(QString volumeKeysStatus READ volumeKeysStatus CONSTANT)
    Q_PROPERTY(QString volumeKeysActionTitle READ volumeKeysActionTitle CONSTANT)
    Q_PROPERTY(QString softwareModeStatus READ softwareModeStatus CONSTANT)
    Q_PROPERTY(QString softwareModeActionTitle READ softwareModeActionTitle CONSTANT)

public:
    // Holds a default-constructed snapshot, for use before a real one is there.
    SetupGuideSnapshotValue() = default;
    // Takes the snapshot by value and moves it in, so a caller passing a temporary pays for no
    // copy of the texts.
    explicit SetupGuideSnapshotValue(SetupGuideSnapshot snapshot) : snapshot_(std::move(snapshot)) {}

    [[nodiscard]] QString outputSummary() const { return text(snapshot_.outputSummary); }
    [[nodiscard]] QString hardwareSummary() const { return text(snapshot_.hardwareSummary); }
    [[nodiscard]] QString i2cAccessSteps() const { return text(snapshot_.i2cAccessSteps); }
    [[nodiscard]] QString softwareSummary() const { return text(snapshot_.softwareSummary); }
    [[nodiscard]] QString volumeKeysStatus() const { return text(snapshot_.volumeKeysStatus); }
    [[nodiscard]] QString volumeKeysActionTitle() const { return text(snapshot_.volumeKeysActionTitle); }
    [[nodiscard]] QString softwareModeStatus() const { return text(snapshot_.softwareModeStatus); }
    [[nodiscard]] QString softwareModeActionTitle() const { return text(snapshot_.softwareModeActionTitle); }

    // Gives C++ code the unconverted snapshot; the reference is valid only as long as this value
    // lives.
    [[nodiscard]] const SetupGuideSnapshot& snapshot() const { return snapshot_; }
    // Compares the wrapped snapshots, and so relies on SetupGuideSnapshot having its own ==.
    bool operator==(const SetupGuideSnapshotValue&) const = default;

private:
    static QString text(const std::string& value);

    SetupGuideSnapshot snapshot_;
};

}  // namespace kelvane
