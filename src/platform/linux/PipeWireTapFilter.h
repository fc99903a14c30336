#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDeviceIOProc.h"
#include "platform/linux/PipeWireGraph.h"
#include "platform/linux/TapPlayback.h"

struct pw_filter;
struct pw_proxy;
struct spa_io_position;

namespace kelvane::platform {

// A tap's playback as a filter node in PipeWire's graph: its input ports take
// the tap sink's monitor ports, its output ports feed the device's playback
// ports, through links of our own. Linked so, the tap sink, the filter and
// the device are one group under the device's driver: each cycle's samples
// come in and go out in that cycle, with no buffer between two clocks and
// nothing to resample. The links and the filter belong to our connection, so
// they go when the process goes.
//
// The IO callback runs in the filter's process callback on PipeWire's data
// thread, which is real-time: each quantum's ports are interleaved into a
// buffer made at start (in pieces when a quantum is larger), handed to the
// callback and spread back to the output ports. Nothing there allocates,
// locks or waits. A device channel the tap does not carry is fed by the
// tap's channel of the same position, by its only channel when it has one,
// and otherwise left silent.
//
// Main thread only, except statistics().
class PipeWireTapFilter final : public TapPlayback {
public:
    struct Statistics {
        std::uint32_t cycles = 0;        // process calls with the callback installed, wrapping at 2^32
        std::uint32_t quantum = 0;       // frames of the last cycle
        std::uint32_t silentInputs = 0;  // cycles whose input ports had no buffer
    };

    // The tap sink and the device by their node names (the pulse server's
    // sink names), and the tap's channels.
    PipeWireTapFilter(PipeWireGraph& graph, AudioObjectID device, std::string tapSinkName, std::string deviceSinkName,
                      std::uint32_t channels);
    ~PipeWireTapFilter() override;
    PipeWireTapFilter(const PipeWireTapFilter&) = delete;
    PipeWireTapFilter& operator=(const PipeWireTapFilter&) = delete;

    void setIOProc(AudioDeviceIOProc proc, void* clientData) override;
    // Makes the filter and its links once the graph holds the tap sink and
    // the device with their ports; bounded.
    int start() override;
    void stop() override;
    bool running() const override { return started_; }
    int restart() override;

    Statistics statistics() const;
    // The filter's node, SPA_ID_INVALID while none exists.
    std::uint32_t nodeID() const;

    // The factor the processed sound leaves with: the inverse of the level
    // the device's own volume carries, so the sound is lowered once. Any
    // thread; the next cycle takes it.
    void setOutputGain(float gain) { outputGain_.store(gain, std::memory_order_relaxed); }

private:
    // With the graph's lock.
    int build();
    void teardown();

    // Data thread.
    void onProcess(spa_io_position* position);
    static void processTrampoline(void* data, spa_io_position* position);

    PipeWireGraph& graph_;
    AudioObjectID device_;
    std::string tapSinkName_;
    std::string deviceSinkName_;
    std::uint32_t channels_;
    AudioDeviceIOProc proc_ = nullptr;
    void* clientData_ = nullptr;
    bool started_ = false;

    // Made and cleared with the graph's lock, while the data thread does not process.
    const PipeWireLibrary* pw_ = nullptr;   // the graph's, once it connected
    std::uint64_t disconnectListener_ = 0;  // 0 for none
    pw_filter* filter_ = nullptr;
    struct Hooks;
    std::unique_ptr<Hooks> hooks_;
    std::vector<void*> inputs_;
    std::vector<void*> outputs_;
    std::vector<pw_proxy*> links_;
    std::vector<const float*> inputBuffers_;  // of the current cycle
    std::vector<float*> outputBuffers_;
    std::vector<float> inputFrames_;
    std::vector<float> outputFrames_;
    // Data thread only, once the filter is connected; set by teardown on the data thread.
    bool halted_ = false;
    std::uint64_t sampleTime_ = 0;

    std::atomic<float> outputGain_{1.0f};
    std::atomic<std::uint32_t> cycles_{0};
    std::atomic<std::uint32_t> quantum_{0};
    std::atomic<std::uint32_t> silentInputs_{0};
};

}  // namespace kelvane::platform
