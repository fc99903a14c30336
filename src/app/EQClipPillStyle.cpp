/*
 * Resolves the colours once, at construction, so a change of clipping needs a new style. While
 * clipping, all four come from the danger token, the fill from its 0.18 scaling.
 */
#include "app/EQClipPillStyle.h"

#include "app/GlassTokenPalette.h"
#include "app/GlassTokens.h"

namespace kelvane {

EQClipPillStyle::EQClipPillStyle(bool clipping)
    : dot(toQColor(clipping ? GlassTokens::danger : GlassColor{0.0, 0.0, 0.0, 0.2})),
      glow(toQColor(clipping ? GlassTokens::danger : GlassTokens::clear)),
      foreground(toQColor(clipping ? GlassTokens::danger : GlassTokens::dimForeground)),
      fill(toQColor(clipping ? GlassTokens::danger.scaled(0.18) : GlassColor{0.0, 0.0, 0.0, 0.04})) {}

}  // namespace kelvane
