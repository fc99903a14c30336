/*
 * Maps PA_ERR_* codes to the layer's statuses and finds a text for a status. Several codes share
 * one status, so the exact code is remembered per thread; the text is most precise when asked for
 * on the thread that did the mapping.
 */
#include "platform/linux/PulseAudioStatus.h"

#include <pulse/def.h>
#include <pulse/error.h>

namespace kelvane::platform {

namespace {

// PA_OK means that there is no error to recall.
thread_local int lastMappedError = PA_OK;

AudioStatus statusOf(int error) {
    switch (error) {
    case PA_OK:
        return kAudioNoError;
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_TIMEOUT:
    case PA_ERR_KILLED:
    case PA_ERR_BADSTATE:
    case PA_ERR_INVALIDSERVER:
    case PA_ERR_FORKED:
        return kAudioErrorNotRunning;
    case PA_ERR_NOENTITY:
        return kAudioErrorBadObject;
    case PA_ERR_ACCESS:
    case PA_ERR_AUTHKEY:
        return kAudioErrorNotPermitted;
    case PA_ERR_INVALID:
    case PA_ERR_NOTSUPPORTED:
    case PA_ERR_NOTIMPLEMENTED:
        return kAudioErrorIllegalOperation;
    default:
        return kAudioErrorUnspecified;
    }
}

// The code a status stands for when no mapped code is at hand.
int representativeError(AudioStatus status) {
    switch (status) {
    case kAudioErrorNotRunning:
        return PA_ERR_CONNECTIONREFUSED;
    case kAudioErrorBadObject:
        return PA_ERR_NOENTITY;
    case kAudioErrorNotPermitted:
        return PA_ERR_ACCESS;
    case kAudioErrorIllegalOperation:
    case kAudioErrorUnknownProperty:
    case kAudioErrorUnsupportedFormat:
        return PA_ERR_NOTSUPPORTED;
    case kAudioErrorBadPropertySize:
        return PA_ERR_INVALID;
    default:
        return PA_ERR_UNKNOWN;
    }
}

}  // namespace

AudioStatus audioStatusFromPulseError(int error) {
    lastMappedError = error;
    return statusOf(error);
}

const char* pulseStatusText(AudioStatus status) noexcept {
    if (status == kAudioNoError) return audioStatusMeaning(status);
    // After PA_ERR_TIMEOUT, kAudioErrorNotRunning gets the timeout's text; kAudioErrorBadObject
    // does not match it and gets that of PA_ERR_NOENTITY.
    const int error = lastMappedError != PA_OK && statusOf(lastMappedError) == status ? lastMappedError
                                                                                      : representativeError(status);
    const char* text = pa_strerror(error);
    // pa_strerror returns null for a code outside its table.
    return text != nullptr ? text : audioStatusMeaning(status);
}

}  // namespace kelvane::platform
