#include "app/KelvaneBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "core/InMemoryEQProfileStore.h"
#include "fixtures/ControllerOnPulse.h"
#include "platform/fake/FakeKeyGrabAvailability.h"

namespace kelvane::testing {
namespace {

using namespace std::chrono_literals;

// The program's backend on a private server, in software mode on the HDMI
// monitor (no display answers DDC/CI here). After a server restart the layer
// makes the tap and its bridge again and says so through the listener the
// program hands the backend, so the program reads its state afresh at once
// instead of waiting for the user or the next outside event.
TEST(KelvaneBackendOnPulse, TellsTheProgramOnceTheSoundPathIsBackAfterARestart) {
    PrivatePulseServer server;
    std::atomic<int> revived{0};
    KelvaneBackend backend(std::make_shared<InMemoryEQProfileStore>(),
                           std::make_shared<platform::FakeKeyGrabAvailability>(),
                           [&revived] { revived.fetch_add(1); });
    ASSERT_EQ(backend.controller().state().mode.kind(), ControlMode::Kind::softwareTap);
    EXPECT_EQ(revived.load(), 0);

    server.stop();
    server.start();
    EXPECT_TRUE(pollUntil([&] { return revived.load() > 0; }, 10s));
    backend.controller().shutdown();
}

}  // namespace
}  // namespace kelvane::testing
