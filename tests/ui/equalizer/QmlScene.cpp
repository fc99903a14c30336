/*
 * Loads QML text into a window of its own, drives it with synthetic mouse events and compares its
 * rendering with stored PNG files. The constructor makes sure the one application object exists,
 * compiles the source, creates the root item and places it in the window; a failed load leaves the
 * root null. Mouse calls translate item coordinates to the window and deliver at once, while
 * rendering first runs the settle rounds so that pending layout work reaches the image. The
 * comparison needs only that image and answers with a string, empty for a match.
 */
#include "QmlScene.h"

#include "app/QmlTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

#include <cstdlib>
#include <filesystem>

namespace kelvane::test {

namespace {

// Built on first use and kept until the process ends. The argument count and array are static
// because QGuiApplication refers to them for its whole life.
QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "kelvane_ui_equalizer";
    static char* argv[] = {name, nullptr};
    // Renders must not depend on the machine's GPU stack.
    static const bool backendChosen = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)backendChosen;
    static QGuiApplication* app = [] {
        // Renders are compared with references made offscreen; a display must not change them.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QGuiApplication(argc, argv);
        registerKelvaneQmlTypes();
        return created;
    }();
    return *app;
}

// Taken from the source path at compile time, so references are found whatever the working folder
// is.
QString referencesFolder() {
    return QString::fromStdString((std::filesystem::path(__FILE__).parent_path() / "references").string());
}

// Failed renders go to the working folder (the build tree), never the sources.
QString actualPath(const QString& name) { return QDir::current().filePath(name + ".actual.png"); }

}  // namespace

QmlScene::QmlScene(const QString& source, const QVariantMap& properties, QSizeF size, bool sizeRoot) {
    application();
    engine_ = std::make_unique<QQmlEngine>();
    window_ = std::make_unique<QQuickWindow>();
    window_->setColor(Qt::white);
    window_->resize(size.toSize());
    component_ = std::make_unique<QQmlComponent>(engine_.get());
    // The text comes from memory; the URL is the base against which its relative names resolve.
    component_->setData(source.toUtf8(), kelvaneViewUrl(QStringLiteral("TestScene.qml")));
    if (!component_->isReady()) {
        // Creating from a component with errors crashes inside Qt.
        errors_ = component_->errorString();
        return;
    }
    QObject* created = component_->createWithInitialProperties(properties);
    errors_ = component_->errorString();
    root_ = qobject_cast<QQuickItem*>(created);
    // Null both when creation failed and when the root object is not an item, such as a plain
    // QtObject. The latter is deleted here because nothing else owns it.
    if (root_ == nullptr) {
        delete created;
        return;
    }
    // This sets the visual parent only. Ownership stays with this class, which is why the
    // destructor deletes the root.
    root_->setParentItem(window_->contentItem());
    if (sizeRoot) {
        root_->setSize(size);
    }
    window_->show();
    settle();
}

// Runs before the members are destroyed, so the item goes while its window and engine still exist.
// After a failed load the pointer is null and this does nothing.
QmlScene::~QmlScene() { delete root_; }

QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
    if (item == nullptr) {
        return nullptr;
    }
    // Items made by a Repeater have no QObject parent, so the walk follows the visual tree.
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName) {
            return child;
        }
        if (QQuickItem* found = findItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* QmlScene::find(const QString& objectName) const { return findItem(root_, objectName); }

// polish() only schedules work, so a later round has to carry it out, and that may post further
// events. Deferred deletions are sent explicitly because processEvents() leaves them queued here.
// The limit is three rounds, not a time span, so a running animation may still be under way
// afterwards.
void QmlScene::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (root_ != nullptr) {
            root_->polish();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The event goes to the window, not the item, so Qt Quick does its own hit testing and grabbing. A
// move names no button as its cause; `buttons` tells what is held, which is nothing once the
// button is released. `item` must not be null.
void QmlScene::send(QEvent::Type type, QQuickItem* item, QPointF at, Qt::MouseButtons buttons) {
    const QPointF scene = item->mapToScene(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, scene, scene, window_->mapToGlobal(scene), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &event);
}

void QmlScene::press(QQuickItem* item, QPointF at) { send(QEvent::MouseButtonPress, item, at, Qt::LeftButton); }

void QmlScene::moveTo(QQuickItem* item, QPointF at) { send(QEvent::MouseMove, item, at, Qt::LeftButton); }

void QmlScene::release(QQuickItem* item, QPointF at) { send(QEvent::MouseButtonRelease, item, at, Qt::NoButton); }

void QmlScene::click(QQuickItem* item) {
    const QPointF centre(item->width() / 2, item->height() / 2);
    press(item, centre);
    release(item, centre);
}

// The fixed 32-bit format is what lets compareWithReference() read scan lines as QRgb values.
QImage QmlScene::render() {
    settle();
    return window_->grabWindow().convertToFormat(QImage::Format_ARGB32);
}

QString compareWithReference(const QImage& render, const QString& name, int channelThreshold,
                             double maxDifferingFraction) {
    const QString folder = referencesFolder();
    const QString path = folder + "/" + name + ".png";
    // Only the value 1 switches to writing; the function then returns before any comparison.
    if (qEnvironmentVariableIntValue("KELVANE_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(folder);
        return render.save(path) ? QString() : "could not write " + path;
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull()) {
        render.save(actualPath(name));
        return "no reference at " + path;
    }
    // Checked before the pixel loop, which uses the render's width and height to index both
    // images.
    if (reference.size() != render.size()) {
        render.save(actualPath(name));
        return QStringLiteral("size %1x%2, reference %3x%4")
            .arg(render.width())
            .arg(render.height())
            .arg(reference.width())
            .arg(reference.height());
    }
    // A pixel counts once however many channels are off, and the bound is strict: with a threshold
    // of 32, a difference of 32 passes and 33 counts.
    qint64 differing = 0;
    for (int y = 0; y < render.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(render.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < render.width(); ++x) {
            if (std::abs(qRed(a[x]) - qRed(b[x])) > channelThreshold ||
                std::abs(qGreen(a[x]) - qGreen(b[x])) > channelThreshold ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > channelThreshold ||
                std::abs(qAlpha(a[x]) - qAlpha(b[x])) > channelThreshold) {
                ++differing;
            }
        }
    }
    // For a 200 by 100 render and a limit of 0.005, 100 differing pixels out of 20000 still pass
    // and 101 fail.
    const double fraction = static_cast<double>(differing) / static_cast<double>(render.width() * render.height());
    if (fraction > maxDifferingFraction) {
        render.save(actualPath(name));
        return QStringLiteral("%1 of the pixels differ (at most %2 allowed); render in %3")
            .arg(fraction)
            .arg(maxDifferingFraction)
            .arg(actualPath(name));
    }
    return {};
}

}  // namespace kelvane::test
