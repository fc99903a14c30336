/*
 * Offers the tray item over D-Bus and keeps its icon, tool tip and label in step with the look
 * given to show. The constructor exports the object and its name, then asks the watcher to list
 * them, and asks again when a watcher appears. show renders into the members that the property
 * getters return and then signals the change. Clicks and wheel turns come in as D-Bus slots and go
 * out through onActivate and onScroll.
 */
#include "platform/qt/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "platform/qt/StatusIconArtwork.h"
#include "platform/qt/X11WindowCalls.h"

namespace kelvane::platform {

namespace {

constexpr const char* itemPath = "/StatusNotifierItem";
constexpr int wheelNotch = 120;
// The sizes hosts pick from; they scale the nearest.
constexpr int iconSizes[] = {16, 22, 24, 32, 48};

// A host tells its items nothing of its panel's colours: draw for a dark one.
const bool darkPanel = StatusIconArtwork::darkPanel(std::nullopt);

}  // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid())) {
    // Qt must know how to marshal the pixmap and tool tip types before a host can read those
    // properties.
    registerStatusNotifierTypes();
    // Exported before the item registers, so a host that reacts at once finds the object and its
    // properties.
    bus_.registerObject(itemPath, this,
                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                            QDBusConnection::ExportAllProperties);
    bus_.registerService(serviceName_);
    watcher_ = new QDBusServiceWatcher(
        watcherService, bus_, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { registerWithWatcher(); });
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        registered_ = false;
        emit registrationChanged(false);
    });
    // A watcher that is already running causes no serviceRegistered signal, hence this first
    // attempt. If there is none, the call fails and the signal brings the next attempt.
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    bus_.unregisterObject(itemPath);
    bus_.unregisterService(serviceName_);
}

bool StatusNotifierItem::watcherPresent(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(watcherService).value();
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, "/StatusNotifierWatcher", watcherService,
                                                       "RegisterStatusNotifierItem");
    call << serviceName_;
    // Asynchronous, so a slow or absent watcher does not hold up the event loop.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        // Deleted later because this runs inside the object's own signal.
        done->deleteLater();
        const bool ok = !done->isError();
        // Registering again with the same outcome is not announced.
        if (ok != registered_) {
            registered_ = ok;
            emit registrationChanged(ok);
        }
    });
}

// An empty pixmap list marks the first call, which has to draw even if the look equals the default
// one.
void StatusNotifierItem::show(const StatusItemLook& look) {
    // Every sync lands here (ten a second while the meters run): draw only what changed.
    if (look == look_ && !pixmaps_.isEmpty()) return;
    // Compared before look_ is overwritten, or the new look would be compared with itself.
    const bool titleChanged = look.title != look_.title || look.detail != look_.detail;
    look_ = look;
    const StatusIconLook icon{look.symbolName, look.levelPercent, look.enabled, darkPanel};
    StatusNotifierPixmaps pixmaps;
    StatusNotifierPixmaps overlay;
    for (const int size : iconSizes) {
        pixmaps.append(StatusNotifierPixmap::fromImage(StatusIconArtwork::render(icon, size)));
        overlay.append(StatusNotifierPixmap::fromImage(StatusIconArtwork::renderLevelOverlay(icon, size)));
    }
    const QString name = QString::fromStdString(StatusIconArtwork::themeIconName(icon));
    // The size test comes first because pixmaps_ is empty on the first call and the loop would
    // index past its end. The overlay needs no comparison of its own, since the same level bar is
    // part of the full pixmaps.
    const bool iconChanged = pixmaps.size() != pixmaps_.size() || [&] {
        for (qsizetype i = 0; i < pixmaps.size(); ++i) {
            if (pixmaps[i].pixels != pixmaps_[i].pixels) return true;
        }
        return false;
    }() || name != iconName_;
    // Stored before the signals go out, so a host that reads the properties in response gets the
    // new values.
    pixmaps_ = std::move(pixmaps);
    overlay_ = std::move(overlay);
    iconName_ = name;
    // Signals only for what changed: hosts re-read the properties on each one.
    if (iconChanged) {
        emit NewIcon();
        emit NewOverlayIcon();
    }
    if (titleChanged) {
        emit NewToolTip();
        emit XAyatanaNewLabel(label(), labelGuide());
    }
}

QString StatusNotifierItem::iconThemePath() const {
    // Worked out on the first call and kept for the life of the process. A program in /opt/app/bin
    // looks in /opt/app/share/kelvane/icons, and only a folder that contains hicolor counts.
    static const QString path = [] {
        const QDir beside(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kelvane/icons"));
        return beside.exists(QStringLiteral("hicolor")) ? beside.canonicalPath() : QString();
    }();
    return path;
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const {
    QString description = QString::fromStdString(look_.title);
    if (!look_.detail.empty()) description += QLatin1Char('\n') + QString::fromStdString(look_.detail);
    return {QString(), {}, title(), description};
}

void StatusNotifierItem::Activate(int x, int y) {
    // Some hosts send (0, 0) for "unknown". Hosts speak in X pixels, Qt places in logical ones.
    if (x != 0 || y != 0) {
        // The anchor is a single logical pixel at the click. A call with (0, 0) skips this and
        // keeps the last known point.
        const QPoint at = logicalFromNative(QPoint(x, y));
        anchor_ = ScreenRect{at.x(), at.y(), 1, 1};
    }
    if (onActivate) onActivate();
}

void StatusNotifierItem::SecondaryActivate(int x, int y) { Activate(x, y); }

void StatusNotifierItem::ContextMenu(int x, int y) { Activate(x, y); }

void StatusNotifierItem::Scroll(int delta, const QString& orientation) {
    if (orientation.compare(QStringLiteral("vertical"), Qt::CaseInsensitive) != 0) return;
    pendingScroll_ += delta;
    // Only whole notches are passed on and the rest is carried over: three deltas of 50 make 150,
    // which gives one step and leaves 30. Division truncates towards zero, so -150 gives -1 and
    // leaves -30.
    const int steps = pendingScroll_ / wheelNotch;
    pendingScroll_ -= steps * wheelNotch;
    if (steps != 0 && onScroll) onScroll(steps);
}

}  // namespace kelvane::platform
