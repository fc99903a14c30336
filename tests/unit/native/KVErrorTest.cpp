/*
 * Checks the functions that write error texts into a caller's buffer. KVSetError writes a message
 * as given, and KVSetStatusError joins an operation with the description of a status, taken from
 * the installed audio layer if there is one. Both are tried with short buffers, no buffer and
 * texts that look like format strings.
 */
#include "native/KVError.h"

#include "fixtures/ScopedAudioHardware.h"
#include "platform/fake/FakeAudioHardware.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

TEST(KVSetError, WritesTheMessageCutToFitAndTerminated) {
    struct Case {
        std::size_t capacity;
        const char* expected;
    };
    // The capacity counts the terminator: 6 holds "Sound" and its end.
    for (const Case& c : {Case{64, "Sound server device UID is missing."}, Case{6, "Sound"}, Case{1, ""}}) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        KVSetError(buffer, c.capacity, "Sound server device UID is missing.");
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
    }
}

TEST(KVSetError, TreatsTheMessageAsTextNotAFormat) {
    char buffer[32];
    // Taken as a format, %s and %d would read arguments that were not passed.
    KVSetError(buffer, sizeof buffer, "100%s %d");
    EXPECT_STREQ(buffer, "100%s %d");
}

TEST(KVSetError, WritesNothingWithoutABuffer) {
    char buffer[8] = "keep";
    KVSetError(buffer, 0, "message");
    KVSetStatusError(buffer, 0, "operation", 1);
    EXPECT_STREQ(buffer, "keep");
    // With a null buffer the capacity says nothing; returning without a write is the whole test.
    KVSetError(nullptr, 8, "message");
    KVSetStatusError(nullptr, 8, "operation", 1);
}

// The status reads in the installed layer's words; without a layer, and for a
// call that succeeded without an answer, in the plain ones.
TEST(KVSetStatusError, DescribesTheStatusInTheLayersWords) {
    kelvane::platform::FakeAudioHardware layer;
    layer.describeStatusAs(kelvane::platform::kAudioErrorNotPermitted, "Access denied");
    struct Case {
        bool installed;
        std::int32_t status;
        std::size_t capacity;
        const char* expected;
    };
    // The fake was taught one status, so -50 falls back to the unknown error. Status 0 means
    // success and so cannot name a cause. The last row cuts the text to 12 characters and the
    // terminator.
    const Case cases[] = {
        {true, kelvane::platform::kAudioErrorNotPermitted, 128,
         "Sound server stream format read failed: Access denied."},
        {true, -50, 128, "Sound server stream format read failed: Unknown error."},
        {true, 0, 128, "Sound server stream format read failed: No result was returned."},
        {false, kelvane::platform::kAudioErrorNotPermitted, 128,
         "Sound server stream format read failed: Access denied."},
        {false, kelvane::platform::kAudioErrorNotRunning, 128,
         "Sound server stream format read failed: Sound server not reachable."},
        {true, kelvane::platform::kAudioErrorNotPermitted, 13, "Sound server"},
    };
    for (const Case& c : cases) {
        // Created anew for each row, so a layer installed by one row is gone before the next, and
        // rows marked false run without it.
        std::optional<kelvane::test::ScopedAudioHardware> use;
        if (c.installed) use.emplace(layer);
        char buffer[128];
        KVSetStatusError(buffer, c.capacity, "Sound server stream format read", c.status);
        EXPECT_STREQ(buffer, c.expected) << c.installed << " " << c.status << " " << c.capacity;
    }
}

TEST(KVSetStatusError, TreatsTheLayersWordsAsTextNotAFormat) {
    kelvane::platform::FakeAudioHardware layer;
    // Holds both a printf mark and a message placeholder, and neither may be expanded.
    layer.describeStatusAs(7, "100%s {1}");
    kelvane::test::ScopedAudioHardware use(layer);
    char buffer[64];
    KVSetStatusError(buffer, sizeof buffer, "Write", 7);
    EXPECT_STREQ(buffer, "Write failed: 100%s {1}.");
}

}  // namespace
