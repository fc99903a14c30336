#include "platform/linux/PulseAudioHardware.h"

// Process taps, aggregate devices (bridges) and IO callbacks. Not built yet:
// each answers kAudioErrorIllegalOperation, so the software volume path
// reports a failed start instead of running.

namespace kelvane::platform {

AudioStatus PulseAudioHardware::createProcessTap(const TapDescription&, AudioObjectID*) {
    return kAudioErrorIllegalOperation;
}

AudioStatus PulseAudioHardware::destroyProcessTap(AudioObjectID) { return kAudioErrorIllegalOperation; }

AudioStatus PulseAudioHardware::createAggregateDevice(const AggregateDeviceDescription&, AudioObjectID*) {
    return kAudioErrorIllegalOperation;
}

AudioStatus PulseAudioHardware::destroyAggregateDevice(AudioObjectID) { return kAudioErrorIllegalOperation; }

AudioStatus PulseAudioHardware::createIOProcID(AudioObjectID, AudioDeviceIOProc, void*, AudioDeviceIOProcID*) {
    return kAudioErrorIllegalOperation;
}

AudioStatus PulseAudioHardware::startDevice(AudioObjectID, AudioDeviceIOProcID) {
    return kAudioErrorIllegalOperation;
}

AudioStatus PulseAudioHardware::stopDevice(AudioObjectID, AudioDeviceIOProcID) {
    return kAudioErrorIllegalOperation;
}

AudioStatus PulseAudioHardware::destroyIOProcID(AudioObjectID, AudioDeviceIOProcID) {
    return kAudioErrorIllegalOperation;
}

}  // namespace kelvane::platform
