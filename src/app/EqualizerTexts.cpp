/*
 * Resolves a view's text key in two steps: the key is matched against a compile-time table of key
 * and message ID pairs, and the ID found is then looked up in the message table on each call.
 */
#include "app/EqualizerTexts.h"

#include "messages/MessageTable.h"

#include <array>
#include <utility>

namespace kelvane {

namespace {

// The views name their texts by these keys; the texts live in the message table.
constexpr std::array<std::pair<std::string_view, MessageID>, 22> texts{{
    {"title", MessageID::eqScreenTitle},
    {"on", MessageID::eqSwitchOn},
    {"off", MessageID::eqSwitchOff},
    {"preamp", MessageID::eqPreampCaption},
    {"outputLevel", MessageID::eqOutputLevelCaption},
    {"clip", MessageID::eqClip},
    {"scaleTop", MessageID::eqScaleTop},
    {"scaleBottom", MessageID::eqScaleBottom},
    {"left", MessageID::eqLeftChannel},
    {"right", MessageID::eqRightChannel},
    {"profileSavedFor", MessageID::eqProfileSavedFor},
    {"reset", MessageID::eqReset},
    {"boostHint", MessageID::eqBoostHint},
    {"unavailableTitle", MessageID::eqUnavailableTitle},
    {"unavailableLead", MessageID::eqUnavailableLead},
    {"unavailableTail", MessageID::eqUnavailableTail},
    {"switchToSoftware", MessageID::eqSwitchToSoftware},
    {"processingNote", MessageID::eqProcessingNote},
    {"meterName", MessageID::eqMeterName},
    {"preampName", MessageID::eqPreampName},
    {"back", MessageID::eqBack},
}};

}  // namespace

std::string_view equalizerText(std::string_view key) {
    // A linear scan with exact comparison, so case counts: "Title" does not find "title". The
    // first match returns, so a second entry under the same key would never be reached.
    for (const auto& [entryKey, id] : texts) {
        if (entryKey == key) {
            return messageText(id);
        }
    }
    // A key that matches no entry gets an empty view, not an error, so a misspelt key in a view
    // shows up only as a blank text.
    return {};
}

}  // namespace kelvane
