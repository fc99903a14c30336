#pragma once

#include <cstdint>
#include <string>

#include <QImage>

namespace kelvane {

// What the tray icon shows: the state symbol (speaker with waves, muted, or
// off), the level as a bar along the bottom, drawn for a light or dark panel.
struct StatusIconLook {
    std::string symbolName;  // "speaker.wave.2.fill", "speaker.slash.fill" or "speaker.fill"
    std::int64_t levelPercent = 0;
    bool enabled = true;
    bool darkPanel = false;
    bool operator==(const StatusIconLook&) const = default;
};

namespace StatusIconArtwork {

// Tray slots are square, 16 to 48 pixels; other sizes are clamped into that range.
inline constexpr int minimumSize = 16;
inline constexpr int maximumSize = 48;

// Sound waves beside the speaker: none at 0, one to 33, two to 66, else three.
[[nodiscard]] int waveCount(std::int64_t levelPercent) noexcept;
// The glyph colour: near-black on light panels, white on dark ones, grey when off.
[[nodiscard]] QColor glyphColour(const StatusIconLook& look);
// The pixels of the icon, ARGB32 premultiplied, `size` square.
[[nodiscard]] QImage render(const StatusIconLook& look, int size);
// A panel is taken as dark on GNOME (its top bar is always dark) or when
// the desktop's window colour is dark.
[[nodiscard]] bool prefersDarkPanel(const std::string& currentDesktop, int windowLightness) noexcept;

}  // namespace StatusIconArtwork

}  // namespace kelvane
