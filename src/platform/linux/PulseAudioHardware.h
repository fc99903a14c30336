#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/AudioHardware.h"
#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseAudioTaps.h"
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
//   system object  'id2p' global/0  uint32 process object of the PID given as
//                                    qualifier (any PID above 0), see PulseObjectIDs.h
//   tap            'tuid' global/0  text, the tap sink's name
//                  'tfmt' global/0  AudioStreamDescription, float32 interleaved
//
// Taps, aggregate devices and IO callbacks live in PulseAudioHardwareStreams.cpp:
// a tap is a PulseAudioTaps tap, an aggregate device a PulseAudioBridge from
// the tap's monitor to the device, with at most one IO callback.
class PulseAudioHardware final : public AudioHardware {
public:
    // Taps are guarded by the guard program beside the running executable
    // (PulseTapGuard.h), or by `tapGuardProgram`; "" for none.
    PulseAudioHardware();
    explicit PulseAudioHardware(PulseAudioConnection::Timing timing);
    PulseAudioHardware(PulseAudioConnection::Timing timing, std::string tapGuardProgram);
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
    // The server's own text (pa_strerror), PulseAudioStatus.h.
    const char* describeStatus(AudioStatus status) const noexcept override;

    // The start-up sweep of tap sinks a crashed run left (PulseAudioLeftovers.h);
    // `repaired` counts them. Call once, before the first tap.
    AudioStatus repairLeftoverTaps(unsigned& repaired);

    // How bridges made from now on buffer; for measurements.
    void setBridgeTuning(PulseBridgeTuning tuning) { bridgeTuning_ = tuning; }
    // The bridge's counters of an aggregate device, for measurements.
    std::optional<PulseAudioBridge::Statistics> bridgeStatistics(AudioObjectID device) const;

    PulseAudioConnection& connection() { return connection_; }
    PulseAudioTaps& taps() { return taps_; }
    PulseAudioRequests& requests() { return requests_; }

private:
    AudioStatus defaultOutputDevice(AudioObjectID& device);
    AudioStatus deviceSink(AudioObjectID device, PulseSinkRecord& sink);
    // Properties of taps and the process object lookup (PulseAudioHardwareStreams.cpp).
    bool isStreamProperty(AudioObjectID object, const AudioPropertyAddress& address) const;
    AudioStatus streamPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                   const AudioPropertyValue* qualifier, AudioPropertyValue* outValue);

    struct Aggregate {
        std::unique_ptr<PulseAudioBridge> bridge;
        std::uintptr_t registration = 0;  // 0 for none
    };
    // Before a property read: taps and running bridges made again on a new
    // connection (PulseAudioTaps::revive).
    void reviveAfterReconnection();
    Aggregate* aggregateAt(AudioObjectID device, AudioDeviceIOProcID procID, AudioStatus& status);

    PulseAudioConnection connection_;
    PulseAudioRequests requests_;
    // Declared after the connection and in this order, so bridges stop
    // before the taps they read are drained and unloaded.
    PulseAudioTaps taps_;
    std::map<AudioObjectID, Aggregate> aggregates_;
    PulseBridgeTuning bridgeTuning_;
    std::uint32_t nextAggregate_ = 1;
    std::uintptr_t nextRegistration_ = 1;
};

}  // namespace kelvane::platform
