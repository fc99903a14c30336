/*
 * Paints the tray icon and picks the theme icon name that goes with it. The full icon and the
 * overlay are drawn in a 16-unit square which the painter scales to the pixel size, and both use
 * the same level bar. waveCount decides the lit waves as well as the theme name, so the two change
 * at the same levels.
 */
#include "platform/qt/StatusIconArtwork.h"

#include "platform/qt/SpeakerOutline.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace kelvane::StatusIconArtwork {

namespace {

// The panel's accent blue, lighter on dark panels.
const QColor accentOnLight = QColor::fromRgbF(0.318f, 0.537f, 0.898f);
const QColor accentOnDark = QColor::fromRgbF(0.498f, 0.694f, 1.0f);

// The speaker body and cone in a 16-unit square.
constexpr SpeakerOutline speaker{
    .back = 1.5, .neck = 4.5, .front = 8.0, .boxTop = 5.5, .boxBottom = 8.5, .coneTop = 2.0, .coneBottom = 12.0};

// The level along the bottom of the 16-unit square: a faint track, filled in
// the accent (grey when off), empty when muted.
void drawLevelBar(QPainter& painter, const StatusIconLook& look) {
    const QColor glyph = glyphColour(look);
    const bool muted = look.symbolName == "speaker.slash.fill";
    // Clamped so that the fill stays inside the track: 150 counts as 1.0, and -5 as 0.0, which
    // draws no fill.
    const double level = static_cast<double>(std::clamp<std::int64_t>(look.levelPercent, 0, 100)) / 100.0;
    QColor track = glyph;
    // A quarter of the glyph's own opacity, so the track fades along with a disabled icon.
    track.setAlphaF(glyph.alphaF() * 0.25f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(1.0, 13.5, 14.0, 2.0), 1.0, 1.0);
    if (level > 0.0 && !muted) {
        painter.setBrush(look.enabled ? (look.darkPanel ? accentOnDark : accentOnLight) : glyph);
        // The full track is 14 units wide; a level of 50 fills 7 of them, from 1 to 8.
        painter.drawRoundedRect(QRectF(1.0, 13.5, 14.0 * level, 2.0), 1.0, 1.0);
    }
}

}  // namespace

int waveCount(std::int64_t levelPercent) noexcept {
    if (levelPercent <= 0) return 0;
    if (levelPercent <= 33) return 1;
    if (levelPercent <= 66) return 2;
    return 3;
}

QColor glyphColour(const StatusIconLook& look) {
    if (!look.enabled) return look.darkPanel ? QColor(255, 255, 255, 120) : QColor(0, 0, 0, 110);
    return look.darkPanel ? QColor(255, 255, 255, 240) : QColor(0, 0, 0, 220);
}

QImage render(const StatusIconLook& look, int size) {
    size = std::clamp(size, minimumSize, maximumSize);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all lengths are in icon units: at 24 pixels the factor is 1.5, and a pen of 1.4
    // units comes out 2.1 pixels wide.
    painter.scale(size / 16.0, size / 16.0);

    const QColor glyph = glyphColour(look);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyph);
    painter.drawPath(speaker.path());

    const bool muted = look.symbolName == "speaker.slash.fill";
    // A disabled icon gets no waves whatever its symbol says. Muted is tested first below, so a
    // muted and disabled icon still shows its cross, in grey.
    const bool off = look.symbolName == "speaker.fill" || !look.enabled;
    QPen line(glyph, 1.4, Qt::SolidLine, Qt::RoundCap);
    painter.setBrush(Qt::NoBrush);
    if (muted) {
        painter.setPen(line);
        painter.drawLine(QPointF(10.0, 4.5), QPointF(14.5, 9.5));
        painter.drawLine(QPointF(14.5, 4.5), QPointF(10.0, 9.5));
    } else if (!off) {
        const int lit = waveCount(look.levelPercent);
        for (int wave = 0; wave < 3; ++wave) {
            QColor colour = glyph;
            // Unlit waves are drawn faintly rather than left out: at 50 percent two are full and
            // the third has 28 percent of the glyph's opacity.
            if (wave >= lit) colour.setAlphaF(glyph.alphaF() * 0.28f);
            painter.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
            // The radii are 2.5, 4.7 and 6.9 around (7, 7), level with the cone's middle. Qt
            // counts arc angles in sixteenths of a degree, so each arc runs from -50 to +50
            // degrees and opens to the right.
            const double radius = 2.5 + 2.2 * wave;
            painter.drawArc(QRectF(7.0 - radius, 7.0 - radius, 2.0 * radius, 2.0 * radius), -50 * 16, 100 * 16);
        }
    }

    drawLevelBar(painter, look);
    painter.end();
    return image;
}

QImage renderLevelOverlay(const StatusIconLook& look, int size) {
    size = std::clamp(size, minimumSize, maximumSize);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    drawLevelBar(painter, look);
    painter.end();
    return image;
}

std::string themeIconName(const StatusIconLook& look) {
    if (look.symbolName == "speaker.slash.fill") return "audio-volume-muted-symbolic";
    switch (waveCount(look.levelPercent)) {
    case 0:
        return "audio-volume-muted-symbolic";
    case 1:
        return "audio-volume-low-symbolic";
    case 2:
        return "audio-volume-medium-symbolic";
    default:
        return "audio-volume-high-symbolic";
    }
}

bool darkPanel(std::optional<int> trayForegroundLightness, std::optional<int> backgroundLightness) noexcept {
    // The two tests run in opposite directions: light text (200) implies a dark panel, while a
    // light background (200) implies a light one. A known text colour wins, and the background is
    // then not looked at.
    if (trayForegroundLightness) return *trayForegroundLightness >= 128;
    if (backgroundLightness) return *backgroundLightness < 128;
    return true;
}

}  // namespace kelvane::StatusIconArtwork
