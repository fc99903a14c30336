#pragma once

#include <cstddef>

#include "native/KVSoftwareVolumeSession.h"

// The private process tap and aggregate device that carry an output device's
// audio through a session, both named this.
constexpr const char* KVSoftwareVolumeObjectName = "Kelvane Software Volume";
// The aggregate device's UID is this followed by a fresh upper-case UUID.
constexpr const char* KVSoftwareVolumeAggregateUIDPrefix = "app.kelvane.software.";

// Taps everything played to the device named deviceUID, except this process's
// own audio, and plays it back to the same device through an aggregate device
// whose IO callback is KVSoftwareVolumeIOProc, started before returning. On
// success *outSession receives the running session, which the caller owns and
// releases with KVSoftwareVolumeSessionDestroy. On failure returns false,
// leaves *outSession null, writes the message and leaves nothing of the
// attempt behind. Control side only; uses the installed audio hardware layer.
bool KVSoftwareVolumeSessionCreate(const char* deviceUID, float initialGain, KVSoftwareVolumeSession** outSession,
                                   char* errorMessage, std::size_t errorMessageCapacity);

// False once the device the session plays to went (the layer says so of its
// aggregate device, or no longer knows it); the session then carries nothing
// and must be made again. A null session, or a layer that does not say,
// counts as alive: false only on evidence.
bool KVSoftwareVolumeSessionDeviceIsAlive(const KVSoftwareVolumeSession* session);

// The UID of the session's tap (on the sound server, the tap sink's name),
// read through the layer, into a caller-owned buffer, cut to fit. False when
// the session has no tap, the layer does not say, or the buffer is empty.
bool KVSoftwareVolumeSessionTapUID(const KVSoftwareVolumeSession* session, char* uid, std::size_t uidCapacity);

// Stops the callback, then releases the registration, the aggregate device and
// the tap, each only when it exists, and frees the record. A null session does
// nothing. Must not overlap another call on the same session.
void KVSoftwareVolumeSessionDestroy(KVSoftwareVolumeSession* session);
