/*
 * Builds the content of the dial screen's chips from a snapshot, setting flags but choosing no
 * colours. Flags left alone keep their defaults.
 */
#include "app/GlassDialChips.h"

#include "messages/MessageTable.h"

namespace kelvane::GlassDialChips {

GlassChipContent mute(const GlassDialSnapshot& snapshot) {
    GlassChipContent chip;
    chip.icon = snapshot.isMuted ? "speaker.slash.fill" : "speaker.wave.2.fill";
    chip.label = messageText(snapshot.isMuted ? MessageID::chipMuted : MessageID::chipMute);
    // Muted sets both flags, giving a danger icon beside an accent label, unless the chip is
    // disabled.
    chip.flags.active = snapshot.isMuted;
    chip.flags.dangerIcon = snapshot.isMuted;
    chip.flags.disabled = !snapshot.isControllable;
    return chip;
}

GlassChipContent equalizer(const GlassDialSnapshot& snapshot) {
    GlassChipContent chip;
    chip.icon = "slider.vertical.3";
    chip.label = messageText(MessageID::chipEqualizer);
    chip.subtitle = snapshot.eqChipSubtitle;
    chip.flags.active = snapshot.eqEnabled;
    // Dimmed rather than disabled, so an unavailable equalizer's chip can still show the hover
    // background.
    chip.flags.dimmed = !snapshot.eqAvailable;
    return chip;
}

GlassChipContent refresh() {
    GlassChipContent chip;
    chip.icon = "arrow.clockwise";
    chip.label = messageText(MessageID::chipRefresh);
    return chip;
}

}  // namespace kelvane::GlassDialChips
