#pragma once

#include "core/UnavailableReason.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kelvane {

// How volume commands reach the current output. Build one with the factories
// (`ControlMode::systemVolume("42")`), branch on `kind()` or `std::visit` the
// `payload()`, and read a variant's payload with `getIf<...>()`.
class ControlMode {
public:
    // The platform's own volume of the device with that AudioOutputDevice id.
    struct SystemVolume {
        std::string deviceID;
        bool operator==(const SystemVolume&) const = default;
    };
    // The monitor's speaker volume over DDC/CI, display with that DisplayControlTarget id.
    struct HardwareDDC {
        std::string displayID;
        bool operator==(const HardwareDDC&) const = default;
    };
    // The software volume pipeline on the device with that AudioOutputDevice id.
    struct SoftwareTap {
        std::string deviceID;
        bool operator==(const SoftwareTap&) const = default;
    };
    // No control is possible, for that reason.
    struct Unavailable {
        UnavailableReason reason = UnavailableReason::noOutputDevice;
        bool operator==(const Unavailable&) const = default;
    };
    // The user switched the system off.
    struct Disabled {
        bool operator==(const Disabled&) const = default;
    };

    // In variant order; the index of each payload type in `Payload`.
    enum class Kind { systemVolume, hardwareDDC, softwareTap, unavailable, disabled };
    using Payload = std::variant<SystemVolume, HardwareDDC, SoftwareTap, Unavailable, Disabled>;

    // `unavailable(noOutputDevice)`.
    ControlMode() : payload_(Unavailable{}) {}
    explicit ControlMode(Payload payload) : payload_(std::move(payload)) {}

    [[nodiscard]] static ControlMode systemVolume(std::string deviceID) {
        return ControlMode(SystemVolume{std::move(deviceID)});
    }
    [[nodiscard]] static ControlMode hardwareDDC(std::string displayID) {
        return ControlMode(HardwareDDC{std::move(displayID)});
    }
    [[nodiscard]] static ControlMode softwareTap(std::string deviceID) {
        return ControlMode(SoftwareTap{std::move(deviceID)});
    }
    [[nodiscard]] static ControlMode unavailable(UnavailableReason reason) {
        return ControlMode(Unavailable{reason});
    }
    [[nodiscard]] static ControlMode disabled() { return ControlMode(Disabled{}); }

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(payload_.index()); }
    [[nodiscard]] const Payload& payload() const noexcept { return payload_; }
    template <class T>
    [[nodiscard]] const T* getIf() const noexcept {
        return std::get_if<T>(&payload_);
    }

    // True for systemVolume, hardwareDDC and softwareTap.
    [[nodiscard]] bool isControllable() const noexcept;
    // "System volume", "Monitor hardware", "Software volume", "Unavailable", "Disabled".
    [[nodiscard]] std::string_view userFacingName() const noexcept;

    bool operator==(const ControlMode&) const = default;

private:
    Payload payload_;
};

// The variant name of a kind, as used for the JSON member.
[[nodiscard]] std::string_view rawValue(ControlMode::Kind kind);

// An object with exactly one member named after the variant:
// {"systemVolume":{"deviceID":"42"}}, {"hardwareDDC":{"displayID":"1"}},
// {"softwareTap":{"deviceID":"42"}}, {"unavailable":{"_0":"noOutputDevice"}},
// {"disabled":{}}.
void to_json(nlohmann::json& json, const ControlMode& value);
void from_json(const nlohmann::json& json, ControlMode& value);

}  // namespace kelvane
