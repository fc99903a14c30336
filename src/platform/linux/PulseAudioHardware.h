#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/AudioHardware.h"
#include "platform/linux/PipeWireGraph.h"
#include "platform/linux/PipeWireTapFilter.h"
#include "platform/linux/PulseAudioBridge.h"
#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseAudioRequests.h"
#include "platform/linux/PulseAudioTaps.h"
#include "platform/linux/PulseDeviceRegistry.h"
#include "platform/linux/PulseSinkRecord.h"
#include "platform/linux/TapPlayback.h"

namespace kelvane::platform {

// The audio hardware layer on a PulseAudio server (or PipeWire's pulse
// server): the software path's taps, bridges and IO callbacks. The control
// path (devices, volume, mute, default output, events) is PulseSoundServer;
// the device properties below remain for the software path's tests and are
// not to be extended. Devices are sinks, named by an ID the sink's name keeps for the
// layer's life (PulseDeviceRegistry.h), so a sink that comes back under
// another index is the same device; every property call is one or two
// synchronous requests on the control connection, answered afresh. Without a server every call fails with kAudioErrorNotRunning
// (after at most the connection's connect bound) and the default output
// reads as failed; a later call reconnects.
//
// Taps, bridges and the subscription that follows new streams live on a
// second connection, whose mainloop thread is the audio thread (it asks for
// real-time scheduling once). A control request that times out drops only
// the control connection. A recovery thread watches the audio connection:
// as soon as the server is back after it went away (a restart included), it
// loads the taps again, restarts the bridges and tells the listener; it also
// drains the taps whose drain failed (a stalled server) once the server
// answers.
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
//   aggregate      'livn' global/0  uint32 1 while its tap's device is there,
//                                    0 once that sink went
//
// Taps, aggregate devices and IO callbacks live in PulseAudioHardwareStreams.cpp:
// a tap is a PulseAudioTaps tap, an aggregate device carries the tap's audio
// through at most one IO callback to the device. On PipeWire's pulse server,
// when our own PipeWire connection reaches the same daemon (it sees the tap
// sink the pulse server just made), that is a filter node linked into the
// device's graph (PipeWireTapFilter.h); otherwise a PulseAudioBridge from the
// tap's monitor to the device.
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

    // The device ID of the sink with that name, given now if it has none yet;
    // kAudioObjectUnknown for an empty name.
    AudioObjectID deviceID(const std::string& sinkName);

    // The start-up sweep of tap sinks a crashed run left (PulseAudioLeftovers.h);
    // `repaired` counts them. Call once, before the first tap.
    AudioStatus repairLeftoverTaps(unsigned& repaired);

    // Called on the recovery thread after taps and bridges were made again on
    // a server that came back, and when a tap whose device went may find it
    // again (the server came back, a sink appeared); the program schedules a
    // refresh from it. Set it before the first tap.
    void setStreamsRevivedListener(std::function<void()> listener);

    // How bridges made from now on buffer; for measurements.
    void setBridgeTuning(PulseBridgeTuning tuning) { bridgeTuning_ = tuning; }
    // The bridge's counters of an aggregate device, for measurements; none
    // when it has no bridge.
    std::optional<PulseAudioBridge::Statistics> bridgeStatistics(AudioObjectID device) const;
    // The filter's counters of an aggregate device on PipeWire's graph; none
    // when it has no filter.
    std::optional<PipeWireTapFilter::Statistics> filterStatistics(AudioObjectID device) const;

    // What carries the software path's audio.
    enum class SoftwarePath {
        pulseBridge,    // a record and a playback stream over the pulse protocol
        pipeWireGraph,  // a filter node in PipeWire's graph
    };
    // What the aggregate devices made from now on use where both could; the
    // PipeWire graph unless told otherwise (measurements compare the two).
    void setPipeWireGraphAllowed(bool allowed) { pipeWireAllowed_ = allowed; }
    // Where the graph's client library comes from, before the first
    // aggregate device: the system's libpipewire unless told otherwise (a
    // source answering none stands for a system without it).
    using PipeWireLibrarySource = const PipeWireLibrary* (*)();
    void setPipeWireLibrarySource(PipeWireLibrarySource source) { pipeWireLibrary_ = source; }
    // What the last aggregate device made uses; none before the first.
    std::optional<SoftwarePath> softwarePath() const;

    // The audio connection, where taps and bridges live.
    PulseAudioConnection& connection() { return audio_; }
    PulseAudioConnection& controlConnection() { return control_; }
    PulseAudioTaps& taps() { return taps_; }
    PulseAudioRequests& requests() { return requests_; }

private:
    AudioStatus defaultOutputDevice(AudioObjectID& device);
    AudioStatus deviceSink(AudioObjectID device, PulseSinkRecord& sink);
    // Properties of taps and the process object lookup (PulseAudioHardwareStreams.cpp).
    bool isStreamProperty(AudioObjectID object, const AudioPropertyAddress& address) const;
    AudioStatus streamPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                   const AudioPropertyValue* qualifier, AudioPropertyValue* outValue);

    // Whether a tap sink of the pulse server is a node of the PipeWire
    // daemon our own connection reaches: the same daemon then.
    bool pipeWireHolds(const std::string& tapSinkName);
    // With streamsLock_: made on first use.
    PipeWireGraph& pipeWireGraph();
    // With streamsLock_ (the taps call it as they stand in as the default):
    // a recording of the device's monitor, taken along to the tap's, put
    // back through PipeWire's session manager.
    bool returnRecording(std::uint32_t recording, const std::string& deviceSinkName);

    struct Aggregate {
        std::unique_ptr<TapPlayback> playback;
        PulseAudioBridge* bridge = nullptr;   // the playback's, when it is a bridge
        PipeWireTapFilter* filter = nullptr;  // the playback's, when it is a filter
        std::uintptr_t registration = 0;      // 0 for none
        std::uint32_t tap = 0;                // the tap it records
        // What a bridge in the filter's place would be made with, and the callback it would carry.
        PulseBridgeEndpoints endpoints;
        AudioDeviceIOProc proc = nullptr;
        void* clientData = nullptr;
    };
    // The aggregate's playback becomes a bridge.
    void useBridge(AudioObjectID device, Aggregate& aggregate);
    // Recovery thread, with streamsLock_: taps made again on a new connection
    // (PulseAudioTaps::revive), and the running bridges that read them
    // restarted. Answers whether the program is to refresh: it made any, or
    // a session that holds nothing may be built anew.
    bool reviveAfterReconnection();
    void recover();
    void wakeRecovery();
    Aggregate* aggregateAt(AudioObjectID device, AudioDeviceIOProcID procID, AudioStatus& status);
    // With streamsLock_: the playback (stopped) started; a bridge's stream at
    // the inverse of its tap's level, and the tap told of the stream; a
    // filter's output gain the same inverse (followLevel).
    int startPlayback(Aggregate& aggregate);
    // A filter's output gain follows its tap's level from now on.
    void followLevel(Aggregate& aggregate);
    void stopPlayback(Aggregate& aggregate);

    PulseAudioConnection control_;
    PulseAudioConnection audio_;
    PulseAudioRequests requests_;  // on control_
    // Made at the first aggregate device on PipeWire's pulse server, with
    // streamsLock_; before the aggregates, whose filters it carries.
    std::unique_ptr<PipeWireGraph> pipeWire_;
    // Declared after the connections and in this order, so bridges stop
    // before the taps they read are drained and unloaded.
    PulseAudioTaps taps_;  // on audio_
    std::map<AudioObjectID, Aggregate> aggregates_;
    // Any thread that asks about devices.
    std::mutex devicesLock_;
    PulseDeviceRegistry devices_;
    PulseBridgeTuning bridgeTuning_;
    bool pipeWireAllowed_ = true;
    PipeWireLibrarySource pipeWireLibrary_ = nullptr;  // none: the system's
    std::optional<SoftwarePath> lastPath_;
    std::uint32_t nextAggregate_ = 1;
    std::uintptr_t nextRegistration_ = 1;
    // Taps and aggregates, between the control thread and the recovery thread.
    // The audio thread never takes it.
    mutable std::mutex streamsLock_;
    std::function<void()> streamsRevived_;

    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::atomic<bool> woken_{false};
    bool stopping_ = false;       // under wakeLock_
    bool realtimeAsked_ = false;  // recovery thread only
    unsigned ticks_ = 0;          // recovery thread only
    // The last revive found no connection; written with streamsLock_, read by the recovery thread.
    std::atomic<bool> serverAway_{false};
    std::thread recovery_;  // last: started once everything above exists
};

}  // namespace kelvane::platform
