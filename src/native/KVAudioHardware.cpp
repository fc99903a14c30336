/*
 * Holds one process-wide pointer in an atomic, so threads can install and fetch it without a lock.
 */
#include "native/KVAudioHardware.h"

#include <atomic>

namespace {
std::atomic<kelvane::platform::AudioHardware*> installedHardware{nullptr};
}

void KVInstallAudioHardware(kelvane::platform::AudioHardware* hardware) { installedHardware.store(hardware); }

kelvane::platform::AudioHardware* KVAudioHardware() { return installedHardware.load(); }
