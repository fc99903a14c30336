/*
 * Draws a named symbol as vector strokes and fills in one colour. A table built once maps each
 * name to a function that draws on a 16 by 16 grid with y growing downwards. paint() looks up the
 * current name, fits that grid into the item and passes the function a pen and the colour. The
 * setters store a property, signal the change and schedule a repaint. A new symbol needs only a
 * new table entry, drawn in grid units.
 */
#include "app/GlassSymbolIcon.h"

#include "platform/qt/SpeakerOutline.h"

#include <cmath>
#include <functional>
#include <map>

#include <QPainter>
#include <QPainterPath>

namespace kelvane {

namespace {

using Drawing = std::function<void(QPainter&, const QPen&, const QColor&)>;

// The filled speaker, and the outlined one drawn a little inside it.
constexpr SpeakerOutline filledSpeaker{
    .back = 1.5, .neck = 4.3, .front = 8.0, .boxTop = 5.8, .boxBottom = 10.2, .coneTop = 2.5, .coneBottom = 13.5};
// A stroke straddles its path and adds half the pen width outside it, so the smaller shape keeps
// the outlined speaker near the filled one's size.
constexpr SpeakerOutline outlinedSpeaker{
    .back = 1.8, .neck = 4.3, .front = 7.6, .boxTop = 6.0, .boxBottom = 10.0, .coneTop = 3.0, .coneBottom = 13.0};

void speaker(QPainter& p, const QColor& colour) { p.fillPath(filledSpeaker.path(), colour); }

// Arcs centred on (8, 8) with radii 2.6, 5.0 and so on. Qt counts angles in sixteenths of a
// degree, anticlockwise from three o'clock, so each arc runs from -50 to +50 degrees and bulges to
// the right.
void waves(QPainter& p, const QPen& pen, int count) {
    p.setPen(pen);
    for (int i = 0; i < count; ++i) {
        const double r = 2.6 + 2.4 * i;
        p.drawArc(QRectF(8.0 - r, 8.0 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
}

// The table is built on the first call and then shared by all icons, so a drawing must keep no
// state of its own. Painter settings persist between steps, so each drawing sets the pen and brush
// its shapes need.
const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table{
        {"speaker.wave.2.fill",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             speaker(p, c);
             waves(p, pen, 2);
         }},
        {"speaker.wave.2",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawPath(outlinedSpeaker.path());
             waves(p, pen, 2);
         }},
        {"speaker.slash.fill",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             speaker(p, c);
             p.setPen(pen);
             // Two strokes crossing at (12.25, 8), to the right of the speaker.
             p.drawLine(QPointF(10.0, 5.5), QPointF(14.5, 10.5));
             p.drawLine(QPointF(14.5, 5.5), QPointF(10.0, 10.5));
         }},
        {"slider.vertical.3",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             p.setPen(pen);
             const double xs[] = {3.5, 8.0, 12.5};
             const double knobs[] = {10.0, 5.0, 8.5};
             for (int i = 0; i < 3; ++i) p.drawLine(QPointF(xs[i], 2.0), QPointF(xs[i], 14.0));
             // The knobs go over the finished tracks, without a pen so that the stroke does not
             // enlarge them. The first spans 1.5 to 5.5 across and 8.8 to 11.2 down.
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(xs[i] - 2.0, knobs[i] - 1.2, 4.0, 2.4), 1, 1);
         }},
        {"xmark",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.drawLine(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
             p.drawLine(QPointF(12.0, 4.0), QPointF(4.0, 12.0));
         }},
        {"waveform",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             const double heights[] = {3.0, 7.0, 11.0, 6.0, 9.0, 4.0};
             for (int i = 0; i < 6; ++i) {
                 // Six bars from x = 2.5 to 13.5, each centred on y = 8; the third, 11 high, runs
                 // from 2.5 to 13.5.
                 const double x = 2.5 + i * 2.2;
                 p.drawLine(QPointF(x, 8.0 - heights[i] / 2), QPointF(x, 8.0 + heights[i] / 2));
             }
         }},
        {"keyboard",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(1.0, 4.0, 14.0, 8.5), 1.5, 1.5);
             // Keys are about one unit in size, so outlining them with the pen would run them
             // together.
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int row = 0; row < 2; ++row) {
                 for (int key = 0; key < 5; ++key) {
                     p.drawRect(QRectF(3.0 + key * 2.2, 5.8 + row * 2.0, 1.1, 1.0));
                 }
             }
             p.drawRect(QRectF(5.0, 10.0, 6.0, 1.0));
         }},
        {"arrow.clockwise",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             p.setPen(pen);
             // Starts at 80 degrees and sweeps 290 anticlockwise, ending at 10, which leaves the
             // gap at the upper right. The head sits at the 80-degree end and points right, into
             // the gap.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 80 * 16, 290 * 16);
             QPainterPath head;
             head.moveTo(8.0, 0.6);
             head.lineTo(11.2, 2.8);
             head.lineTo(8.0, 5.0);
             head.closeSubpath();
             p.fillPath(head, c);
         }},
        {"gearshape",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             for (int i = 0; i < 8; ++i) {
                 // Eight teeth 45 degrees apart, each running outwards from the ring's radius of
                 // 4.6 to 6.6.
                 const double a = i * M_PI / 4;
                 p.drawLine(QPointF(8 + 4.6 * std::cos(a), 8 + 4.6 * std::sin(a)),
                            QPointF(8 + 6.6 * std::cos(a), 8 + 6.6 * std::sin(a)));
             }
             p.drawEllipse(QPointF(8, 8), 4.6, 4.6);
             p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
         }},
        {"chevron.left",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(5, 8), QPointF(10, 13)}));
         }},
        {"exclamationmark.triangle",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawPolygon(QPolygonF({QPointF(8, 1.8), QPointF(14.8, 14), QPointF(1.2, 14)}));
             p.drawLine(QPointF(8, 6.2), QPointF(8, 9.6));
             // The dot is filled without a pen, whose width would otherwise more than double its
             // size at normal weight.
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(8, 11.9), 0.9, 0.9);
         }},
        {"chevron.down",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(8, 11), QPointF(13, 6)}));
         }},
        {"sparkles",
         [](QPainter& p, const QPen&, const QColor& c) {
             // Four-pointed star with tips at distance `r`. Using the centre as the control point
             // of each curve pulls the sides inwards; the larger star has its top tip at (6.5,
             // 3.5) and its right tip at (12, 9).
             auto star = [&](QPointF at, double r) {
                 QPainterPath s;
                 s.moveTo(at.x(), at.y() - r);
                 s.quadTo(at, QPointF(at.x() + r, at.y()));
                 s.quadTo(at, QPointF(at.x(), at.y() + r));
                 s.quadTo(at, QPointF(at.x() - r, at.y()));
                 s.quadTo(at, QPointF(at.x(), at.y() - r));
                 p.fillPath(s, c);
             };
             star(QPointF(6.5, 9.0), 5.5);
             star(QPointF(12.5, 4.0), 3.0);
         }},
        {"doc.on.doc",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(5.5, 1.5, 8.5, 10.5), 1.5, 1.5);
             // Only the visible edge of the rear page is drawn, as an open line that stops short
             // of the front page; a full rectangle would show through, since neither page is
             // filled.
             p.drawPolyline(QPolygonF({QPointF(3.5, 4.5), QPointF(2.0, 4.5), QPointF(2.0, 14.5), QPointF(10.5, 14.5),
                                       QPointF(10.5, 13.0)}));
         }},
        {"power",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             // The negative span runs clockwise from 60 degrees through 300 to 120, leaving a gap
             // at the top for the vertical stroke.
             p.drawArc(QRectF(2.5, 3.0, 11, 11), 60 * 16, -300 * 16);
             p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
         }},
        {"display",
         [](QPainter& p, const QPen& pen, const QColor&) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 1.2, 1.2);
             p.drawLine(QPointF(5.5, 14), QPointF(10.5, 14));
             p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
         }},
        {"info.circle",
         [](QPainter& p, const QPen& pen, const QColor& c) {
             p.setPen(pen);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(8, 4.7), 0.9, 0.9);
         }},
    };
    return table;
}

}  // namespace

GlassSymbolIcon::GlassSymbolIcon(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GlassSymbolIcon::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    // All three setters share this signal. The early return above avoids both the signal and a
    // repaint when nothing changes.
    emit lookChanged();
    update();
}

void GlassSymbolIcon::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit lookChanged();
    update();
}

void GlassSymbolIcon::setWeight(double weight) {
    if (weight == weight_) return;
    weight_ = weight;
    emit lookChanged();
    update();
}

// Lets a caller test a name beforehand, since paint() leaves the item blank for an unknown one.
bool GlassSymbolIcon::knows(const QString& name) { return drawings().count(name) > 0; }

void GlassSymbolIcon::paint(QPainter* painter) {
    const auto found = drawings().find(name_);
    if (found == drawings().end()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // Centres the largest square that fits, then maps 16 units onto it: a 32 by 24 item gives side
    // 24, a shift of 4 to the right and a scale of 1.5. The shift must come before the scale, or
    // it would be scaled too.
    painter->translate((width() - side) / 2, (height() - side) / 2);
    painter->scale(side / 16.0, side / 16.0);
    // The width is in grid units and grows with the icon: at weight 1 and side 32 the stroke is 3
    // item units wide.
    const QPen pen(color_, 1.5 * weight_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    found->second(*painter, pen, color_);
}

}  // namespace kelvane
