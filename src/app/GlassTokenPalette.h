#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "app/GlassColor.h"

namespace kelvane {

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

public:
    explicit GlassTokenPalette(QObject* parent = nullptr);

    QColor accentBlue() const;
    QColor accentSoft() const;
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
    QColor chipBackground() const;
    QColor chipHoverBackground() const;
    QColor danger() const;
};

}  // namespace kelvane
