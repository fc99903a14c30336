/*
 * Exposes the GlassTokens colours as QColor through a QObject. Each getter reads its token and
 * converts it with toQColor() on every call; nothing is cached here, so the token constants remain
 * the single source of each colour.
 */
#include "app/GlassTokenPalette.h"

#include "app/GlassTokens.h"

namespace kelvane {

// fromRgbF() expects channels as fractions from 0 to 1, not 0 to 255, and takes opacity last as
// alpha: an opacity of 0.5 becomes a half transparent colour. The explicit casts make the
// conversion to float visible.
QColor toQColor(const GlassColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.opacity));
}

// A parent, when given, owns the palette and deletes it, as usual for a QObject.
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
QColor GlassTokenPalette::chipBackground() const { return toQColor(GlassTokens::chipBackground); }
QColor GlassTokenPalette::chipHoverBackground() const { return toQColor(GlassTokens::chipHoverBackground); }
QColor GlassTokenPalette::danger() const { return toQColor(GlassTokens::danger); }

}  // namespace kelvane
