#pragma once

#include <variant>

namespace kelvane {

// One volume request. Build one with the factories (`VolumeCommand::stepUp()`),
// branch on `kind()` or `std::visit` the `payload()`. Never stored.
class VolumeCommand {
public:
    // The requested level, 0.0 to 1.0.
    struct SetLevel {
        double level = 0.0;
        bool operator==(const SetLevel&) const = default;
    };
    struct SetMuted {
        bool muted = false;
        bool operator==(const SetMuted&) const = default;
    };
    struct StepUp {
        bool operator==(const StepUp&) const = default;
    };
    struct StepDown {
        bool operator==(const StepDown&) const = default;
    };
    struct ToggleMute {
        bool operator==(const ToggleMute&) const = default;
    };

    // In variant order; the index of each payload type in `Payload`.
    enum class Kind { setLevel, setMuted, stepUp, stepDown, toggleMute };
    using Payload = std::variant<SetLevel, SetMuted, StepUp, StepDown, ToggleMute>;

    explicit VolumeCommand(Payload payload) : payload_(payload) {}

    [[nodiscard]] static VolumeCommand setLevel(double level) { return VolumeCommand(SetLevel{level}); }
    [[nodiscard]] static VolumeCommand setMuted(bool muted) { return VolumeCommand(SetMuted{muted}); }
    [[nodiscard]] static VolumeCommand stepUp() { return VolumeCommand(StepUp{}); }
    [[nodiscard]] static VolumeCommand stepDown() { return VolumeCommand(StepDown{}); }
    [[nodiscard]] static VolumeCommand toggleMute() { return VolumeCommand(ToggleMute{}); }

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(payload_.index()); }
    [[nodiscard]] const Payload& payload() const noexcept { return payload_; }
    template <class T>
    [[nodiscard]] const T* getIf() const noexcept {
        return std::get_if<T>(&payload_);
    }

    bool operator==(const VolumeCommand&) const = default;

private:
    Payload payload_;
};

}  // namespace kelvane
