#pragma once

#include "platform/AudioHardware.h"

// The one audio hardware layer the native module uses. Installed once at
// start-up (a fake in tests) before any software volume session exists; the
// caller keeps it alive for as long as it is installed. Null until installed.
void KVInstallAudioHardware(kelvane::platform::AudioHardware* hardware);
kelvane::platform::AudioHardware* KVAudioHardware();
