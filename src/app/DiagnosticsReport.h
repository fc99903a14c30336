#pragma once

#include <string>

namespace kelvane {

// What the copied diagnostics end with besides the controller's own lines.
struct KeyCaptureReport {
    bool volumeKeysOurs = false;  // no other program holds the volume keys
    bool captureActive = false;
    std::string lastCaptureDescription;
};

// The text copied to the clipboard: the exported diagnostic lines, the volume
// keys line, the key listener line and, while the keys are ours but nothing
// was captured yet, the troubleshooting line.
[[nodiscard]] std::string diagnosticsReport(const std::string& exportedDiagnostics, const KeyCaptureReport& keys);

}  // namespace kelvane
