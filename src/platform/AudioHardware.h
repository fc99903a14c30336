#pragma once

#include "platform/AudioDeviceIOProc.h"
#include "platform/AudioPropertyAddress.h"
#include "platform/AudioPropertyValue.h"
#include "platform/AudioStatus.h"
#include "platform/DescriptionValue.h"
#include "platform/TapDescription.h"

namespace kelvane::platform {

// The description an aggregate device is made from: text keys ("name",
// "uid", "private", "stacked", "subdevices", "master", "clock", "taps",
// "tapautostart"), values as DescriptionValue.
using AggregateDeviceDescription = DescriptionValue::Map;

// The audio hardware layer: audio objects and their properties, process taps,
// aggregate devices and IO callbacks. Every operation is called on the control
// thread (the one that owns the controller) and answers a status (0 for success); out-parameters are written
// only on success and must not be null. A registered IO callback runs on the
// layer's own IO thread, never on the caller's.
class AudioHardware {
public:
    virtual ~AudioHardware() = default;

    // Reads a property into *outValue. qualifier is null for none; it narrows
    // what is asked (kAudioPropertyTranslatePIDToProcessObject takes a uint32
    // process ID). The kind of value each selector yields is listed beside it
    // in AudioPropertyAddress.h.
    virtual AudioStatus getPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                        const AudioPropertyValue* qualifier, AudioPropertyValue* outValue) = 0;
    virtual bool hasProperty(AudioObjectID object, const AudioPropertyAddress& address) = 0;
    virtual AudioStatus isPropertySettable(AudioObjectID object, const AudioPropertyAddress& address,
                                           bool* outSettable) = 0;
    // value must be of the kind the property holds (a float for a volume, a
    // uint32 for mute); any other kind answers kAudioErrorBadPropertySize.
    virtual AudioStatus setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                        const AudioPropertyValue& value) = 0;

    virtual AudioStatus createProcessTap(const TapDescription& description, AudioObjectID* outTapID) = 0;
    virtual AudioStatus destroyProcessTap(AudioObjectID tap) = 0;

    virtual AudioStatus createAggregateDevice(const AggregateDeviceDescription& description,
                                              AudioObjectID* outDeviceID) = 0;
    // Ends the device's use of its taps.
    virtual AudioStatus destroyAggregateDevice(AudioObjectID device) = 0;

    // Registers proc on device, to be called with clientData once per IO
    // cycle while started.
    virtual AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                                       AudioDeviceIOProcID* outProcID) = 0;
    virtual AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) = 0;
    // Once stopDevice has returned, the callback is not running and is not
    // called again until the next start.
    virtual AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) = 0;
    // Once it has returned the callback is never called again.
    virtual AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) = 0;

    // What a failure status this layer answered means, in the words of the
    // system behind it, for messages a person reads. Called on the thread that
    // got the status, right after. Never null; lives as long as the program.
    [[nodiscard]] virtual const char* describeStatus(AudioStatus status) const noexcept = 0;
};

// Typed read: status of the read, or kAudioErrorBadPropertySize when the
// value is not a T. *out is written only on success.
template <class T>
AudioStatus readProperty(AudioHardware& hardware, AudioObjectID object, const AudioPropertyAddress& address, T* out,
                         const AudioPropertyValue* qualifier = nullptr) {
    AudioPropertyValue value;
    AudioStatus status = hardware.getPropertyData(object, address, qualifier, &value);
    if (status != kAudioNoError) return status;
    const T* typed = std::get_if<T>(&value);
    if (typed == nullptr) return kAudioErrorBadPropertySize;
    *out = *typed;
    return kAudioNoError;
}

}  // namespace kelvane::platform
