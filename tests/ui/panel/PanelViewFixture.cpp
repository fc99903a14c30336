/*
 * Hosts the panel's root QML view over a view state that tests can change directly. A compact look
 * is expanded into a full dial snapshot, the state is built from it, and the view is loaded with
 * that state as an initial property. Changes reach the picture through the event loop, so showing
 * a look and rendering both run it for a while first.
 */
#include "PanelViewFixture.h"

#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include "app/QmlTypes.h"
#include "core/KelvaneState.h"
#include "core/SetupGuideSnapshot.h"

namespace kelvane::testing {

namespace {

// An application that already exists is used as it is, without registering the types again. The
// arguments are static because QGuiApplication refers to them for as long as it lives.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static int argc = 1;
    static char name[] = "kelvane_ui_panel";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    registerKelvaneQmlTypes();
}

}  // namespace

GlassDialSnapshot dialSnapshot(const DialLook& look) {
    GlassDialSnapshot snapshot;
    // Muting replaces only the title: 40 percent muted reads "Muted" while levelPercent stays 40.
    snapshot.statusTitle = look.muted ? "Muted" : std::to_string(look.percent) + "%";
    snapshot.outputName = "HDMI Monitor";
    snapshot.modeLabel = "Software volume";
    snapshot.modeKind = look.mode;
    snapshot.levelPercent = look.percent;
    snapshot.isMuted = look.muted;
    snapshot.isEnabled = look.enabled;
    snapshot.isControllable = look.controllable;
    snapshot.ddcAvailable = look.ddcAvailable;
    snapshot.eqAvailable = look.eqAvailable;
    snapshot.eqEnabled = look.eqEnabled;
    snapshot.eqPresetName = "Flat";
    snapshot.eqChipSubtitle = look.eqAvailable ? (look.eqEnabled ? "Flat" : "Off") : "-";
    snapshot.eqBoostHintVisible = look.boostHint;
    return snapshot;
}

PanelViewFixture::PanelViewFixture(const DialLook& look) {
    ensureApplication();
    state_ = std::make_unique<GlassDialViewState>(dialSnapshot(look), SetupGuideSnapshot(KelvaneState{}));
    view_ = std::make_unique<QQuickView>();
    view_->setColor(Qt::transparent);
    view_->setResizeMode(QQuickView::SizeViewToRootObject);
    view_->setInitialProperties({{QStringLiteral("viewState"), QVariant::fromValue(state_.get())}});
    view_->setSource(kelvaneViewUrl(QStringLiteral("GlassPanelWindowView.qml")));
    if (!view_->rootObject()) throw std::runtime_error("the panel's root view did not load");
    view_->show();
    settle();
}

// The view goes first because its bindings refer to the state through a raw pointer.
PanelViewFixture::~PanelViewFixture() {
    view_.reset();
    state_.reset();
}

// Follows QObject parentage, not the visual tree, and does not test the root object itself.
QObject& PanelViewFixture::find(const char* objectName) {
    auto* found = view_->rootObject()->findChild<QObject*>(QString::fromLatin1(objectName));
    if (!found) throw std::runtime_error(std::string("no ") + objectName + " in the view");
    return *found;
}

void PanelViewFixture::show(const DialLook& look) {
    state_->update(dialSnapshot(look));
    settle();
}

// Runs for the whole time even when nothing is pending, because animations advance with the clock.
// The 20 caps the milliseconds of a single pass.
void PanelViewFixture::settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QImage PanelViewFixture::render() {
    settle(100);
    return view_->grabWindow().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace kelvane::testing
