#include "native/KVError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KVSetError, WritesTheMessageCutToFitAndTerminated) {
    struct Case {
        std::size_t capacity;
        const char* expected;
    };
    for (const Case& c : {Case{64, "Core Audio device UID is missing."}, Case{5, "Core"}, Case{1, ""}}) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        KVSetError(buffer, c.capacity, "Core Audio device UID is missing.");
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
    }
}

TEST(KVSetError, TreatsTheMessageAsTextNotAFormat) {
    char buffer[32];
    KVSetError(buffer, sizeof buffer, "100%s %d");
    EXPECT_STREQ(buffer, "100%s %d");
}

TEST(KVSetError, WritesNothingWithoutABuffer) {
    char buffer[8] = "keep";
    KVSetError(buffer, 0, "message");
    KVSetStatusError(buffer, 0, "operation", 1);
    EXPECT_STREQ(buffer, "keep");
    KVSetError(nullptr, 8, "message");
    KVSetStatusError(nullptr, 8, "operation", 1);
}

TEST(KVSetStatusError, FormatsOperationAndSignedStatus) {
    struct Case {
        std::int32_t status;
        std::size_t capacity;
        const char* expected;
    };
    const Case cases[] = {
        {-50, 128, "Core Audio stream format read failed with status -50."},
        {0, 128, "Core Audio stream format read failed with status 0."},
        {2003332927, 128, "Core Audio stream format read failed with status 2003332927."},
        {-50, 11, "Core Audio"},
    };
    for (const Case& c : cases) {
        char buffer[128];
        KVSetStatusError(buffer, c.capacity, "Core Audio stream format read", c.status);
        EXPECT_STREQ(buffer, c.expected) << c.status << " " << c.capacity;
    }
}

}  // namespace
