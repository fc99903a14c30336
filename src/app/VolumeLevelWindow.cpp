/*
 * Draws a small card with a speaker tile, a level bar and a percentage, and hides it again after a
 * fixed time. showLevel stores the level, places the card, asks for a repaint and restarts the
 * timer; paintEvent later draws from the stored level alone. The window is built never to take the
 * focus, so a volume key does not disturb the application in use. One window serves repeated
 * calls.
 */
#include "app/VolumeLevelWindow.h"

#include "app/GlassTokenPalette.h"
#include "app/GlassTokens.h"
#include "app/VolumeLevelPlacement.h"
#include "messages/MessageTable.h"
#include "platform/linux/X11Compositing.h"
#include "platform/qt/SpeakerOutline.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <string>

namespace kelvane {

namespace {

// The positions in paintEvent are laid out for this size, so a change here needs a look at them
// too.
constexpr QSize cardSize{240, 52};

// A rounded rectangle in the dial's gradient, running from `from` to `to`.
void fillWithDialGradient(QPainter& painter, const QRectF& area, double radius, QPointF from, QPointF to) {
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, toQColor(GlassTokens::dialGradStart));
    gradient.setColorAt(1, toQColor(GlassTokens::dialGradEnd));
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, gradient);
}

}  // namespace

VolumeLevelWindow::VolumeLevelWindow(QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(cardSize);
    // Without a compositor the clear corners would show black: cut the window to the card.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !platform::x11CompositingManagerRunning()) {
        // The mask has the same corner radius as the card drawn in paintEvent; the two must change
        // together, or the corners will not match.
        QPainterPath card;
        card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardSize)), 14, 14);
        setMask(QRegion(card.toFillPolygon().toPolygon()));
    }
    // Starting a running timer begins its interval anew, so repeated key presses keep the window
    // up until a full interval after the last one.
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(shownMilliseconds);
    connect(&hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void VolumeLevelWindow::showLevel(int percent, bool muted) {
    // Out of range levels are limited, 130 to 100 for example, so the bar cannot run past its
    // track.
    shownPercent = std::clamp(percent, 0, 100);
    shownMuted = muted;
    // The window title names the level for accessibility tools.
    setWindowTitle(QString::fromStdString(
        formatMessage(MessageID::levelWindowTitle, {std::to_string(muted ? 0 : shownPercent)})));
    // screenAt gives null when the pointer is on no known screen, and the primary screen then
    // stands in. With no screen at all the window keeps its old position.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()) ? QGuiApplication::screenAt(QCursor::pos())
                                                                    : QGuiApplication::primaryScreen()) {
        setGeometry(volumeLevelWindowGeometry(screen->availableGeometry(), cardSize));
    }
    // Showing a window that is already visible does not repaint it, so a second key press would
    // otherwise leave the old level on display.
    update();
    show();
    hideTimer.start();
}

void VolumeLevelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the one pixel outline wholly inside the window instead of cutting
    // it in half at the edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 14, 14);
    painter.fillPath(cardPath, QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.94F));
    painter.setPen(QPen(toQColor(GlassTokens::hairline), 1));
    painter.drawPath(cardPath);

    // The app tile: the dial's gradient with a speaker on it.
    const QRectF tile(14, (height() - 24) / 2.0, 24, 24);
    fillWithDialGradient(painter, tile, 6, tile.topLeft(), tile.bottomRight());
    const double cx = tile.center().x();
    const double cy = tile.center().y();
    const SpeakerOutline speaker{.back = cx - 6,
                                 .neck = cx - 3,
                                 .front = cx + 1,
                                 .boxTop = cy - 2.5,
                                 .boxBottom = cy + 2.5,
                                 .coneTop = cy - 6,
                                 .coneBottom = cy + 6};
    painter.fillPath(speaker.path(), Qt::white);
    if (shownMuted) {
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(cx + 3, cy - 3), QPointF(cx + 8, cy + 3));
        painter.drawLine(QPointF(cx + 8, cy - 3), QPointF(cx + 3, cy + 3));
    } else {
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one runs from -50 to +50 degrees, a sound wave opening to the right.
        painter.drawArc(QRectF(cx - 2, cy - 4, 8, 8), -50 * 16, 100 * 16);
    }

    // The level bar.
    const QRectF track(50, height() / 2.0 - 3, width() - 50 - 56, 6);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 3, 3);
    painter.fillPath(trackPath, toQColor(GlassTokens::banner));
    const double filled = shownMuted ? 0.0 : track.width() * shownPercent / 100.0;
    if (filled > 0) {
        QRectF fill = track;
        // At 2 percent the fill would be 2.68 pixels wide. It is widened to 6, twice the corner
        // radius, so its ends stay round; a level of 0 draws no fill at all.
        fill.setWidth(std::max(filled, 6.0));
        fillWithDialGradient(painter, fill, 3, fill.topLeft(), fill.topRight());
    }

    QFont font = painter.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // Muted text is both greyed and shown as 0%, in agreement with the empty bar and the window
    // title.
    painter.setPen(toQColor(shownMuted ? GlassTokens::mutedForeground : GlassTokens::foreground));
    const QRectF label(width() - 52, 0, 40, height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignRight,
                     shownMuted ? QStringLiteral("0%") : QStringLiteral("%1%").arg(shownPercent));
}

}  // namespace kelvane
