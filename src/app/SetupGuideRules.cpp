/*
 * Works out the setup guide's texts and flags from the snapshots passed in, without keeping state.
 * Several rules recognise a situation by comparing a snapshot's text with the message table, so
 * those snapshots must be filled from the same messages. A text worded differently would silently
 * count as another situation.
 */
#include "app/SetupGuideRules.h"

#include "messages/MessageTable.h"

namespace kelvane::SetupGuideRules {

namespace {

// The snapshot carries this state only as text, so equality with the message stands for a flag.
bool keysNeeded(const SetupGuideSnapshot& setup) {
    return setup.volumeKeysStatus == messageText(MessageID::guideVolumeKeysNeeded);
}

bool nothingCaptured(const std::string& lastCaptureDescription) {
    return lastCaptureDescription == messageText(MessageID::keyCaptureNone);
}

}  // namespace

std::string keyboardStatusText(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                               const std::string& lastCaptureDescription, bool keysThroughPortal) {
    // Comes first because control being off outranks whatever the portal or the last capture says.
    if (!snapshot.isEnabled) {
        return messageText(MessageID::guideKeysOffWhileDisabled);
    }
    // With the portal the snapshot's own key status is skipped: the text depends only on whether a
    // key was captured yet.
    if (keysThroughPortal) {
        return nothingCaptured(lastCaptureDescription)
                   ? messageText(MessageID::guideKeysThroughPortal)
                   : formatMessage(MessageID::guideKeysListening, {lastCaptureDescription});
    }
    // While the keys are still needed, an earlier capture is not shown, as it would suggest that
    // they work.
    if (keysNeeded(setup) || nothingCaptured(lastCaptureDescription)) {
        return setup.volumeKeysStatus;
    }
    return formatMessage(MessageID::guideKeysListening, {lastCaptureDescription});
}

bool shouldShowVolumeKeysHint(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                              const std::string& lastCaptureDescription, bool keysThroughPortal) {
    return !keysThroughPortal && snapshot.isEnabled && !keysNeeded(setup) && nothingCaptured(lastCaptureDescription);
}

bool shouldShowShortcutCommandsHint(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                                    bool waylandSession, bool keysThroughPortal) {
    // Requires keysNeeded where the volume keys hint requires its opposite, so the two hints never
    // show together.
    return waylandSession && !keysThroughPortal && snapshot.isEnabled && keysNeeded(setup);
}

// Works byte by byte; the characters it tests are ASCII, so multi-byte UTF-8 sequences are copied
// intact. In "use --volume-up now" the three hyphens each get a joiner, and the space before "now"
// ends the option.
std::string keepOptionsWhole(const std::string& text) {
    static const std::string wordJoiner = "\u2060";
    std::string out;
    bool inOption = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' || c == ',' || c == '.') inOption = false;
        // An option starts only at the beginning or after a space, so the hyphens in "a--b" or
        // "built-in" get no joiner.
        if (c == '-' && at + 1 < text.size() && text[at + 1] == '-' && (at == 0 || text[at - 1] == ' ')) {
            inOption = true;
        }
        out += c;
        // A joiner is left out at the end of the text and before a space or comma, where the
        // option is over and a break does no harm.
        const bool moreFollows = at + 1 < text.size() && text[at + 1] != ' ' && text[at + 1] != ',';
        if (inOption && c == '-' && moreFollows) out += wordJoiner;
    }
    return out;
}

// Only the exact long title is shortened.
std::string setupAudioActionTitle(const SetupGuideSnapshot& setup) {
    if (setup.softwareModeActionTitle == messageText(MessageID::guideOpenSoundSettingsAction)) {
        return messageText(MessageID::guideSoundSettingsAction);
    }
    return setup.softwareModeActionTitle;
}

// Both conditions must hold: if a switch is offered, or the status says anything else, the button
// stays usable.
bool setupAudioActionDisabled(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup) {
    return !snapshot.eqCanSwitchToSoftware && setup.softwareModeStatus == messageText(MessageID::guideAudioNotNeeded);
}

}  // namespace kelvane::SetupGuideRules
