/*
 * Implements the queries and the JSON form of the control mode. The kind is the index of the
 * variant's active payload, and that one index drives the name table, the switches and the JSON
 * member name. Writing visits the payload and wraps it in an object under the kind's name; reading
 * checks for that single member, then uses its name to choose the factory.
 */
#include "core/ControlMode.h"

#include "messages/MessageTable.h"

#include "core/JSONObjectReader.h"
#include "core/Overloaded.h"
#include "core/RawValueNames.h"

#include <nlohmann/json.hpp>

namespace kelvane {

namespace {

// The order must match both Kind and the Payload variant, because kind() is a plain cast of the
// variant index. A mode made by softwareTap("42") has index 2 and so gets the third name.
constexpr RawValueNames<ControlMode::Kind, 5> kindNames({
    "systemVolume",
    "hardwareDDC",
    "softwareTap",
    "unavailable",
    "disabled",
});

}  // namespace

bool ControlMode::isControllable() const noexcept {
    switch (kind()) {
    case Kind::systemVolume:
    case Kind::hardwareDDC:
    case Kind::softwareTap:
        return true;
    case Kind::unavailable:
    case Kind::disabled:
        return false;
    }
    // Satisfies the compiler for kinds outside the enumerators, for example from a variant left
    // valueless by an exception; such a mode counts as not controllable.
    return false;
}

std::string_view ControlMode::userFacingName() const noexcept {
    switch (kind()) {
    case Kind::systemVolume:
        return messageText(MessageID::modeSystemVolume);
    case Kind::hardwareDDC:
        return messageText(MessageID::modeMonitorHardware);
    case Kind::softwareTap:
        return messageText(MessageID::modeSoftwareVolume);
    case Kind::unavailable:
        return messageText(MessageID::modeUnavailable);
    case Kind::disabled:
        return messageText(MessageID::modeDisabled);
    }
    return messageText(MessageID::modeUnavailable);
}

std::string_view rawValue(ControlMode::Kind kind) { return kindNames.name(kind); }

void to_json(nlohmann::json& json, const ControlMode& value) {
    // std::visit needs the same return type from every lambda, so the payload without fields
    // returns an empty JSON object too.
    const auto payload = std::visit(Overloaded{
                                        [](const ControlMode::SystemVolume& mode) {
                                            return nlohmann::json{{"deviceID", mode.deviceID}};
                                        },
                                        [](const ControlMode::HardwareDDC& mode) {
                                            return nlohmann::json{{"displayID", mode.displayID}};
                                        },
                                        [](const ControlMode::SoftwareTap& mode) {
                                            return nlohmann::json{{"deviceID", mode.deviceID}};
                                        },
                                        [](const ControlMode::Unavailable& mode) {
                                            return nlohmann::json{{"_0", mode.reason}};
                                        },
                                        [](const ControlMode::Disabled&) { return nlohmann::json::object(); },
                                    },
                                    value.payload());
    // Starting from a fresh object drops whatever the caller's JSON held, which keeps the
    // one-member form that from_json insists on.
    json = nlohmann::json::object();
    json[std::string(rawValue(value.kind()))] = payload;
}

void from_json(const nlohmann::json& json, ControlMode& value) {
    if (!json.is_object()) {
        throw JSONDecodeError("Expected an object for ControlMode.");
    }
    // Refuses both an empty object and one with several variants. The begin() below relies on
    // this, as it is dereferenced without another check.
    if (json.size() != 1) {
        throw JSONDecodeError("Invalid number of keys found, expected one.");
    }
    const auto member = json.begin();
    const auto kind = kindNames.parse(member.key());
    if (!kind) {
        throw JSONDecodeError("Unknown ControlMode variant " + member.key() + ".");
    }
    // The context name carries the variant, such as "ControlMode.softwareTap", to tell which
    // payload was being read.
    const JSONObjectReader reader(member.value(), "ControlMode." + member.key());
    // Each case reads its payload before assigning, so a throw from the reader leaves the old mode
    // in place.
    switch (*kind) {
    case ControlMode::Kind::systemVolume:
        value = ControlMode::systemVolume(reader.string("deviceID"));
        return;
    case ControlMode::Kind::hardwareDDC:
        value = ControlMode::hardwareDDC(reader.string("displayID"));
        return;
    case ControlMode::Kind::softwareTap:
        value = ControlMode::softwareTap(reader.string("deviceID"));
        return;
    case ControlMode::Kind::unavailable:
        value = ControlMode::unavailable(
            reader.rawValue<UnavailableReason>("_0", "UnavailableReason", parseUnavailableReason));
        return;
    // There is no field to read, so members inside this payload are not looked at here.
    case ControlMode::Kind::disabled:
        value = ControlMode::disabled();
        return;
    }
}

}  // namespace kelvane
