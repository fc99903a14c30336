#pragma once

#include <cstdint>
#include <optional>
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
// The level bar alone, for hosts that draw a themed icon and lay an overlay over it.
[[nodiscard]] QImage renderLevelOverlay(const StatusIconLook& look, int size);
// The themed symbolic icon of the state, for hosts that draw icons by name:
// audio-volume-muted/low/medium/high-symbolic, by the same steps as the waves.
[[nodiscard]] std::string themeIconName(const StatusIconLook& look);
// Whether to draw for a dark panel, from the lightness (0 to 255) of the text
// colour the tray asks its icons to use, else of the panel's own pixels behind
// the icon. Neither known means dark: most panels are (GNOME's top bar always).
[[nodiscard]] bool darkPanel(std::optional<int> trayForegroundLightness,
                             std::optional<int> backgroundLightness = std::nullopt) noexcept;

}  // namespace StatusIconArtwork

}  // namespace kelvane
