#include "platform/linux/PipeWireTapFilter.h"

#include <pipewire/pipewire.h>
#include <pulse/def.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "platform/linux/PipeWireLibrary.h"

// libpipewire's interface calls are macros that cast in C's way.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace kelvane::platform {
namespace {

// Frames handed to the IO callback at a time: a quantum above it (the
// graph's limit is 8192) is processed in pieces.
constexpr std::uint32_t kPieceFrames = 1024;
// PipeWire announces a sink's ports a little after the sink, and a filter's
// once the daemon has made its node; a real fault takes far longer.
constexpr auto kGraphBound = std::chrono::milliseconds(2000);

std::uint32_t nextFilterNumber() {
    static std::atomic<std::uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int haltOnDataThread(struct spa_loop* /*loop*/, bool /*async*/, std::uint32_t /*seq*/, const void* /*data*/,
                     std::size_t /*size*/, void* userData) {
    *static_cast<bool*>(userData) = true;
    return 0;
}

// The tap channel that feeds device port `port`: the one at the same
// position, else the only one, else none.
std::optional<std::size_t> feedingChannel(const std::vector<PipeWirePort>& tapChannels, const PipeWirePort& port) {
    for (std::size_t channel = 0; channel < tapChannels.size(); ++channel) {
        if (!port.channel.empty() && tapChannels[channel].channel == port.channel) return channel;
    }
    if (tapChannels.size() == 1) return 0;
    return std::nullopt;
}

}  // namespace

struct PipeWireTapFilter::Hooks {
    spa_hook filter{};
    pw_filter_events events{};
};

PipeWireTapFilter::PipeWireTapFilter(PipeWireGraph& graph, AudioObjectID device, std::string tapSinkName,
                                     std::string deviceSinkName, std::uint32_t channels)
    : graph_(graph),
      device_(device),
      tapSinkName_(std::move(tapSinkName)),
      deviceSinkName_(std::move(deviceSinkName)),
      channels_(channels) {}

PipeWireTapFilter::~PipeWireTapFilter() { stop(); }

void PipeWireTapFilter::setIOProc(AudioDeviceIOProc proc, void* clientData) {
    proc_ = proc;
    clientData_ = clientData;
}

int PipeWireTapFilter::start() {
    if (started_) return 0;
    PipeWireGraph::Lock lock(graph_);
    if (const int error = build()) {
        teardown();
        return error;
    }
    started_ = true;
    return 0;
}

void PipeWireTapFilter::stop() {
    if (!started_) return;
    PipeWireGraph::Lock lock(graph_);
    teardown();
    started_ = false;
}

int PipeWireTapFilter::restart() {
    if (!started_) return 0;
    PipeWireGraph::Lock lock(graph_);
    teardown();
    if (const int error = build()) {
        // Stays started: the next restart (the server back once more) tries again.
        teardown();
        return error;
    }
    return 0;
}

std::uint32_t PipeWireTapFilter::nodeID() const {
    return filter_ != nullptr ? pw_->filterGetNodeId(filter_) : SPA_ID_INVALID;
}

PipeWireTapFilter::Statistics PipeWireTapFilter::statistics() const {
    constexpr auto relaxed = std::memory_order_relaxed;
    return Statistics{cycles_.load(relaxed), quantum_.load(relaxed), silentInputs_.load(relaxed)};
}

int PipeWireTapFilter::build() {
    if (!graph_.connect(kGraphBound)) return PA_ERR_CONNECTIONREFUSED;
    pw_ = &graph_.library();
    const PipeWireLibrary& pw = *pw_;
    // Destroyed before the connection it is made on: whoever reconnects the
    // graph first (a session made after a restart, or the taps putting a
    // recording back) would otherwise leave it on a core that is gone.
    disconnectListener_ = graph_.addDisconnectListener([this] { teardown(); });
    const std::uint32_t channels = channels_;
    if (channels == 0) return PA_ERR_INVALID;

    // The tap sink and the device, each with its ports.
    std::optional<PipeWireNode> tap;
    std::optional<PipeWireNode> device;
    std::vector<PipeWirePort> tapMonitor;
    std::vector<PipeWirePort> devicePlayback;
    graph_.waitUntil(
        [&] {
            tap = graph_.nodeNamed(tapSinkName_);
            device = graph_.nodeNamed(deviceSinkName_);
            if (!tap || !device) return false;
            tapMonitor.clear();
            for (const PipeWirePort& port : graph_.ports(tap->id, true)) {
                if (port.monitor) tapMonitor.push_back(port);
            }
            devicePlayback = graph_.ports(device->id, false);
            return tapMonitor.size() >= channels && !devicePlayback.empty();
        },
        kGraphBound);
    if (!tap || !device) return PA_ERR_NOENTITY;
    if (tapMonitor.size() < channels || devicePlayback.empty()) return PA_ERR_TIMEOUT;
    tapMonitor.resize(channels);

    const std::string name = "kelvane_filter_" + std::to_string(getpid()) + "_" + std::to_string(nextFilterNumber());
    pw_properties* props =
        pw.propertiesNew(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Filter", PW_KEY_MEDIA_ROLE, "DSP",
                         PW_KEY_NODE_NAME, name.c_str(), PW_KEY_NODE_DESCRIPTION, "Kelvane Software Volume", nullptr);
    filter_ = pw.filterNew(graph_.core(), name.c_str(), props);
    if (filter_ == nullptr) return PA_ERR_INTERNAL;
    hooks_ = std::make_unique<Hooks>();
    hooks_->events.version = PW_VERSION_FILTER_EVENTS;
    hooks_->events.process = &processTrampoline;
    hooks_->events.state_changed = [](void* data, enum pw_filter_state, enum pw_filter_state, const char*) {
        // Loop thread: whoever waits on the graph looks again.
        auto* self = static_cast<PipeWireTapFilter*>(data);
        self->pw_->threadLoopSignal(self->graph_.loop(), false);
    };
    pw.filterAddListener(filter_, &hooks_->filter, &hooks_->events, this);

    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        const std::string position =
            tapMonitor[channel].channel.empty() ? "AUX" + std::to_string(channel) : tapMonitor[channel].channel;
        const std::string inputName = "input_" + position;
        const std::string outputName = "output_" + position;
        void* input =
            pw.filterAddPort(filter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(std::uint32_t),
                             pw.propertiesNew(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                                              inputName.c_str(), PW_KEY_AUDIO_CHANNEL, position.c_str(), nullptr),
                             nullptr, 0);
        void* output =
            pw.filterAddPort(filter_, PW_DIRECTION_OUTPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(std::uint32_t),
                             pw.propertiesNew(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                                              outputName.c_str(), PW_KEY_AUDIO_CHANNEL, position.c_str(), nullptr),
                             nullptr, 0);
        if (input == nullptr || output == nullptr) return PA_ERR_INTERNAL;
        inputs_.push_back(input);
        outputs_.push_back(output);
    }
    inputBuffers_.assign(channels, nullptr);
    outputBuffers_.assign(channels, nullptr);
    inputFrames_.assign(static_cast<std::size_t>(kPieceFrames) * channels, 0.0f);
    outputFrames_.assign(static_cast<std::size_t>(kPieceFrames) * channels, 0.0f);
    halted_ = false;
    if (pw.filterConnect(filter_, PW_FILTER_FLAG_RT_PROCESS, nullptr, 0) < 0) return PA_ERR_INTERNAL;

    // Our node and its ports, as the registry tells them.
    std::vector<PipeWirePort> ins;
    std::vector<PipeWirePort> outs;
    const bool announced = graph_.waitUntil(
        [&] {
            const std::uint32_t node = pw.filterGetNodeId(filter_);
            if (node == SPA_ID_INVALID) return false;
            ins = graph_.ports(node, false);
            outs = graph_.ports(node, true);
            return ins.size() == channels && outs.size() == channels;
        },
        kGraphBound);
    if (!announced) return graph_.connected() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED;
    const std::uint32_t node = pw.filterGetNodeId(filter_);

    const auto link = [&](std::uint32_t outputNode, std::uint32_t outputPort, std::uint32_t inputNode,
                          std::uint32_t inputPort) {
        // Passive: our links alone keep neither the tap nor the device
        // running, so with nothing played into the tap the device may sleep
        // by the server's own rule, and wakes with the next stream.
        pw_properties* linkProps =
            pw.propertiesNew(PW_KEY_OBJECT_LINGER, "false", PW_KEY_LINK_PASSIVE, "true", nullptr);
        pw.propertiesSetf(linkProps, PW_KEY_LINK_OUTPUT_NODE, "%u", outputNode);
        pw.propertiesSetf(linkProps, PW_KEY_LINK_OUTPUT_PORT, "%u", outputPort);
        pw.propertiesSetf(linkProps, PW_KEY_LINK_INPUT_NODE, "%u", inputNode);
        pw.propertiesSetf(linkProps, PW_KEY_LINK_INPUT_PORT, "%u", inputPort);
        auto* proxy = static_cast<pw_proxy*>(pw_core_create_object(
            graph_.core(), "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &linkProps->dict, 0));
        pw.propertiesFree(linkProps);
        if (proxy != nullptr) links_.push_back(proxy);
        return proxy != nullptr;
    };
    // Our ports in the order we added them: port.id counts per direction from 0.
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        if (!link(tap->id, tapMonitor[channel].id, node, ins[channel].id)) return PA_ERR_INTERNAL;
    }
    for (const PipeWirePort& port : devicePlayback) {
        const auto channel = feedingChannel(tapMonitor, port);
        if (!channel) continue;
        if (!link(node, outs[*channel].id, device->id, port.id)) return PA_ERR_INTERNAL;
    }
    if (!graph_.sync(kGraphBound)) return graph_.connected() ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED;
    for (pw_proxy* proxy : links_) {
        if (graph_.takeProxyError(pw.proxyGetId(proxy)) != 0) return PA_ERR_ACCESS;
    }
    return 0;
}

void PipeWireTapFilter::teardown() {
    // None: nothing was ever made (no libpipewire, or no daemon).
    if (pw_ == nullptr) return;
    const PipeWireLibrary& pw = *pw_;
    if (disconnectListener_ != 0) graph_.removeDisconnectListener(disconnectListener_);
    disconnectListener_ = 0;
    for (pw_proxy* proxy : links_) pw.proxyDestroy(proxy);
    links_.clear();
    if (filter_ != nullptr) {
        // On the data thread, between two cycles: once it has run, no process
        // call is under way and none will touch the callback again.
        if (pw_context* context = graph_.context()) {
            pw_loop_invoke(pw.dataLoopGetLoop(pw.contextGetDataLoop(context)), &haltOnDataThread, 0, nullptr, 0, true,
                           &halted_);
        }
        spa_hook_remove(&hooks_->filter);
        pw.filterDestroy(filter_);
        filter_ = nullptr;
    }
    hooks_.reset();
    inputs_.clear();
    outputs_.clear();
}

void PipeWireTapFilter::onProcess(spa_io_position* position) {
    if (halted_ || proc_ == nullptr || position == nullptr) return;
    const PipeWireLibrary& pw = *pw_;
    const auto frames = static_cast<std::uint32_t>(position->clock.duration);
    const std::size_t channels = inputs_.size();
    // Once per port and cycle: each call takes the port's buffer of this cycle.
    bool silent = false;
    const float gain = outputGain_.load(std::memory_order_relaxed);
    for (std::size_t channel = 0; channel < channels; ++channel) {
        inputBuffers_[channel] = static_cast<const float*>(pw.filterGetDspBuffer(inputs_[channel], frames));
        outputBuffers_[channel] = static_cast<float*>(pw.filterGetDspBuffer(outputs_[channel], frames));
        if (inputBuffers_[channel] == nullptr) silent = true;
    }
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t piece = std::min(frames - done, kPieceFrames);
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const float* in = inputBuffers_[channel];
            for (std::uint32_t frame = 0; frame < piece; ++frame) {
                inputFrames_[frame * channels + channel] = in != nullptr ? in[done + frame] : 0.0f;
            }
        }
        const auto bytes = static_cast<std::uint32_t>(piece * channels * sizeof(float));
        AudioBuffer input{static_cast<std::uint32_t>(channels), bytes, inputFrames_.data()};
        AudioBuffer output{static_cast<std::uint32_t>(channels), bytes, outputFrames_.data()};
        AudioBufferList inputList{1, &input};
        AudioBufferList outputList{1, &output};
        const AudioTimeStamp now{static_cast<double>(sampleTime_), static_cast<std::uint64_t>(position->clock.nsec)};
        proc_(device_, &now, &inputList, &now, &outputList, &now, clientData_);
        sampleTime_ += piece;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            float* out = outputBuffers_[channel];
            if (out == nullptr) continue;
            for (std::uint32_t frame = 0; frame < piece; ++frame) {
                out[done + frame] = outputFrames_[frame * channels + channel] * gain;
            }
        }
        done += piece;
    }
    constexpr auto relaxed = std::memory_order_relaxed;
    cycles_.store(cycles_.load(relaxed) + 1, relaxed);
    quantum_.store(frames, relaxed);
    if (silent) silentInputs_.store(silentInputs_.load(relaxed) + 1, relaxed);
}

void PipeWireTapFilter::processTrampoline(void* data, spa_io_position* position) {
    static_cast<PipeWireTapFilter*>(data)->onProcess(position);
}

}  // namespace kelvane::platform
