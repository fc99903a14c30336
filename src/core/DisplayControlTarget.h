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
    // No monitor answered because the I2C buses could not be opened: their
    // device nodes are missing (i2c-dev not loaded) or not permitted.
    bool i2cAccessMissing = false;

    bool operator==(const DisplayControlTarget&) const = default;
};

void to_json(nlohmann::json& json, const DisplayControlTarget& value);
void from_json(const nlohmann::json& json, DisplayControlTarget& value);

}  // namespace kelvane
