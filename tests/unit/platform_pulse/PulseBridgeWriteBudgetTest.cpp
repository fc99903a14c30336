#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "platform/linux/PulseBridgeWriteBudget.h"

namespace kelvane::platform {
namespace {

struct WriteStep {
    const char* label;
    std::size_t room;      // the stream's writable size
    std::size_t fragment;  // what the bridge has to write
    std::size_t written;   // what it may write of it
};

// A headroom of 3000 bytes: fragments of 2048 go beyond requests that lag,
// while they lag, until the headroom is spent; room again means the excess was played.
TEST(PulseBridgeWriteBudget, GoesBeyondLateRequestsByTheHeadroomInAll) {
    const WriteStep steps[] = {
        {"asked for: all of it", 4096, 2048, 2048},
        {"requests a little behind: into the headroom", 1000, 2048, 2048},  // 1048 beyond
        {"no room: what is left of the headroom", 0, 2048, 1952},           // 3000 beyond
        {"still no room: nothing more, however long it lasts", 0, 2048, 0},
        {"and again", 0, 2048, 0},
        {"room again: the excess was played", 2048, 2048, 2048},
        {"a stall's backlog takes the room and the whole headroom", 1024, 8192, 4024},
        {"spent: nothing", 0, 2048, 0},
    };
    PulseBridgeWriteBudget budget(3000);
    for (const WriteStep& step : steps) {
        const std::size_t written = std::min(step.fragment, budget.writable(step.room));
        EXPECT_EQ(written, step.written) << step.label;
        budget.wrote(written, step.room);
        EXPECT_LE(budget.beyond(), 3000u) << step.label;
    }
}

// After a flush nothing of ours is queued, so the headroom is whole again.
TEST(PulseBridgeWriteBudget, AFlushGivesTheHeadroomBack) {
    PulseBridgeWriteBudget budget(3000);
    budget.wrote(3000, 0);
    EXPECT_EQ(budget.writable(0), 0u);
    budget.reset();
    EXPECT_EQ(budget.writable(0), 3000u);
    // No headroom: only what was asked for.
    PulseBridgeWriteBudget none;
    EXPECT_EQ(none.writable(0), 0u);
    EXPECT_EQ(none.writable(512), 512u);
}

}  // namespace
}  // namespace kelvane::platform
