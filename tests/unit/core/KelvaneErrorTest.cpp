/*
 * Pins how an error renders as text, how it behaves when thrown, and when two errors are equal. An
 * error without a message renders as its bare case name; a failed command adds its message, quoted
 * and escaped, in parentheses. The same rendering is reached through text() and what().
 */
#include "core/KelvaneError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(KelvaneError, Rendering) {
    using namespace std::string_literals;
    struct Case {
        KelvaneError error;
        std::string text;
    };
    const std::vector<Case> cases{
        {KelvaneError::noOutputDevice(), "noOutputDevice"},
        {KelvaneError::unsupportedDevice(), "unsupportedDevice"},
        {KelvaneError::commandFailed("DDC/CI VCP 0x62 write failed."),
         R"(commandFailed("DDC/CI VCP 0x62 write failed."))"},
        {KelvaneError::commandFailed(""), R"(commandFailed(""))"},
        {KelvaneError::commandFailed(R"(Sink "HDMI 1" is gone.)"), R"(commandFailed("Sink \"HDMI 1\" is gone."))"},
        {KelvaneError::commandFailed(R"(path C:\dev)"), R"(commandFailed("path C:\\dev"))"},
        {KelvaneError::commandFailed("line one\nline two\ttab\rcr"),
         R"(commandFailed("line one\nline two\ttab\rcr"))"},
        {KelvaneError::commandFailed("nul\0byte"s), R"(commandFailed("nul\0byte"))"},
        {KelvaneError::commandFailed("bell\x07 del\x7f"), R"(commandFailed("bell\u{07} del\u{7f}"))"},
        {KelvaneError::commandFailed("it's fine, Müller ✓"), R"(commandFailed("it's fine, Müller ✓"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.text(), c.text);
        // Rendering a NUL as visible characters matters here, since a raw one would cut the C
        // string short.
        EXPECT_EQ(std::string(c.error.what()), c.text);
    }
}

TEST(KelvaneError, ThrownAndCaughtAsAStandardException) {
    try {
        throw KelvaneError::commandFailed("Set failed.");
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), R"(commandFailed("Set failed."))");
    }
    try {
        throw KelvaneError::unsupportedDevice();
    } catch (const KelvaneError& error) {
        EXPECT_EQ(error.kind(), KelvaneError::Kind::unsupportedDevice);
        // Cases other than a failed command report an empty message, not a placeholder.
        EXPECT_EQ(error.message(), "");
    }
}

TEST(KelvaneError, EqualityComparesCaseAndMessage) {
    EXPECT_EQ(KelvaneError::commandFailed("a"), KelvaneError::commandFailed("a"));
    EXPECT_NE(KelvaneError::commandFailed("a"), KelvaneError::commandFailed("b"));
    EXPECT_NE(KelvaneError::noOutputDevice(), KelvaneError::unsupportedDevice());
    // Both messages are empty, so only the kind can tell these two apart.
    EXPECT_NE(KelvaneError::commandFailed(""), KelvaneError::noOutputDevice());
}

}  // namespace
}  // namespace kelvane
