/*
 * Checks that the volume panel goes on drawing while a DDC monitor needs 1.5 s for each
 * transaction, and that a drag across the dial ends at its last position after a handful of
 * writes. The control thread owns the backend: the controller, its adapters and a bus layer that
 * sleeps before it forwards. The test's own thread runs the Qt event loop, moves the dial through
 * the view state and counts swapped frames. The emulated monitor is shared between the two, so the
 * test reads its values through control.call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>

#include "app/ControlThread.h"
#include "platform/linux/PulseSoundServer.h"
#include "app/KelvanePanel.h"
#include "app/StatusMenuController.h"
#include "fixtures/ControllerOnPulse.h"
#include "fixtures/PrivatePulseServer.h"
#include "native/KVAudioHardware.h"
#include "native/KVI2CBusLayer.h"
#include "platform/fake/FakeSettingsStore.h"
#include "platform/linux/PulseAudioHardware.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

// Every transaction takes `delay`, as with a monitor that answers late and a
// bus that holds the writer until it does.
class SlowBusLayer final : public platform::I2CBusLayer {
public:
    // Keeps a reference to the wrapped layer, which must outlive this one.
    SlowBusLayer(platform::I2CBusLayer& inner, std::chrono::milliseconds delay) : inner_(inner), delay_(delay) {}
    std::vector<platform::I2CBus> buses() override { return inner_.buses(); }
    std::unique_ptr<platform::I2CConnection> open(const platform::I2CBus& bus,
                                                  platform::I2CStatus* failure) override {
        auto connection = inner_.open(bus, failure);
        // A failed open is passed on as null, with the status the inner layer left in failure, and
        // without a delay.
        if (!connection) return nullptr;
        return std::make_unique<Connection>(std::move(connection), delay_);
    }

private:
    class Connection final : public platform::I2CConnection {
    public:
        Connection(std::unique_ptr<platform::I2CConnection> inner, std::chrono::milliseconds delay)
            : inner_(std::move(inner)), delay_(delay) {}
        platform::I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                                     std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) override {
            // Sleeps on the calling thread before the message is forwarded, so the monitor changes
            // only after the delay and the caller is blocked throughout.
            std::this_thread::sleep_for(delay_);
            return inner_->transact(address, message, replyDelay, reply);
        }

    private:
        std::unique_ptr<platform::I2CConnection> inner_;
        std::chrono::milliseconds delay_;
    };
    platform::I2CBusLayer& inner_;
    std::chrono::milliseconds delay_;
};

// The controller on the private sound server with a DDC monitor on the HDMI
// output whose every transaction takes 1.5 s, built on the control thread.
class SlowMonitorBackend final : public ControlBackend {
public:
    // buses_ is declared before slowBuses_, so the reference taken here is to an object that
    // already exists.
    explicit SlowMonitorBackend(std::shared_ptr<platform::EmulatedMonitor> monitor) : slowBuses_(buses_, 1500ms) {
        buses_.addBus("i2c-4", std::move(monitor));
        // The second display names the bus added above; the first names i2c-3, which gets no bus
        // here.
        displays_->displays = {{1, "card0-eDP-1", true, "i2c-3", ""}, {2, "card0-HDMI-A-1", false, "i2c-4", ""}};
        keyGrab_->keysFree = true;
        // Both installed pointers refer to members of this object, so the destructor has to clear
        // them before those members go.
        KVInstallAudioHardware(&hardware_);
        KVInstallI2CBusLayer(&slowBuses_);
        adapters_ =
            makeKelvaneAdapters({hardware_, sound_, displays_, keyGrab_}, std::make_shared<InMemoryEQProfileStore>());
        controller_ = makeKelvaneController(adapters_);
    }
    ~SlowMonitorBackend() override {
        // The controller goes before the adapters it was made from, and the installed layers last,
        // so they are still in place while the controller and adapters are torn down.
        controller_.reset();
        adapters_ = {};
        KVInstallI2CBusLayer(nullptr);
        KVInstallAudioHardware(nullptr);
    }
    KelvaneController& controller() override { return *controller_; }

private:
    platform::PulseAudioHardware hardware_;
    platform::PulseSoundServer sound_;
    platform::FakeI2CBusLayer buses_;
    SlowBusLayer slowBuses_;
    std::shared_ptr<platform::FakeDisplayList> displays_ = std::make_shared<platform::FakeDisplayList>();
    std::shared_ptr<platform::FakeKeyGrabAvailability> keyGrab_ =
        std::make_shared<platform::FakeKeyGrabAvailability>();
    KelvaneAdapterSet adapters_;
    std::unique_ptr<KelvaneController> controller_;
};

// Reports a button and a fixed anchor rectangle, so the panel can be toggled on the offscreen
// platform, which has no tray.
class AlwaysThereItem final : public platform::StatusItem {
public:
    bool hasButton() const override { return true; }
    void show(const platform::StatusItemLook&) override {}
    std::optional<platform::ScreenRect> anchor() const override { return platform::ScreenRect{600, 0, 24, 24}; }
};

// Runs the event loop instead of sleeping, so the panel can draw while time passes. processEvents
// returns once nothing is pending, and the loop then simply asks again.
void pumpFor(std::chrono::milliseconds duration) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is asked once more at the deadline, so a change since the loop's own check
        // still counts.
        if (timer.elapsed() > timeout.count()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(SlowMonitor, PanelKeepsDrawingAndADragEndsAtItsLastPositionWithoutABacklog) {
    // Qt wants the graphics API chosen before the first window is made; the software one needs no
    // GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // QGuiApplication keeps a reference to argc and uses argv, so both are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "kelvane_integration_shell";
    char* argv[] = {name, nullptr};
    // Read when the application is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Locals are destroyed in reverse order: the status controller before the control thread it
    // uses, and that thread before the sound server.
    PrivatePulseServer server(PrivatePulseServer::standardSinks(), PrivatePulseServer::kHdmiMonitor);
    auto monitor = std::make_shared<platform::EmulatedMonitor>();
    ControlThread control([monitor] { return std::make_unique<SlowMonitorBackend>(monitor); });
    const KelvaneState initial = control.call<KelvaneState>([](KelvaneController& c) { return c.state(); });
    // In another mode the slow monitor would not be in the path, and the rest would prove nothing.
    ASSERT_EQ(initial.mode.kind(), ControlMode::Kind::hardwareDDC);

    platform::FakeSettingsStore settings;
    StatusMenuController status(control, initial, std::make_unique<AlwaysThereItem>(), settings);
    status.togglePanel();
    ASSERT_TRUE(status.isPanelShown());
    std::atomic<int> frames{0};
    // Without a context object the lambda runs on whichever thread emits the signal, hence the
    // atomic counter.
    QObject::connect(status.panel(), &QQuickWindow::frameSwapped, [&] { frames++; });

    // A drag across the dial: many targets while each command's reads take 1.5 s.
    for (int percent = 10; percent <= 90; percent += 5) {
        // Steps of 5 from 10 to 90 give 17 targets at 40 ms each, about 0.7 s in all, so the whole
        // drag fits inside one 1.5 s transaction.
        status.viewState().setVolumePercent(percent);
        status.viewState().toggleMoreActions();  // something to draw
        pumpFor(40ms);
    }
    const int framesDuringTheDrag = frames.load();
    EXPECT_GE(framesDuringTheDrag, 5) << "the panel stopped drawing while the monitor was slow";

    // The last position wins; the ones in between were dropped, not queued.
    ASSERT_TRUE(pumpUntil([&] { return status.lastState().volume.level > 0.89; }, 60s));
    const auto written =
        control.call<std::vector<std::uint16_t>>([monitor](KelvaneController&) { return monitor->writtenValues; });
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 90);
    EXPECT_LE(written.size(), 3u) << "a backlog of DDC writes";
    pumpFor(200ms);
    EXPECT_EQ(control.call<std::uint16_t>([monitor](KelvaneController&) { return monitor->volume; }), 90);
}

}  // namespace
}  // namespace kelvane::testing
