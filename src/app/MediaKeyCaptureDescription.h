#pragma once

#include "core/MediaKeyRouter.h"

#include <string>

namespace kelvane {

// "<key label> at <time>", the time as the caller formatted it ("HH:mm:ss").
[[nodiscard]] std::string mediaKeyCaptureDescription(MediaKeyRouter::Key key, const std::string& localTime);

// The pattern the capture time is formatted with: 24-hour clock, two digits each.
inline constexpr const char* mediaKeyCaptureTimePattern = "HH:mm:ss";

// The settings keys every captured key writes (never read back).
inline constexpr const char* lastMediaKeySettingsKey = "KelvaneLastMediaKey";
inline constexpr const char* lastMediaKeyTimestampSettingsKey = "KelvaneLastMediaKeyTimestamp";

}  // namespace kelvane
