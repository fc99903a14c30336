/*
 * Appends localized key status lines to the exported text, each preceded by a newline, so the
 * additions leave no newline at the end.
 */
#include "app/DiagnosticsReport.h"

#include "messages/MessageTable.h"

namespace kelvane {

std::string diagnosticsReport(const std::string& exportedDiagnostics, const KeyCaptureReport& keys) {
    std::string report = exportedDiagnostics;
    report += '\n';
    report += formatMessage(
        MessageID::reportVolumeKeys,
        {messageText(keys.volumeKeysOurs ? MessageID::reportVolumeKeysFree : MessageID::reportVolumeKeysTaken)});
    report += '\n';
    report += formatMessage(
        MessageID::reportKeyCapture,
        {messageText(keys.captureActive ? MessageID::reportKeyCaptureActive : MessageID::reportKeyCaptureInactive),
         keys.lastCaptureDescription});
    // This compares localized text, so the troubleshooting line depends on lastCaptureDescription
    // holding exactly the keyCaptureNone message.
    if (keys.volumeKeysOurs && keys.lastCaptureDescription == messageText(MessageID::keyCaptureNone)) {
        report += '\n';
        report += messageText(MessageID::reportKeyTroubleshooting);
    }
    return report;
}

}  // namespace kelvane
