// What each thing the program does costs the sound server, counted through
// the control connection's own counters: requests made for a caller (writes)
// and fetches its table makes when the server reports a change. A change that
// makes any row dearer fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/ControlMode.h"
#include "core/VolumeCommand.h"
#include "fixtures/ControllerOnPulse.h"

namespace kelvane::testing {
namespace {

struct Budget {
    const char* action;
    std::function<void(ControllerOnPulse&)> run;
    std::uint64_t requests;  // exactly
    std::uint64_t fewestFetches;
    std::uint64_t mostFetches;
};

TEST(SoundServerRequestBudget, EachActionCostsAtMostItsBudget) {
    ControllerOnPulse rig(PrivatePulseServer::kBuiltInSpeakers);
    KelvaneController& controller = rig.controller();
    const std::string speakers = PrivatePulseServer::kBuiltInSpeakers;
    ASSERT_EQ(controller.refresh().mode, ControlMode::systemVolume(speakers));
    ASSERT_EQ(controller.handle(VolumeCommand::setLevel(0.5)).kind(), VolumeCommandResult::Kind::applied);

    const Budget budgets[] = {
        {"refresh with a warm table", [](ControllerOnPulse& r) { (void)r.controller().refresh(); }, 0, 0, 0},
        // The write's own change event is fetched back once: the server may
        // merge it with another client's change, so it is never skipped.
        {"Volume Up in system volume",
         [](ControllerOnPulse& r) { (void)r.controller().handle(VolumeCommand::stepUp()); }, 1, 0, 1},
        {"a key that changes mute",
         [](ControllerOnPulse& r) { (void)r.controller().handle(VolumeCommand::toggleMute()); }, 2, 0, 2},
        {"a volume changed by pactl",
         [&speakers](ControllerOnPulse& r) { r.server.setSinkVolume(speakers, "30%"); }, 0, 1, 1},
        {"a default changed by pactl",
         [](ControllerOnPulse& r) { r.server.setDefaultSink(PrivatePulseServer::kUsbHeadset); }, 0, 1, 2},
    };
    for (const auto& budget : budgets) {
        ASSERT_TRUE(rig.soundServer.settle()) << budget.action;
        const auto before = rig.soundServer.requestCounts();
        budget.run(rig);
        ASSERT_TRUE(rig.soundServer.settle()) << budget.action;
        const auto after = rig.soundServer.requestCounts();
        const std::uint64_t requests = after.requests - before.requests;
        const std::uint64_t fetches = after.fetches - before.fetches;
        std::printf("%-28s %llu request(s), %llu fetch(es)\n", budget.action,
                    static_cast<unsigned long long>(requests), static_cast<unsigned long long>(fetches));
        EXPECT_EQ(requests, budget.requests) << budget.action;
        EXPECT_GE(fetches, budget.fewestFetches) << budget.action;
        EXPECT_LE(fetches, budget.mostFetches) << budget.action;
    }
    // The table saw what the outside changes did.
    EXPECT_EQ(controller.refresh().mode, ControlMode::systemVolume(PrivatePulseServer::kUsbHeadset));
    controller.shutdown();
}

}  // namespace
}  // namespace kelvane::testing
