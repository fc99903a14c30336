#include "native/KVSoftwareVolumeSessionLifecycle.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "messages/MessageTable.h"
#include "native/KVAudioHardware.h"
#include "native/KVError.h"
#include "native/KVRandomUUID.h"
#include "native/KVSampleFormat.h"
#include "native/KVSoftwareVolumeIOProc.h"

namespace platform = kelvane::platform;

namespace {

using platform::AudioHardware;
using platform::AudioObjectID;
using platform::AudioPropertyValue;
using platform::AudioStatus;
using platform::DescriptionValue;

// The audio process object of this process, or 0 when the layer does not know it.
AudioObjectID ownProcessObject(AudioHardware& hardware) {
    const AudioPropertyValue pid{static_cast<std::uint32_t>(getpid())};
    AudioPropertyValue answer;
    const AudioStatus status = hardware.getPropertyData(
        platform::kAudioObjectSystemObject,
        platform::globalAddress(platform::kAudioPropertyTranslatePIDToProcessObject), &pid, &answer);
    if (status != platform::kAudioNoError) return platform::kAudioObjectUnknown;
    const std::uint32_t* object = std::get_if<std::uint32_t>(&answer);
    return object != nullptr ? *object : platform::kAudioObjectUnknown;
}

platform::TapDescription tapDescription(AudioObjectID ownProcess, const char* deviceUID) {
    platform::TapDescription description;
    // With no known process object the exclusion list stays empty and creation goes on; object 0
    // is never put in the list.
    if (ownProcess != platform::kAudioObjectUnknown) description.excludedProcesses.push_back(ownProcess);
    description.deviceUID = deviceUID;
    description.stream = 0;
    description.name = KVSoftwareVolumeObjectName;
    description.isPrivate = true;
    // The tapped audio is silenced at its source while the tap is read, so the callback's output
    // is what is heard; without this the unprocessed sound would play alongside it.
    description.muteBehavior = platform::TapMuteBehavior::mutedWhenTapped;
    description.mixdown = false;
    description.mono = false;
    return description;
}

platform::AggregateDeviceDescription aggregateDescription(const std::string& uid, const char* deviceUID,
                                                          const std::string& tapUID) {
    const std::string device(deviceUID);
    return {
        {"name", KVSoftwareVolumeObjectName},
        {"uid", uid},
        {"private", true},
        {"stacked", false},
        {"subdevices", DescriptionValue::List{DescriptionValue::Map{{"uid", device}}}},
        {"master", device},
        {"clock", device},
        {"taps", DescriptionValue::List{DescriptionValue::Map{{"uid", tapUID}, {"drift", true}}}},
        {"tapautostart", true},
    };
}

const char* text(kelvane::MessageID id) { return kelvane::messageText(id); }

// Shared by a failed tap call and by a missing hardware layer, so both are reported as the same
// operation.
void setTapCreationError(char* errorMessage, std::size_t errorMessageCapacity, AudioStatus status) {
    KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationTapCreation), status);
}

// Creation steps from the tap on; each handle is stored only once it exists,
// so on failure the caller's destroy releases exactly what was made.
bool buildSession(AudioHardware& hardware, KVSoftwareVolumeSession* session, const char* deviceUID,
                  char* errorMessage, std::size_t errorMessageCapacity) {
    const AudioObjectID ownProcess = ownProcessObject(hardware);

    AudioObjectID tap = platform::kAudioObjectUnknown;
    AudioStatus status = hardware.createProcessTap(tapDescription(ownProcess, deviceUID), &tap);
    // A success that names no tap is a failure too: nothing may be asked of object 0.
    if (status != platform::kAudioNoError || tap == platform::kAudioObjectUnknown) {
        setTapCreationError(errorMessage, errorMessageCapacity, status);
        return false;
    }
    session->tapID = tap;

    AudioPropertyValue uidValue;
    status = hardware.getPropertyData(session->tapID, platform::globalAddress(platform::kAudioPropertyTapUID),
                                      nullptr, &uidValue);
    const std::string* tapUID = std::get_if<std::string>(&uidValue);
    if (status != platform::kAudioNoError || tapUID == nullptr || tapUID->empty()) {
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationStringRead), status);
        return false;
    }

    AudioPropertyValue formatValue;
    status = hardware.getPropertyData(session->tapID, platform::globalAddress(platform::kAudioPropertyTapFormat),
                                      nullptr, &formatValue);
    if (status != platform::kAudioNoError) {
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationFormatRead), status);
        return false;
    }
    // A read that yields no description is an unsupported format.
    const auto* format = std::get_if<platform::AudioStreamDescription>(&formatValue);
    KVSampleFormat sampleFormat = KVSampleFormat::float32;
    if (!KVResolveSampleFormat(format, &sampleFormat, errorMessage, errorMessageCapacity)) {
        return false;
    }
    KVSoftwareVolumeSessionApplyStreamDescription(session, *format, sampleFormat);

    char uuid[KVRandomUUIDCapacity];
    if (!KVMakeRandomUUID(uuid)) {
        // Nothing was asked of the layer; status 0 says so.
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationAggregateCreation),
                         platform::kAudioNoError);
        return false;
    }
    AudioObjectID aggregate = platform::kAudioObjectUnknown;
    status = hardware.createAggregateDevice(
        aggregateDescription(std::string(KVSoftwareVolumeAggregateUIDPrefix) + uuid, deviceUID, *tapUID), &aggregate);
    if (status != platform::kAudioNoError || aggregate == platform::kAudioObjectUnknown) {
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationAggregateCreation),
                         status);
        return false;
    }
    session->aggregateDeviceID = aggregate;

    platform::AudioDeviceIOProcID procID = nullptr;
    status = hardware.createIOProcID(session->aggregateDeviceID, &KVSoftwareVolumeIOProc, session, &procID);
    if (status != platform::kAudioNoError || procID == nullptr) {
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationIOCallbackCreation),
                         status);
        return false;
    }
    session->ioProcID = procID;

    status = hardware.startDevice(session->aggregateDeviceID, session->ioProcID);
    if (status != platform::kAudioNoError) {
        KVSetStatusError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::operationSoftwareVolumeStart),
                         status);
        return false;
    }
    return true;
}

}  // namespace

bool KVSoftwareVolumeSessionCreate(const char* deviceUID, float initialGain, KVSoftwareVolumeSession** outSession,
                                   char* errorMessage, std::size_t errorMessageCapacity) {
    if (outSession == nullptr) {
        KVSetError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::sessionOutputMissing));
        return false;
    }
    *outSession = nullptr;
    if (deviceUID == nullptr || deviceUID[0] == '\0') {
        KVSetError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::deviceUIDMissing));
        return false;
    }
    KVSoftwareVolumeSession* session = KVSoftwareVolumeSessionAllocate(initialGain);
    if (session == nullptr) {
        KVSetError(errorMessage, errorMessageCapacity, text(kelvane::MessageID::sessionAllocationFailed));
        return false;
    }
    AudioHardware* hardware = KVAudioHardware();
    if (hardware == nullptr) {
        // No layer installed: no tap can be made.
        setTapCreationError(errorMessage, errorMessageCapacity, platform::kAudioErrorNotRunning);
        KVSoftwareVolumeSessionFree(session);
        return false;
    }
    if (!buildSession(*hardware, session, deviceUID, errorMessage, errorMessageCapacity)) {
        KVSoftwareVolumeSessionDestroy(session);
        return false;
    }
    *outSession = session;
    return true;
}

bool KVSoftwareVolumeSessionDeviceIsAlive(const KVSoftwareVolumeSession* session) {
    AudioHardware* hardware = KVAudioHardware();
    if (session == nullptr || hardware == nullptr || session->aggregateDeviceID == platform::kAudioObjectUnknown) {
        return true;
    }
    AudioPropertyValue answer;
    const AudioStatus status = hardware->getPropertyData(
        session->aggregateDeviceID, platform::globalAddress(platform::kAudioPropertyDeviceIsAlive), nullptr, &answer);
    if (status == platform::kAudioErrorBadObject) return false;
    const auto* alive = std::get_if<std::uint32_t>(&answer);
    return status != platform::kAudioNoError || alive == nullptr || *alive != 0;
}

bool KVSoftwareVolumeSessionTapUID(const KVSoftwareVolumeSession* session, char* uid, std::size_t uidCapacity) {
    AudioHardware* hardware = KVAudioHardware();
    if (session == nullptr || hardware == nullptr || session->tapID == platform::kAudioObjectUnknown ||
        uid == nullptr || uidCapacity == 0) {
        return false;
    }
    AudioPropertyValue answer;
    const AudioStatus status = hardware->getPropertyData(
        session->tapID, platform::globalAddress(platform::kAudioPropertyTapUID), nullptr, &answer);
    const auto* text = std::get_if<std::string>(&answer);
    if (status != platform::kAudioNoError || text == nullptr || text->empty()) return false;
    std::snprintf(uid, uidCapacity, "%s", text->c_str());
    return true;
}

void KVSoftwareVolumeSessionDestroy(KVSoftwareVolumeSession* session) {
    if (session == nullptr) return;
    AudioHardware* hardware = KVAudioHardware();
    if (hardware == nullptr) {
        // Handles can only exist while a layer is installed; with none, no
        // callback can reach the record either.
        KVSoftwareVolumeSessionFree(session);
        return;
    }
    // The record may be freed only once the layer has confirmed that the
    // callback will not run again: a stop or an unregistration that
    // succeeded. Without either the callback may still be running on it, so
    // it is kept rather than freed under the IO thread.
    bool callbackEnded = true;
    if (session->ioProcID != nullptr && session->aggregateDeviceID != platform::kAudioObjectUnknown) {
        const AudioStatus stopped = hardware->stopDevice(session->aggregateDeviceID, session->ioProcID);
        const AudioStatus unregistered = hardware->destroyIOProcID(session->aggregateDeviceID, session->ioProcID);
        callbackEnded = stopped == platform::kAudioNoError || unregistered == platform::kAudioNoError;
        session->ioProcID = nullptr;
    }
    if (session->aggregateDeviceID != platform::kAudioObjectUnknown) {
        // Other statuses are not examined: there is nothing left to try.
        hardware->destroyAggregateDevice(session->aggregateDeviceID);
        session->aggregateDeviceID = platform::kAudioObjectUnknown;
    }
    if (session->tapID != platform::kAudioObjectUnknown) {
        hardware->destroyProcessTap(session->tapID);
        session->tapID = platform::kAudioObjectUnknown;
    }
    if (callbackEnded) KVSoftwareVolumeSessionFree(session);
}
