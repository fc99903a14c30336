/*
 * Exposes a stored profile to QML by converting on read, so the texts and bands handed out are
 * copies that do not refer back to it.
 */
#include "app/EQProfileValue.h"

#include "app/EQBandValue.h"

namespace kelvane {

QString EQProfileValue::preset() const {
    const auto name = rawValue(profile_.preset);
    // Passing the size means the name need not be null-terminated.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString EQProfileValue::presetDisplayName() const {
    const auto name = displayName(profile_.preset);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Each read builds a new list, so band is the cheaper way to get a single item.
QVariantList EQProfileValue::bands() const {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(profile_.bands.size()));
    for (const auto& band : profile_.bands) {
        list.append(QVariant::fromValue(EQBandValue(band)));
    }
    return list;
}

EQBandValue EQProfileValue::band(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= profile_.bands.size()) return {};
    return EQBandValue(profile_.bands[static_cast<std::size_t>(index)]);
}

}  // namespace kelvane
