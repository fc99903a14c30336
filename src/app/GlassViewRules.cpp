/*
 * Answers the views' questions by turning QML's plain values into the types of the C++ rules,
 * calling a rule, and turning the result back. Chips come back as maps, colours go through
 * toQColor, and texts pass between QString and UTF-8 strings. The object keeps no state, so the
 * calls can come in any order and a result depends only on the arguments and on the rules and
 * tables behind it. Views pass in what changes, such as hovering or the screen number.
 */
#include "app/GlassViewRules.h"

#include "app/GlassArcDialGeometry.h"
#include "app/GlassChipStyle.h"
#include "app/GlassDialChips.h"
#include "app/GlassDialViewState.h"
#include "app/GlassPanelTone.h"
#include "app/GlassTokenPalette.h"
#include "app/KelvanePanelGeometry.h"
#include "messages/MessageTable.h"

namespace kelvane {

namespace {

// The keys are the contract with the views, so renaming one here breaks its readers without a
// compile error. QML gets an empty string both for a missing subtitle and for an empty one;
// hasSubtitle tells them apart. The hovering flag is left out, as the view supplies it to
// chipBackground.
QVariantMap chipMap(const GlassChipContent& chip) {
    return {{"icon", QString::fromStdString(chip.icon)},
            {"label", QString::fromStdString(chip.label)},
            {"subtitle", chip.subtitle ? QString::fromStdString(*chip.subtitle) : QString()},
            {"hasSubtitle", chip.subtitle.has_value()},
            {"active", chip.flags.active},
            {"dangerIcon", chip.flags.dangerIcon},
            {"disabled", chip.flags.disabled},
            {"dimmed", chip.flags.dimmed}};
}

// Names the five bools in one place, because their order is easy to mix up at the calls below.
// Each caller passes false for a flag its own signature does not take.
GlassChipFlags flags(bool active, bool dangerIcon, bool disabled, bool dimmed, bool hovering) {
    return {.active = active, .dangerIcon = dangerIcon, .disabled = disabled, .dimmed = dimmed, .hovering = hovering};
}

// Compares the number with the known screens instead of casting it, so the switches below only
// meet named values. A negative or unknown number becomes the dial.
GlassDialViewState::Screen toScreen(int screen) {
    switch (screen) {
    case static_cast<int>(GlassDialViewState::Screen::setup):
        return GlassDialViewState::Screen::setup;
    case static_cast<int>(GlassDialViewState::Screen::equalizer):
        return GlassDialViewState::Screen::equalizer;
    default:
        return GlassDialViewState::Screen::dial;
    }
}

}  // namespace

GlassViewRules::GlassViewRules(QObject* parent) : QObject(parent) {}

// Neither engine is used, as the rules need nothing from them. The object has no parent, so it
// belongs to whoever receives it.
GlassViewRules* GlassViewRules::create(QQmlEngine*, QJSEngine*) { return new GlassViewRules; }

QVariantMap GlassViewRules::muteChip(const GlassDialSnapshotValue& snapshot) const {
    return chipMap(GlassDialChips::mute(snapshot.snapshot()));
}
QVariantMap GlassViewRules::equalizerChip(const GlassDialSnapshotValue& snapshot) const {
    return chipMap(GlassDialChips::equalizer(snapshot.snapshot()));
}
QVariantMap GlassViewRules::refreshChip() const { return chipMap(GlassDialChips::refresh()); }

QColor GlassViewRules::chipIconColor(bool active, bool dangerIcon, bool disabled) const {
    return toQColor(GlassChipStyle::iconColour(flags(active, dangerIcon, disabled, false, false)));
}
QColor GlassViewRules::chipLabelColor(bool active, bool disabled, bool dimmed) const {
    return toQColor(GlassChipStyle::labelColour(flags(active, false, disabled, dimmed, false)));
}
QColor GlassViewRules::chipSubtitleColor(bool active) const {
    return toQColor(GlassChipStyle::subtitleColour(flags(active, false, false, false, false)));
}
QColor GlassViewRules::chipBackground(bool active, bool hovering, bool disabled) const {
    return toQColor(GlassChipStyle::background(flags(active, false, disabled, false, hovering)));
}
double GlassViewRules::chipOpacity(bool disabled, bool dimmed) const {
    return GlassChipStyle::opacity(flags(false, false, disabled, dimmed, false));
}
double GlassViewRules::chipSpacing(bool hasSubtitle) const { return GlassChipStyle::spacing(hasSubtitle); }

bool GlassViewRules::usesHardwareColours(const GlassDialSnapshotValue& snapshot) const {
    // The kelvane:: prefix is needed: inside this class the bare name finds the member of the same
    // name, which hides the free function. The accessibility calls below need it for the same
    // reason.
    return kelvane::usesHardwareColours(snapshot.snapshot().modeKind, snapshot.snapshot().ddcAvailable);
}
QString GlassViewRules::readoutValue(qint64 volume, bool muted) const {
    // Asks as if the dial were enabled and keeps only the value, so a disabled dial is not
    // reflected here. The caption has its own call, which fills in a fixed volume and mute
    // instead.
    return QString::fromStdString(centerReadout(volume, muted, true).value);
}
QString GlassViewRules::readoutCaption(bool enabled) const {
    return QString::fromStdString(centerReadout(0, false, enabled).caption);
}
QString GlassViewRules::accessibilityValue(qint64 volume) const {
    return QString::fromStdString(kelvane::accessibilityValue(volume));
}
qint64 GlassViewRules::accessibilityAdjustment(qint64 volume, bool increment, bool controllable) const {
    // An empty result becomes -1, which leaves 0 free as a real volume. Callers must check for -1
    // before using the number.
    return kelvane::accessibilityAdjustment(volume, increment, controllable).value_or(-1);
}

QString GlassViewRules::screenName(int screen) const {
    switch (toScreen(screen)) {
    case GlassDialViewState::Screen::setup:
        return QStringLiteral("setup");
    case GlassDialViewState::Screen::equalizer:
        return QStringLiteral("equalizer");
    case GlassDialViewState::Screen::dial:
        // Leaves the switch for the shared return below. With no default case, the compiler can
        // warn when a new screen has no branch.
        break;
    }
    return QStringLiteral("dial");
}

// The two flags only matter on the equalizer screen; the others have a fixed height. This is the
// height of the content, which windowHeight turns into that of the window.
double GlassViewRules::contentHeight(int screen, bool eqAvailable, bool boostHintVisible) const {
    switch (toScreen(screen)) {
    case GlassDialViewState::Screen::setup:
        return KelvanePanelGeometry::setupContentHeight;
    case GlassDialViewState::Screen::equalizer:
        return KelvanePanelGeometry::equalizerContentHeight(eqAvailable, boostHintVisible);
    case GlassDialViewState::Screen::dial:
        break;
    }
    return KelvanePanelGeometry::dialContentHeight;
}

double GlassViewRules::windowHeight(double contentHeight) const {
    return KelvanePanelGeometry::windowHeight(contentHeight);
}

QString GlassViewRules::equalizerTone(bool eqAvailable) const {
    // Any tone other than equalizer is reported as unavailable, so a new tone would need its own
    // name here.
    return GlassPanelHalos::equalizerTone(eqAvailable) == GlassPanelTone::equalizer ? QStringLiteral("equalizer")
                                                                                    : QStringLiteral("unavailable");
}


QString GlassViewRules::outputLine(const QString& outputName, const QString& modeLabel) const {
    // The arguments go in by position, the output's name first and the mode's label second.
    return QString::fromStdString(
        formatMessage(MessageID::dialOutputLine, {outputName.toStdString(), modeLabel.toStdString()}));
}

QString GlassViewRules::text(const QString& key) const {
    const QByteArray wanted = key.toUtf8();
    // A linear search that compares whole keys byte by byte, so case matters and the first match
    // wins.
    for (const MessageEntry& entry : messageTable()) {
        if (wanted == entry.key) return QString::fromUtf8(entry.text);
    }
    return {};
}

}  // namespace kelvane
