#pragma once

#include "core/GlassDialSnapshot.h"
#include "core/SetupGuideSnapshot.h"

#include <string>

// The setup guide's computed texts and flags.
namespace kelvane::SetupGuideRules {

// The keyboard row's status: off while control is off; that the desktop
// portal binds the keys, when it does (Wayland); the snapshot's status while
// the keys are not ours or nothing was captured yet; otherwise "Listening - "
// and the last captured key with its time.
[[nodiscard]] std::string keyboardStatusText(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                                             const std::string& lastCaptureDescription,
                                             bool keysThroughPortal = false);

// The hint under the keyboard row: control on, keys ours by our own grab,
// nothing captured yet.
[[nodiscard]] bool shouldShowVolumeKeysHint(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                                            const std::string& lastCaptureDescription,
                                            bool keysThroughPortal = false);

// On Wayland no program can take the keys for itself: while control is on,
// the keys are not ours there and no portal binds them, the keyboard row
// says how to bind the commands instead.
[[nodiscard]] bool shouldShowShortcutCommandsHint(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup,
                                                  bool waylandSession, bool keysThroughPortal = false);

// `text` with every command-line option ("--volume-up") kept whole where it
// wraps: a word joiner (U+2060) after each of its hyphens, so no line ends
// on "--" or "volume-".
[[nodiscard]] std::string keepOptionsWhole(const std::string& text);

// The software row's button title: "Sound Settings" for "Open Sound Settings",
// any other title unchanged.
[[nodiscard]] std::string setupAudioActionTitle(const SetupGuideSnapshot& setup);

// The software row's button does nothing when no switch is offered and the
// output needs no software mode.
[[nodiscard]] bool setupAudioActionDisabled(const GlassDialSnapshot& snapshot, const SetupGuideSnapshot& setup);

}  // namespace kelvane::SetupGuideRules
