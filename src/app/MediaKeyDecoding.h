#pragma once

#include "core/MediaKeyRouter.h"
#include "platform/SystemDefinedEvent.h"

#include <optional>

namespace kelvane {

// The volume key a system-defined event carries: only key-downs (state 0x0A)
// of the auxiliary control buttons (type 14, subtype 8) with code 0 (volume
// up), 1 (volume down) or 7 (mute). The repeat flag and the other low bits are
// ignored, so an auto-repeated key-down is a new press. Never `other`.
[[nodiscard]] std::optional<MediaKeyRouter::Key> decodeMediaKey(const platform::SystemDefinedEvent& event) noexcept;

} // namespace kelvane
