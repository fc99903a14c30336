/*
 * Checks that nativeMessageText turns a raw byte buffer into valid UTF-8 text: reading ends at the
 * first NUL or at the buffer's end, and bytes that form no character become U+FFFD.
 */
#include "adapters/NativeMessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane::testing {
namespace {

TEST(NativeMessageTextTest, TakesTheBytesUpToTheFirstNulAsValidUTF8) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;  // the buffer's whole content
        std::string text;
    };
    // A sequence cut short gives one U+FFFD for all its bytes, while bytes that can begin no valid
    // sequence give one each: E2 82 before A gives one, ED A0 80 gives three.
    const std::vector<Case> cases{
        {"empty", std::string(8, '\0'), ""},
        {"text then NUL", std::string("Tap failed.\0junk", 16), "Tap failed."},
        {"no NUL: the whole buffer", "abc", "abc"},
        {"valid multi-byte", "Ger\xC3\xA4t \xE2\x82\xAC \xF0\x9F\x8E\xB5",
         "Ger\xC3\xA4t \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"cut inside a character", "caf\xC3", "caf" + fffd},
        {"cut inside a three-byte character", "x\xE2\x82", "x" + fffd},
        {"stray continuation byte", "a\x80z", "a" + fffd + "z"},
        {"impossible byte", "\xFF!", fffd + "!"},
        {"overlong form", "\xC0\xAF", fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"broken sequence keeps the next character",
         "\xE2\x82"
         "A",
         fffd + "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nativeMessageText(c.bytes.data(), c.bytes.size()), c.text);
    }
    // A null pointer gives empty text even with a length of 16.
    EXPECT_EQ(nativeMessageText(nullptr, 16), "");
}

}  // namespace
}  // namespace kelvane::testing
