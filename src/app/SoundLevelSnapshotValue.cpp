/*
 * Defines the gadget's clipping getter, which reads its stored snapshot.
 */
#include "app/SoundLevelSnapshotValue.h"

namespace kelvane {

bool SoundLevelSnapshotValue::clipping() const { return levels_.clipping; }

}  // namespace kelvane
