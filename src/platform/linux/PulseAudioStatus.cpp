#include "platform/linux/PulseAudioStatus.h"

#include <pulse/def.h>

namespace kelvane::platform {

AudioStatus audioStatusFromPulseError(int error) {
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

}  // namespace kelvane::platform
