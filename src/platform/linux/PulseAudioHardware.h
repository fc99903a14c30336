#pragma once

#include <cstdint>

#include "platform/AudioHardware.h"
#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseSinkRecord.h"

namespace kelvane::platform {

// The audio hardware layer on a PulseAudio server (or PipeWire's pulse
// server). Devices are sinks (IDs in PulseObjectIDs.h); every property call
// is one or two synchronous requests on the shared connection, answered
// afresh. Without a server every call fails with kAudioErrorNotRunning
// (after at most the connection's connect bound) and the default output
// reads as failed; a later call reconnects.
//
// Properties (PulseAudioHardware.cpp):
//   system object  'dOut' global/0  uint32 device ID of the default sink, or
//                                    of the sink a tap sink taps; 0 for none
//   device         'lnam' global/0  text, the sink's description (none if empty)
//                  'uid ' global/0  text, the sink's name
//                  'tran' global/0  uint32 transport code (AudioTransportType.h)
//                  'volm' outp/0    float, loudest channel / PA_VOLUME_NORM;
//                                   present and settable only when the sink
//                                   exposes a volume (PulseSinkClassification.h)
//                  'mute' outp/0    uint32 0 or 1, settable
// Elements 1 and 2 of the volume are never present.
//
// Taps, aggregate devices and IO callbacks live in PulseAudioHardwareStreams.cpp.
class PulseAudioHardware final : public AudioHardware {
public:
    PulseAudioHardware();
    explicit PulseAudioHardware(PulseAudioConnection::Timing timing);
    ~PulseAudioHardware() override;
    PulseAudioHardware(const PulseAudioHardware&) = delete;
    PulseAudioHardware& operator=(const PulseAudioHardware&) = delete;

    AudioStatus getPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                const AudioPropertyValue* qualifier, AudioPropertyValue* outValue) override;
    bool hasProperty(AudioObjectID object, const AudioPropertyAddress& address) override;
    AudioStatus isPropertySettable(AudioObjectID object, const AudioPropertyAddress& address,
                                   bool* outSettable) override;
    AudioStatus setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                const AudioPropertyValue& value) override;

    AudioStatus createProcessTap(const TapDescription& description, AudioObjectID* outTapID) override;
    AudioStatus destroyProcessTap(AudioObjectID tap) override;
    AudioStatus createAggregateDevice(const AggregateDeviceDescription& description,
                                      AudioObjectID* outDeviceID) override;
    AudioStatus destroyAggregateDevice(AudioObjectID device) override;
    AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                               AudioDeviceIOProcID* outProcID) override;
    AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) override;

    PulseAudioConnection& connection() { return connection_; }
    PulseAudioRequests& requests() { return requests_; }

private:
    AudioStatus defaultOutputDevice(AudioObjectID& device);
    AudioStatus deviceSink(AudioObjectID device, PulseSinkRecord& sink);

    PulseAudioConnection connection_;
    PulseAudioRequests requests_;
};

}  // namespace kelvane::platform
