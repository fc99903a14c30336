/*
 * Carries the outcome of a key press as a value: one small struct per outcome, joined in a
 * variant. Nothing is carried out here; decidePanelKey returns the decision and its receiver acts
 * on it. Every alternative has a defaulted ==, which lets whole decisions be compared.
 */
#pragma once

#include <cstdint>
#include <variant>

namespace kelvane {

// What a key press in the open panel does. `notConsumed` passes the key on.
namespace PanelKeyAction {
struct NotConsumed {
    bool operator==(const NotConsumed&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};
struct ShowDial {
    bool operator==(const ShowDial&) const = default;
};
struct ClosePanel {
    bool operator==(const ClosePanel&) const = default;
};
// Holds the level to set, already stepped from the current one, not the size of the step.
struct SetVolume {
    std::int64_t percent = 0;
    bool operator==(const SetVolume&) const = default;
};
struct ToggleMute {
    bool operator==(const ToggleMute&) const = default;
};
// Signed: positive raises the band, negative lowers it.
struct AdjustFocusedEQBand {
    double delta = 0;
    bool operator==(const AdjustFocusedEQBand&) const = default;
};
// Counts from zero: the key "1" gives index 0, "6" gives 5.
struct SelectPresetByIndex {
    std::int64_t index = 0;
    bool operator==(const SelectPresetByIndex&) const = default;
};
// Asks first when the profile differs from the default.
struct ResetEQ {
    bool operator==(const ResetEQ&) const = default;
};
}  // namespace PanelKeyAction

using PanelKeyDecision =
    std::variant<PanelKeyAction::NotConsumed, PanelKeyAction::Quit, PanelKeyAction::ShowDial,
                 PanelKeyAction::ClosePanel, PanelKeyAction::SetVolume, PanelKeyAction::ToggleMute,
                 PanelKeyAction::AdjustFocusedEQBand, PanelKeyAction::SelectPresetByIndex, PanelKeyAction::ResetEQ>;

[[nodiscard]] inline bool isConsumed(const PanelKeyDecision& decision) noexcept {
    return !std::holds_alternative<PanelKeyAction::NotConsumed>(decision);
}

}  // namespace kelvane
