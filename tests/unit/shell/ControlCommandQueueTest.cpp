/*
 * Checks how queued control work is merged, ordered and drained. Work is pushed with a coalescing
 * kind, taken out again and run on the test's own thread, and the labels or numbers it records
 * show what survived. A waiting item can be replaced by a newer one of its kind, but not once it
 * has been taken, and closing stops new work while leaving the waiting work available.
 */
#include "app/ControlCommandQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

using C = ControlCommandQueue::Coalescing;

// Pushes labelled work and answers the labels in the order the queue hands them out.
std::vector<std::string> runOrder(const std::vector<std::pair<std::string, C>>& pushes) {
    ControlCommandQueue queue;
    std::vector<std::string> ran;
    // A copy per lambda: clang 14 cannot capture a structured binding.
    for (const auto& push : pushes) queue.push([&ran, label = push.first] { ran.push_back(label); }, push.second);
    // The loop below ends at the first empty take, which a closed queue gives once it is drained.
    queue.close();
    while (auto work = queue.take()) (*work)();
    return ran;
}

TEST(ControlCommandQueue, LatestTargetsReplaceWaitingOnesWithoutReordering) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, C>> pushes;
        std::vector<std::string> ran;
    };
    // Merging reaches back just to the item directly before. In the mute case v20 cannot replace
    // v10, because mute stands between them, but v25 replaces v20, giving v10, mute, v25. Merging
    // across the mute would change what the user hears around it.
    const std::vector<Case> cases{
        {"a drag collapses to its last position",
         {{"v10", C::volumeTarget}, {"v20", C::volumeTarget}, {"v30", C::volumeTarget}},
         {"v30"}},
        {"a mute between two drags keeps its place",
         {{"v10", C::volumeTarget}, {"mute", C::none}, {"v20", C::volumeTarget}, {"v25", C::volumeTarget}},
         {"v10", "mute", "v25"}},
        {"refreshes merge, volume targets do not merge with them",
         {{"r1", C::refresh}, {"r2", C::refresh}, {"v5", C::volumeTarget}, {"r3", C::refresh}},
         {"r2", "v5", "r3"}},
        {"plain work is never merged", {{"up", C::none}, {"up", C::none}}, {"up", "up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runOrder(c.pushes), c.ran);
    }
}

TEST(ControlCommandQueue, WorkAlreadyTakenIsNotReplaced) {
    ControlCommandQueue queue;
    std::vector<int> ran;
    queue.push([&] { ran.push_back(1); }, C::volumeTarget);
    auto first = queue.take();  // now running on the control thread
    // The first item has left the queue, so this one of the same kind finds nothing to replace and
    // both run.
    queue.push([&] { ran.push_back(2); }, C::volumeTarget);
    (*first)();
    (*queue.take())();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(ControlCommandQueue, ClosedQueueRefusesWorkButHandsOutWhatIsLeft) {
    ControlCommandQueue queue;
    int ran = 0;
    queue.push([&] { ++ran; });
    queue.close();
    // Adding 10 instead of 1 makes refused work visible: had it run, the total would be 11.
    EXPECT_FALSE(queue.push([&] { ran += 10; }));
    while (auto work = queue.take()) (*work)();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(queue.take().has_value());
}

}  // namespace
}  // namespace kelvane
