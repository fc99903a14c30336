/*
 * Checks the table of user-visible messages and the functions that fill in its placeholders. Some
 * tests walk every entry of messageTable and look for unwanted words, repeated keys and
 * placeholders that disagree with the arity. The word search is a helper of this program's tests,
 * so it has a table of its own. The remaining tests give formatMessage and formatMessageInto fixed
 * arguments and compare the finished text, including cut buffers and null pointers.
 */
#include "messages/MessageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace kelvane {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether phrase stands in text as a word of its own, in any case.
bool containsWord(std::string_view text, std::string_view phrase) {
    const std::string haystack = lowered(text);
    const std::string needle = lowered(phrase);
    // Goes on one character after a rejected match, so a later whole word is still found: in "F100
    // F10" the first hit fails on the following 0 and the second one counts.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(haystack[at - 1]);
        const std::size_t end = at + needle.size();
        const bool endsWord = end == haystack.size() || !isWordCharacter(haystack[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Nor a permission: nothing on Linux grants a tray program the keys or the
// right to record the output.
TEST(MessageTable, NoTextNamesAnotherSystemsServicesOrKeys) {
    // Singular and plural are both listed because the search wants whole words: "permission" does
    // not match inside "permissions".
    const char* foreign[] = {"Mac", "Core Audio", "System Settings", "Accessibility", "Applications", "F10",
                             "F11", "F12",        "permission",      "permissions"};
    for (const MessageEntry& entry : messageTable()) {
        for (const char* word : foreign) {
            EXPECT_FALSE(containsWord(entry.text, word)) << entry.key << ": \"" << entry.text << "\" says " << word;
        }
    }
}

TEST(MessageTable, WordCheckFindsWholeWordsInAnyCase) {
    struct Case {
        const char* text;
        const char* word;
        bool found;
    };
    const Case cases[] = {
        {"Grant Accessibility access.", "Accessibility", true},
        {"your mac keyboard", "Mac", true},
        {"Needed for F10/F11/F12", "F11", true},
        {"the machine", "Mac", false},
        {"F100 key", "F10", false},
        {"Core Audio", "Core Audio", true},
    };
    for (const Case& c : cases) EXPECT_EQ(containsWord(c.text, c.word), c.found) << c.text << " / " << c.word;
}

// Placeholders are exactly {0} to {arity - 1}, each used; keys name one entry each.
TEST(MessageTable, EntriesAreWellFormed) {
    std::set<std::string> keys;
    for (const MessageEntry& entry : messageTable()) {
        SCOPED_TRACE(entry.key);
        // insert reports false in second when the key is already in the set, which is how a repeat
        // shows.
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key";
        EXPECT_GT(std::strlen(entry.text), 0u);
        EXPECT_EQ(messageText(entry.id), entry.text);
        // A working copy. Each placeholder the arity allows is cut out of it, so a numbered one
        // still standing afterwards lies beyond the arity.
        std::string rest = entry.text;
        for (int index = 0; index < entry.arity; ++index) {
            std::string placeholder = "{";
            placeholder += std::to_string(index);
            placeholder += '}';
            EXPECT_NE(rest.find(placeholder), std::string::npos) << placeholder << " unused";
            for (std::size_t at = rest.find(placeholder); at != std::string::npos; at = rest.find(placeholder)) {
                rest.erase(at, placeholder.size());
            }
        }
        // With arity 1, "{0} of {1}" is now " of {1}" and fails here. A brace without a digit
        // behind it is ordinary text.
        for (std::size_t at = rest.find('{'); at != std::string::npos; at = rest.find('{', at + 1)) {
            const bool digitFollows = at + 1 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at + 1]));
            EXPECT_FALSE(digitFollows) << "placeholder beyond the arity in " << entry.text;
        }
    }
}

TEST(MessageTable, FormatFillsPlaceholdersWithTheArgumentsAsTheyAre) {
    struct Case {
        MessageID id;
        std::initializer_list<std::string_view> arguments;
        const char* expected;
    };
    // An argument that is not given leaves its place empty, and surplus ones are ignored. Inserted
    // text is not scanned again: "{1}" and "100%s" come out as they went in.
    const Case cases[] = {
        {MessageID::statusFailure,
         {"Sound server volume set", "Access denied"},
         "Sound server volume set failed: Access denied."},
        {MessageID::eqUnavailable, {"DDC/CI hardware mode"}, "EQ is unavailable in DDC/CI hardware mode."},
        {MessageID::statusFailure, {"Write"}, "Write failed: ."},
        {MessageID::statusFailure, {"{1}", "100%s"}, "{1} failed: 100%s."},
        {MessageID::statusPercent, {"50", "ignored"}, "50%"},
        {MessageID::noOutputDevice, {"unused"}, "No output device is selected."},
        {MessageID::i2cAccessMissingSuggestion, {"Monitor access"}, "See the README section \"Monitor access\"."},
    };
    for (const Case& c : cases) EXPECT_EQ(formatMessage(c.id, c.arguments), c.expected) << c.expected;
}

TEST(MessageTable, FormatIntoABufferCutsToFitAndTerminates) {
    struct Case {
        std::size_t capacity;
        const char* expected;
    };
    // The capacity includes the terminator: 8 leaves room for the seven characters "Open fa", and
    // 1 for the empty string.
    for (const Case& c :
         {Case{64, "Open failed: Timeout."}, Case{8, "Open fa"}, Case{14, "Open failed: "}, Case{1, ""}}) {
        char buffer[64];
        // Leaves no zero byte in the buffer, so the terminator found later was written by the
        // call.
        std::memset(buffer, 'x', sizeof buffer);
        formatMessageInto(buffer, c.capacity, MessageID::statusFailure, {"Open", "Timeout"});
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
    }
    // With capacity 0 there is no room even for a terminator, so no byte may change.
    char untouched[4] = {'x', 'x', 'x', 'x'};
    formatMessageInto(untouched, 0, MessageID::statusFailure, {"Open", "Timeout"});
    EXPECT_EQ(std::string(untouched, 4), "xxxx");
    // No result to compare: the call must return without writing through the null pointer.
    formatMessageInto(nullptr, 8, MessageID::statusFailure, {"Open", "Timeout"});

    char buffer[64];
    // A null argument is filled in as empty text.
    formatMessageInto(buffer, sizeof buffer, MessageID::statusFailure, {"Open", nullptr});
    EXPECT_STREQ(buffer, "Open failed: .");
}

}  // namespace
}  // namespace kelvane
