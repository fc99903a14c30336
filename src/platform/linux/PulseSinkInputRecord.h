#pragma once

#include <cstdint>
#include <optional>

namespace kelvane::platform {

// What the layer keeps of a playing stream (pa_sink_input_info).
struct PulseSinkInputRecord {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;  // index of the sink it plays to
    // application.process.id of the client that made it, when it says one.
    std::optional<std::uint32_t> processID;
    // PipeWire's pulse server says "PipeWire" here (its moves settle late).
    bool onPipeWire = false;

    bool operator==(const PulseSinkInputRecord&) const = default;
};

// The process ID a stream's application.process.id text names: decimal
// digits only, within 32 bits; anything else names none.
std::optional<std::uint32_t> pulseProcessIDFromText(const char* text);

}  // namespace kelvane::platform
