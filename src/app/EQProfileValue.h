#pragma once

#include "app/EQBandValue.h"
#include "core/EQProfile.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kelvane {

// An equalizer profile as the views see it: read-only. `bands` holds
// EQBandValue items; `preset` is the preset's raw name ("flat").
class EQProfileValue {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString preset READ preset CONSTANT)
    Q_PROPERTY(QString presetDisplayName READ presetDisplayName CONSTANT)
    Q_PROPERTY(QVariantList bands READ bands CONSTANT)
    Q_PROPERTY(int bandCount READ bandCount CONSTANT)
    Q_PROPERTY(double preampDB READ preampDB CONSTANT)

public:
    EQProfileValue() = default;
    explicit EQProfileValue(EQProfile profile) : profile_(std::move(profile)) {}

    [[nodiscard]] bool enabled() const { return profile_.enabled; }
    [[nodiscard]] QString preset() const;
    [[nodiscard]] QString presetDisplayName() const;
    [[nodiscard]] QVariantList bands() const;
    [[nodiscard]] int bandCount() const { return static_cast<int>(profile_.bands.size()); }
    [[nodiscard]] double preampDB() const { return profile_.preampDB; }
    // The band at `index`, or a default band outside the list.
    Q_INVOKABLE kelvane::EQBandValue band(int index) const;

    [[nodiscard]] const EQProfile& profile() const { return profile_; }
    bool operator==(const EQProfileValue&) const = default;

private:
    EQProfile profile_;
};

}  // namespace kelvane
