/*
 * Checks how a nested description value is built, searched and compared: text stays text, lookups
 * work on maps alone, and equality reaches through lists into the maps inside them.
 */
#include "platform/DescriptionValue.h"

#include <gtest/gtest.h>

namespace kelvane::platform {
namespace {

// A string literal converts to bool by a built-in conversion, which C++ prefers to the
// user-defined one to std::string, so text could silently become a flag.
TEST(DescriptionValue, TextLiteralIsTextNotFlag) {
    DescriptionValue value("Kelvane Software Volume");
    EXPECT_EQ(value.flag(), nullptr);
    EXPECT_EQ(value, DescriptionValue(std::string("Kelvane Software Volume")));
}

TEST(DescriptionValue, FindLooksUpMapEntriesOnly) {
    DescriptionValue description(DescriptionValue::Map{
        {"private", true},
        {"taps", DescriptionValue::List{DescriptionValue::Map{{"uid", "tap"}, {"drift", true}}}},
    });
    const DescriptionValue* isPrivate = description.find("private");
    ASSERT_NE(isPrivate, nullptr);
    EXPECT_EQ(*isPrivate, DescriptionValue(true));
    EXPECT_EQ(description.find("missing"), nullptr);
    EXPECT_EQ(DescriptionValue("text").find("uid"), nullptr);

    const DescriptionValue* taps = description.find("taps");
    ASSERT_NE(taps, nullptr);
    // The entries are given in the other order here: the order of writing must not affect
    // equality.
    EXPECT_EQ(*taps,
              DescriptionValue(DescriptionValue::List{DescriptionValue::Map{{"drift", true}, {"uid", "tap"}}}));
}

TEST(DescriptionValue, EqualityComparesNestedValues) {
    auto make = [](bool drift) {
        return DescriptionValue(
            DescriptionValue::Map{{"taps", DescriptionValue::List{DescriptionValue::Map{{"drift", drift}}}}});
    };
    EXPECT_EQ(make(true), make(true));
    EXPECT_NE(make(true), make(false));
}

}  // namespace
}  // namespace kelvane::platform
