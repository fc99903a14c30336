/*
 * Hands the compile-time colours of GlassTokens to QML as QColor values. Each getter passes the
 * constant of its own name through toQColor, which GlassViewRules also uses for the chip colours,
 * so both routes convert a colour in the same way. The object holds no state: a getter builds its
 * colour anew on each call and returns the same result each time. A new colour therefore needs its
 * constant in GlassTokens, a getter here, and both a property and a declaration in the header.
 */
#include "app/GlassTokenPalette.h"

#include "app/GlassTokens.h"

namespace kelvane {

// The channels are fractions from 0 to 1, not bytes: a red of 0.318 comes out as about 81 of 255.
// The opacity has to stay within 0 to 1, since fromRgbF warns and returns an invalid colour
// otherwise. The casts are explicit because GlassColor's values are narrowed to the float that Qt
// 6 takes.
QColor toQColor(const GlassColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.opacity));
}

GlassTokenPalette::GlassTokenPalette(QObject* parent) : QObject(parent) {}

QColor GlassTokenPalette::accentBlue() const { return toQColor(GlassTokens::accentBlue); }
QColor GlassTokenPalette::accentSoft() const { return toQColor(GlassTokens::accentSoft); }
QColor GlassTokenPalette::dialGradStart() const { return toQColor(GlassTokens::dialGradStart); }
QColor GlassTokenPalette::dialGradEnd() const { return toQColor(GlassTokens::dialGradEnd); }
QColor GlassTokenPalette::hardwareGradStart() const { return toQColor(GlassTokens::hardwareGradStart); }
QColor GlassTokenPalette::hardwareGradEnd() const { return toQColor(GlassTokens::hardwareGradEnd); }
QColor GlassTokenPalette::halo() const { return toQColor(GlassTokens::halo); }
QColor GlassTokenPalette::haloSoft() const { return toQColor(GlassTokens::haloSoft); }
QColor GlassTokenPalette::violetHalo() const { return toQColor(GlassTokens::violetHalo); }
QColor GlassTokenPalette::foreground() const { return toQColor(GlassTokens::foreground); }
QColor GlassTokenPalette::mutedForeground() const { return toQColor(GlassTokens::mutedForeground); }
QColor GlassTokenPalette::dimForeground() const { return toQColor(GlassTokens::dimForeground); }
QColor GlassTokenPalette::hairline() const { return toQColor(GlassTokens::hairline); }
QColor GlassTokenPalette::banner() const { return toQColor(GlassTokens::banner); }
// This is the plain constant. GlassViewRules::chipBackground is the call that weighs whether a
// chip is active, hovered or disabled.
QColor GlassTokenPalette::chipBackground() const { return toQColor(GlassTokens::chipBackground); }
QColor GlassTokenPalette::chipHoverBackground() const { return toQColor(GlassTokens::chipHoverBackground); }
QColor GlassTokenPalette::danger() const { return toQColor(GlassTokens::danger); }
QColor GlassTokenPalette::white() const { return toQColor(GlassTokens::white); }
// Transparent black, not transparent white: a fade from white that blends channel by channel
// darkens on its way here.
QColor GlassTokenPalette::clear() const { return toQColor(GlassTokens::clear); }
QColor GlassTokenPalette::appIconGradStart() const { return toQColor(GlassTokens::appIconGradStart); }
QColor GlassTokenPalette::appIconGradEnd() const { return toQColor(GlassTokens::appIconGradEnd); }
QColor GlassTokenPalette::appIconOff() const { return toQColor(GlassTokens::appIconOff); }
QColor GlassTokenPalette::switchOffBackground() const { return toQColor(GlassTokens::switchOffBackground); }
QColor GlassTokenPalette::rowBackground() const { return toQColor(GlassTokens::rowBackground); }
QColor GlassTokenPalette::actionOffBackground() const { return toQColor(GlassTokens::actionOffBackground); }
QColor GlassTokenPalette::trayRowHover() const { return toQColor(GlassTokens::trayRowHover); }
// Not equal to clear: the opacity of 0.001 survives in QColor's 16-bit channel as 66 of 65535,
// though alpha() reads 0 in eight bits.
QColor GlassTokenPalette::trayRowIdle() const { return toQColor(GlassTokens::trayRowIdle); }
QColor GlassTokenPalette::noteForeground() const { return toQColor(GlassTokens::noteForeground); }
QColor GlassTokenPalette::segmentsBackground() const { return toQColor(GlassTokens::segmentsBackground); }
QColor GlassTokenPalette::segmentShadow() const { return toQColor(GlassTokens::segmentShadow); }
QColor GlassTokenPalette::bandsBackground() const { return toQColor(GlassTokens::bandsBackground); }
QColor GlassTokenPalette::sliderTrack() const { return toQColor(GlassTokens::sliderTrack); }
QColor GlassTokenPalette::sliderZeroTick() const { return toQColor(GlassTokens::sliderZeroTick); }
QColor GlassTokenPalette::bandZeroLine() const { return toQColor(GlassTokens::bandZeroLine); }
QColor GlassTokenPalette::knobBorder() const { return toQColor(GlassTokens::knobBorder); }
QColor GlassTokenPalette::knobFocusBorder() const { return toQColor(GlassTokens::knobFocusBorder); }
QColor GlassTokenPalette::knobShadow() const { return toQColor(GlassTokens::knobShadow); }
QColor GlassTokenPalette::knobShadowNear() const { return toQColor(GlassTokens::knobShadowNear); }
QColor GlassTokenPalette::knobDot() const { return toQColor(GlassTokens::knobDot); }

}  // namespace kelvane
