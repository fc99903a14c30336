#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>

namespace kelvane {

// The external display taken to carry the audio of the current output.
// Hardware (DDC) control is chosen only when both flags are true.
struct DisplayControlTarget {
    // The display's platform identifier written in decimal.
    std::string id;
    std::string name;
    // The display answered a DDC/CI probe.
    bool supportsDDC = false;
    // The display accepts the speaker-volume command.
    bool supportsVolumeCommand = false;

    bool operator==(const DisplayControlTarget&) const = default;
};

void to_json(nlohmann::json& json, const DisplayControlTarget& value);
void from_json(const nlohmann::json& json, DisplayControlTarget& value);

} // namespace kelvane
