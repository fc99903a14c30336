#include "core/EQBand.h"

#include "messages/MessageTable.h"

#include "core/JSONObjectReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace kelvane {

namespace {

// The decimal integer part of a finite value. Formatting the truncated double
// (rather than casting it) stays exact and defined for values beyond 64 bits.
std::string integerPartText(double value) {
    const double whole = std::trunc(value) + 0.0;  // + 0.0 turns -0 into 0
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole, std::chars_format::fixed, 0);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

EQBand::EQBand(std::int64_t bandID, double frequency, std::string bandLabel, double gain)
    : id(bandID), frequencyHz(frequency), label(std::move(bandLabel)), gainDB(clampGain(gain)) {}

double EQBand::snap(double value, double lower, double upper) {
    if (!std::isfinite(value)) {
        return 0.0;
    }
    // std::round rounds halves away from zero. Doubling a huge value may give
    // infinity, which the limits below bring back into range.
    double snapped = std::round(value * 2.0) / 2.0 + 0.0;
    if (snapped <= lower) {
        snapped = lower;
    }
    if (snapped > upper) {
        snapped = upper;
    }
    return snapped;
}

double EQBand::clampGain(double value) { return snap(value, -12.0, 12.0); }

const std::vector<EQBand>& EQBand::defaults() {
    static const std::vector<EQBand> bands{
        EQBand(0, 60.0, messageText(MessageID::bandLow), 0.0),
        EQBand(1, 250.0, messageText(MessageID::bandLowMid), 0.0),
        EQBand(2, 1000.0, messageText(MessageID::bandMid), 0.0),
        EQBand(3, 4000.0, messageText(MessageID::bandHighMid), 0.0),
        EQBand(4, 12000.0, messageText(MessageID::bandHigh), 0.0),
    };
    return bands;
}

EQBand EQBand::settingGain(double gain) const { return EQBand(id, frequencyHz, label, gain); }

std::string EQBand::hzLabel() const {
    if (!std::isfinite(frequencyHz)) {
        return "?";
    }
    if (frequencyHz >= 1000.0) {
        return integerPartText(frequencyHz / 1000.0) + "k";
    }
    return integerPartText(frequencyHz);
}

void to_json(nlohmann::json& json, const EQBand& value) {
    json = nlohmann::json{
        {"id", value.id}, {"frequencyHz", value.frequencyHz}, {"label", value.label}, {"gainDB", value.gainDB}};
}

void from_json(const nlohmann::json& json, EQBand& value) {
    const JSONObjectReader reader(json, "EQBand");
    EQBand decoded;
    decoded.id = reader.integer("id");
    decoded.frequencyHz = reader.number("frequencyHz");
    decoded.label = reader.string("label");
    decoded.gainDB = reader.number("gainDB");
    value = std::move(decoded);
}

}  // namespace kelvane
