#pragma once

#include "core/KelvaneState.h"
#include "core/UnavailableReason.h"

#include <optional>
#include <utility>
#include <variant>

namespace kelvane {

// The answer to a volume command: `applied` with the new state, or `ignored`
// with the reason and the state at the time (whose diagnostics explain why).
class VolumeCommandResult {
public:
    struct Applied {
        KelvaneState state;
        bool operator==(const Applied&) const = default;
    };
    struct Ignored {
        UnavailableReason reason = UnavailableReason::noOutputDevice;
        KelvaneState state;
        bool operator==(const Ignored&) const = default;
    };

    enum class Kind { applied, ignored };
    using Payload = std::variant<Applied, Ignored>;

    explicit VolumeCommandResult(Payload payload) : payload_(std::move(payload)) {}

    [[nodiscard]] static VolumeCommandResult applied(KelvaneState state) {
        return VolumeCommandResult(Applied{std::move(state)});
    }
    [[nodiscard]] static VolumeCommandResult ignored(UnavailableReason reason, KelvaneState state) {
        return VolumeCommandResult(Ignored{reason, std::move(state)});
    }

    [[nodiscard]] Kind kind() const noexcept { return static_cast<Kind>(payload_.index()); }
    [[nodiscard]] const Payload& payload() const noexcept { return payload_; }
    template <class T>
    [[nodiscard]] const T* getIf() const noexcept {
        return std::get_if<T>(&payload_);
    }

    // The state both variants carry.
    [[nodiscard]] const KelvaneState& state() const noexcept {
        return std::visit([](const auto& result) -> const KelvaneState& { return result.state; }, payload_);
    }
    // The reason of an `ignored` result; absent when applied.
    [[nodiscard]] std::optional<UnavailableReason> ignoredReason() const noexcept {
        if (const auto* ignoredResult = getIf<Ignored>()) {
            return ignoredResult->reason;
        }
        return std::nullopt;
    }

    bool operator==(const VolumeCommandResult&) const = default;

private:
    Payload payload_;
};

}  // namespace kelvane
