/*
 * Puts failure texts into the caller's buffer, either a finished message or an operation combined
 * with the meaning of its status.
 */
#include "native/KVError.h"

#include <cstdio>

#include "messages/MessageTable.h"
#include "native/KVAudioHardware.h"

void KVSetError(char* errorMessage, std::size_t errorMessageCapacity, const char* message) {
    if (errorMessage == nullptr || errorMessageCapacity == 0) return;
    // The fixed format keeps percent signs in the message from being interpreted, and a null
    // message gives an empty string.
    std::snprintf(errorMessage, errorMessageCapacity, "%s", message != nullptr ? message : "");
}

void KVSetStatusError(char* errorMessage, std::size_t errorMessageCapacity, const char* operation,
                      std::int32_t status) {
    if (errorMessage == nullptr || errorMessageCapacity == 0) return;
    const kelvane::platform::AudioHardware* hardware = KVAudioHardware();
    // Status 0, or having no layer installed, takes the general wording instead of the layer's
    // own.
    const char* meaning = status != kelvane::platform::kAudioNoError && hardware != nullptr
                              ? hardware->describeStatus(status)
                              : kelvane::platform::audioStatusMeaning(status);
    kelvane::formatMessageInto(errorMessage, errorMessageCapacity, kelvane::MessageID::statusFailure,
                               {operation, meaning});
}
