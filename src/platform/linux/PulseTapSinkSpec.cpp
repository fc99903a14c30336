/*
 * Builds the argument text for loading a null sink, nested in two levels of quoting: each property
 * value goes in double quotes, then the joined list goes in single quotes as one argument.
 * Everything here is string in, string out, with no server call and no shared state.
 * pulseTapSinkModuleArguments ties the helpers together and lets spec.serverKeepsEscapes decide
 * whether special characters are escaped or swapped beforehand.
 */
#include "platform/linux/PulseTapSinkSpec.h"

#include "platform/linux/PulseSinkClassification.h"

namespace kelvane::platform {

std::string pulseTapSinkDescription(std::string_view deviceDescription, std::string_view fallback) {
    // A description of only spaces and tabs counts as missing; the fallback then comes back
    // without the suffix.
    if (deviceDescription.find_first_not_of(" \t") == std::string_view::npos) return std::string(fallback);
    return std::string(deviceDescription) + " (Kelvane)";
}

std::string pulsePropertyValue(std::string_view text) {
    std::string quoted(1, '"');
    for (const char c : text) {
        // For example, a"b comes out as "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string pulseLiteralPropertyText(std::string_view text) {
    std::string literal;
    // Going byte by byte is fine for UTF-8, since no byte of a multi-byte character equals an
    // ASCII quote or backslash.
    for (const char c : text) {
        switch (c) {
        case '"':
            literal += "\xEF\xBC\x82";  // U+FF02
            break;
        case '\'':
            literal += "\xEF\xBC\x87";  // U+FF07
            break;
        case '\\':
            literal += "\xEF\xBC\xBC";  // U+FF3C
            break;
        default:
            literal += c;
        }
    }
    return literal;
}

bool pulseNeedsNoEscape(std::string_view text) { return text.find_first_of("\"'\\") == std::string_view::npos; }

std::string pulsePropertyListArgument(std::string_view properties) {
    std::string quoted(1, '\'');
    for (const char c : properties) {
        if (c == '\'') quoted += '\\';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string pulseTapSinkModuleArguments(const PulseTapSinkSpec& spec) {
    const auto value = [&spec](std::string_view text) {
        // The swap has to come before the quoting: afterwards neither quoting level finds a
        // character to escape, so the only quotes left are the delimiters.
        return pulsePropertyValue(spec.serverKeepsEscapes ? pulseLiteralPropertyText(text) : std::string(text));
    };
    const std::string properties = std::string("device.description=") + value(spec.description) + " " +
                                   kPulseTapDeviceProperty + "=" + value(spec.tappedSinkName) + " " +
                                   kPulseTapOwnerProperty + "=" + value(std::to_string(spec.ownerProcessID));
    // The sink name is ours and the channel map the server's own text: plain
    // tokens that need no quoting (a quoted argument would keep any backslash).
    std::string arguments = "sink_name=" + spec.sinkName + " format=float32le rate=" + std::to_string(spec.rate) +
                            " channels=" + std::to_string(spec.channels) + " norewinds=1";
    if (!spec.channelMap.empty()) arguments += " channel_map=" + spec.channelMap;
    arguments += " sink_properties=" + pulsePropertyListArgument(properties);
    return arguments;
}

}  // namespace kelvane::platform
