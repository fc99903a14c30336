/*
 * Declares the QML face of the colour constants and the one conversion it rests on. QML reads a
 * property such as GlassTokens.halo, the property calls the getter of the same name, and the
 * getter returns the converted constant. The properties are CONSTANT and have no change signal, so
 * bindings to them are not run again; a colour that varies while the program runs would need a
 * NOTIFY signal. In C++ the name GlassTokens means the namespace of constants, while in QML it
 * means this class.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/GlassColor.h"

namespace kelvane {

// A free function rather than a member, so that code without a palette object, such as
// GlassViewRules, can convert the colours its rules return. The result must be used, as the call
// has no other effect.
[[nodiscard]] QColor toQColor(const GlassColor& colour);

// The palette of GlassTokens as the views see it (QML singleton `GlassTokens`).
class GlassTokenPalette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GlassTokens)
    QML_SINGLETON
    Q_PROPERTY(QColor accentBlue READ accentBlue CONSTANT)
    Q_PROPERTY(QColor accentSoft READ accentSoft CONSTANT)
    Q_PROPERTY(QColor dialGradStart READ dialGradStart CONSTANT)
    Q_PROPERTY(QColor dialGradEnd READ dialGradEnd CONSTANT)
    Q_PROPERTY(QColor hardwareGradStart READ hardwareGradStart CONSTANT)
    Q_PROPERTY(QColor hardwareGradEnd READ hardwareGradEnd CONSTANT)
    Q_PROPERTY(QColor halo READ halo CONSTANT)
    Q_PROPERTY(QColor haloSoft READ haloSoft CONSTANT)
    Q_PROPERTY(QColor violetHalo READ violetHalo CONSTANT)
    Q_PROPERTY(QColor foreground READ foreground CONSTANT)
    Q_PROPERTY(QColor mutedForeground READ mutedForeground CONSTANT)
    Q_PROPERTY(QColor dimForeground READ dimForeground CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor banner READ banner CONSTANT)
    Q_PROPERTY(QColor chipBackground READ chipBackground CONSTANT)
    Q_PROPERTY(QColor chipHoverBackground READ chipHoverBackground CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor clear READ clear CONSTANT)
    Q_PROPERTY(QColor appIconGradStart READ appIconGradStart CONSTANT)
    Q_PROPERTY(QColor appIconGradEnd READ appIconGradEnd CONSTANT)
    Q_PROPERTY(QColor appIconOff READ appIconOff CONSTANT)
    Q_PROPERTY(QColor switchOffBackground READ switchOffBackground CONSTANT)
    Q_PROPERTY(QColor rowBackground READ rowBackground CONSTANT)
    Q_PROPERTY(QColor actionOffBackground READ actionOffBackground CONSTANT)
    Q_PROPERTY(QColor trayRowHover READ trayRowHover CONSTANT)
    Q_PROPERTY(QColor trayRowIdle READ trayRowIdle CONSTANT)
    Q_PROPERTY(QColor noteForeground READ noteForeground CONSTANT)
    Q_PROPERTY(QColor segmentsBackground READ segmentsBackground CONSTANT)
    Q_PROPERTY(QColor segmentShadow READ segmentShadow CONSTANT)
    Q_PROPERTY(QColor bandsBackground READ bandsBackground CONSTANT)
    Q_PROPERTY(QColor sliderTrack READ sliderTrack CONSTANT)
    Q_PROPERTY(QColor sliderZeroTick READ sliderZeroTick CONSTANT)
    Q_PROPERTY(QColor bandZeroLine READ bandZeroLine CONSTANT)
    Q_PROPERTY(QColor knobBorder READ knobBorder CONSTANT)
    Q_PROPERTY(QColor knobFocusBorder READ knobFocusBorder CONSTANT)
    Q_PROPERTY(QColor knobShadow READ knobShadow CONSTANT)
    Q_PROPERTY(QColor knobShadowNear READ knobShadowNear CONSTANT)
    Q_PROPERTY(QColor knobDot READ knobDot CONSTANT)

public:
    // The default argument makes the type default-constructible, which lets the QML engine create
    // the singleton by itself.
    explicit GlassTokenPalette(QObject* parent = nullptr);

    // The getters are named in the READ clauses above, so renaming one means changing its property
    // too, and QML sees the property's name. They are const and touch no members, so the order in
    // which views read them does not matter.
    QColor accentBlue() const;
    QColor accentSoft() const;
    // The gradient colours come as separate start and end properties; a view has to pair the two
    // ends itself.
    QColor dialGradStart() const;
    QColor dialGradEnd() const;
    QColor hardwareGradStart() const;
    QColor hardwareGradEnd() const;
    QColor halo() const;
    QColor haloSoft() const;
    QColor violetHalo() const;
    QColor foreground() const;
    QColor mutedForeground() const;
    QColor dimForeground() const;
    QColor hairline() const;
    QColor banner() const;
    // The idle and hover backgrounds are two fixed colours; nothing here follows the pointer, so
    // the choice between them lies with the caller.
    QColor chipBackground() const;
    QColor chipHoverBackground() const;
    QColor danger() const;
    QColor white() const;
    QColor clear() const;
    QColor appIconGradStart() const;
    QColor appIconGradEnd() const;
    // A single colour with no start and end, unlike the icon's gradient pair above.
    QColor appIconOff() const;
    QColor switchOffBackground() const;
    QColor rowBackground() const;
    QColor actionOffBackground() const;
    QColor trayRowHover() const;
    QColor trayRowIdle() const;
    QColor noteForeground() const;
    QColor segmentsBackground() const;
    QColor segmentShadow() const;
    QColor bandsBackground() const;
    QColor sliderTrack() const;
    QColor sliderZeroTick() const;
    QColor bandZeroLine() const;
    QColor knobBorder() const;
    QColor knobFocusBorder() const;
    QColor knobShadow() const;
    QColor knobShadowNear() const;
    QColor knobDot() const;
};

}  // namespace kelvane
