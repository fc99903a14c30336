/*
 * Turns an audio status into a readable text by choosing a message ID and looking its text up in
 * the message table. The switch works on the named codes, so a new status needs its own case here
 * to get its own words.
 */
#include "platform/AudioStatus.h"

#include "messages/MessageTable.h"

namespace kelvane::platform {

const char* audioStatusMeaning(AudioStatus status) noexcept {
    switch (status) {
    case kAudioNoError:
        return messageText(MessageID::statusNoResult);
    case kAudioErrorUnknownProperty:
        return messageText(MessageID::statusUnknownProperty);
    case kAudioErrorBadPropertySize:
        return messageText(MessageID::statusBadValue);
    case kAudioErrorIllegalOperation:
        return messageText(MessageID::statusNotSupported);
    case kAudioErrorBadObject:
        return messageText(MessageID::statusNoSuchObject);
    case kAudioErrorUnsupportedFormat:
        return messageText(MessageID::statusUnsupportedFormat);
    case kAudioErrorNotPermitted:
        return messageText(MessageID::statusNotPermitted);
    case kAudioErrorNotRunning:
        return messageText(MessageID::statusNotRunning);
    // kAudioErrorUnspecified has no case, so it lands here together with every unlisted code.
    default:
        return messageText(MessageID::statusUnspecified);
    }
}

}  // namespace kelvane::platform
