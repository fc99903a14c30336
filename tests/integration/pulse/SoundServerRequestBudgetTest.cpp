// What each thing the program does costs the sound server, counted through
// the control connection's own counters: requests made for a caller (writes)
// and fetches its table makes when the server reports a change. A change that
// makes any row dearer fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// One pass over the table on a fresh rig: what went over its budget, empty
// when every row held.
std::vector<std::string> overBudget() {
    ControllerOnPulse rig(PrivatePulseServer::kBuiltInSpeakers);
    KelvaneController& controller = rig.controller();
    const std::string speakers = PrivatePulseServer::kBuiltInSpeakers;
    std::vector<std::string> over;
    if (controller.refresh().mode != ControlMode::systemVolume(speakers) ||
        controller.handle(VolumeCommand::setLevel(0.5)).kind() != VolumeCommandResult::Kind::applied) {
        return {"the speakers are not in system volume"};
    }

    const Budget budgets[] = {
        {"refresh with a warm table", [](ControllerOnPulse& r) { (void)r.controller().refresh(); }, 0, 0, 0},
        // The write's own change event is fetched back once: the server may
        // merge it with another client's change, so it is never skipped.
        {"Volume Up in system volume",
         [](ControllerOnPulse& r) { (void)r.controller().handle(VolumeCommand::stepUp()); }, 1, 0, 1},
        {"a key that changes mute",
         [](ControllerOnPulse& r) { (void)r.controller().handle(VolumeCommand::toggleMute()); }, 2, 0, 2},
        {"a volume changed by pactl", [&speakers](ControllerOnPulse& r) { r.server.setSinkVolume(speakers, "30%"); },
         0, 1, 1},
        {"a default changed by pactl",
         [](ControllerOnPulse& r) { r.server.setDefaultSink(PrivatePulseServer::kUsbHeadset); }, 0, 1, 2},
    };
    for (const auto& budget : budgets) {
        if (!rig.soundServer.settle()) return {std::string(budget.action) + ": the table did not settle"};
        const auto before = rig.soundServer.requestCounts();
        budget.run(rig);
        if (!rig.soundServer.settle()) return {std::string(budget.action) + ": the table did not settle"};
        const auto after = rig.soundServer.requestCounts();
        const std::uint64_t requests = after.requests - before.requests;
        const std::uint64_t fetches = after.fetches - before.fetches;
        std::printf("%-28s %llu request(s), %llu fetch(es)\n", budget.action,
                    static_cast<unsigned long long>(requests), static_cast<unsigned long long>(fetches));
        if (requests != budget.requests || fetches < budget.fewestFetches || fetches > budget.mostFetches) {
            over.push_back(std::string(budget.action) + ": " + std::to_string(requests) + " request(s), " +
                           std::to_string(fetches) + " fetch(es)");
        }
    }
    // The table saw what the outside changes did.
    if (controller.refresh().mode != ControlMode::systemVolume(PrivatePulseServer::kUsbHeadset)) {
        over.push_back("the default changed by pactl did not reach the table");
    }
    controller.shutdown();
    return over;
}

// A loaded server sends change events the action did not cause (a sink's
// state or latency), and each is fetched: noise only ever adds, so the table
// is run again, up to three times on fresh rigs, and holds if one pass holds.
// A row made dearer fails every pass.
TEST(SoundServerRequestBudget, EachActionCostsAtMostItsBudget) {
    std::string passes;
    for (int pass = 1; pass <= 3; ++pass) {
        const std::vector<std::string> over = overBudget();
        if (over.empty()) return;
        passes += "pass " + std::to_string(pass) + ":";
        for (const auto& line : over) passes += " [" + line + "]";
        passes += "\n";
    }
    FAIL() << "over budget in every pass:\n" << passes;
}

}  // namespace
}  // namespace kelvane::testing
