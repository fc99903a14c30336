/*
 * Converts the snapshot's std::string texts to QString, reading them as UTF-8.
 */
#include "app/SetupGuideSnapshotValue.h"

namespace kelvane {

QString SetupGuideSnapshotValue::text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace kelvane
