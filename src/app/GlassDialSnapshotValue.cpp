/*
 * Maps the snapshot's mode kind to the lower-case name the views read, and turns its UTF-8 strings
 * into QString.
 */
#include "app/GlassDialSnapshotValue.h"

namespace kelvane {

QString GlassDialSnapshotValue::text(const std::string& value) { return QString::fromStdString(value); }

QString GlassDialSnapshotValue::modeKind() const {
    switch (snapshot_.modeKind) {
    case GlassDialModeKind::software:
        return QStringLiteral("software");
    case GlassDialModeKind::hardware:
        return QStringLiteral("hardware");
    case GlassDialModeKind::system:
        return QStringLiteral("system");
    case GlassDialModeKind::disabled:
        return QStringLiteral("disabled");
    case GlassDialModeKind::unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only if the field holds no declared enumerator; it then reads as unavailable.
    return QStringLiteral("unavailable");
}

}  // namespace kelvane
