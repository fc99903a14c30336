/*
 * Adjusts a state, a report text and a tool tip line for the time the sound server is gone, as
 * pure functions of their arguments and the reachable flag.
 */
#include "app/SoundServerAbsence.h"

#include <vector>

#include "messages/MessageTable.h"

namespace kelvane {

// Puts the server issue first even if the state had no output issue: [noOutputDevice, X] and [X]
// both become [server gone, X]. The new issue keeps the code noOutputDevice, so a second pass
// replaces it instead of adding another.
KelvaneState presentedForSoundServer(const KelvaneState& state, bool reachable) {
    if (reachable) return state;
    KelvaneState shown = state;
    // The core names no output device; without a server that is the cause.
    std::vector<DiagnosticIssue> issues{DiagnosticIssue{DiagnosticCode::noOutputDevice, DiagnosticSeverity::error,
                                                        messageText(MessageID::soundServerUnreachable),
                                                        messageText(MessageID::soundServerUnreachableSuggestion)}};
    for (const auto& issue : state.diagnostics) {
        if (issue.code != DiagnosticCode::noOutputDevice) issues.push_back(issue);
    }
    shown.diagnostics = std::move(issues);
    return shown;
}

std::string reportForSoundServer(std::string report, bool reachable) {
    if (reachable) return report;
    return formatMessage(MessageID::reportSoundServerUnreachable, {messageText(MessageID::soundServerUnreachable)}) +
           '\n' + report;
}

std::string soundServerToolTipDetail(bool reachable) {
    return reachable ? std::string() : messageText(MessageID::soundServerUnreachable);
}

}  // namespace kelvane
