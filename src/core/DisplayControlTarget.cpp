/*
 * Converts a display target to and from a JSON object in which the I2C flag appears only when it
 * is true and the other four members are required.
 */
#include "core/DisplayControlTarget.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

namespace kelvane {

void to_json(nlohmann::json& json, const DisplayControlTarget& value) {
    json = nlohmann::json{{"id", value.id},
                          {"name", value.name},
                          {"supportsDDC", value.supportsDDC},
                          {"supportsVolumeCommand", value.supportsVolumeCommand}};
    if (value.i2cAccessMissing) {
        json["i2cAccessMissing"] = true;
    }
}

void from_json(const nlohmann::json& json, DisplayControlTarget& value) {
    const JSONObjectReader reader(json, "DisplayControlTarget");
    DisplayControlTarget decoded;
    decoded.id = reader.string("id");
    decoded.name = reader.string("name");
    decoded.supportsDDC = reader.boolean("supportsDDC");
    decoded.supportsVolumeCommand = reader.boolean("supportsVolumeCommand");
    // Tested for presence first, since the reader throws on a missing member; a value that is
    // present but not boolean still throws.
    decoded.i2cAccessMissing = json.contains("i2cAccessMissing") && reader.boolean("i2cAccessMissing");
    value = std::move(decoded);
}

}  // namespace kelvane
