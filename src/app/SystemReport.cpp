/*
 * Turns the gathered facts into the text of the System block and joins it to an existing
 * diagnostics report. The small helpers each word one fact and substitute a "none" or "unknown"
 * text where a value is empty. systemReport puts their lines in a fixed order, and
 * reportWithSystem first corrects the display line if needed and then appends that block.
 * Everything works on values passed in, so the same facts and message table give the same text.
 */
#include "app/SystemReport.h"

#include "messages/MessageTable.h"

#include <string_view>

namespace kelvane {
namespace {

// Two paths become "/dev/i2c-3, /dev/i2c-4". An empty list gives the "none" text, so a line never
// ends in a blank.
std::string joinedOrNone(const std::vector<std::string>& items) {
    if (items.empty()) return messageText(MessageID::reportSystemNone);
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// Only the two known types get a proper spelling; another one, such as "tty", passes through as it
// is.
std::string sessionTypeText(const std::string& type) {
    if (type == "x11") return "X11";
    if (type == "wayland") return "Wayland";
    return type.empty() ? messageText(MessageID::reportSystemUnknown) : type;
}

// Without nodes, the loaded flag tells a missing module from a loaded one that offers no bus. With
// nodes, they are split by access, and each list keeps the numeric order. The gatherer sets
// readable only when both reading and writing are allowed.
std::string i2cLine(const SystemFacts& facts) {
    if (facts.i2cNodes.empty()) {
        return messageText(facts.i2cDevLoaded ? MessageID::reportSystemI2CNoNodes
                                              : MessageID::reportSystemI2CNotLoaded);
    }
    std::vector<std::string> readable;
    std::vector<std::string> closed;
    for (const auto& node : facts.i2cNodes) (node.readable ? readable : closed).push_back(node.path);
    return formatMessage(MessageID::reportSystemI2CNodes, {joinedOrNone(readable), joinedOrNone(closed)});
}

std::string monitorsLine(const SystemFacts& facts) {
    std::vector<std::string> names;
    for (const auto& monitor : facts.monitors) {
        // A monitor that gives no name is listed by its connector alone, "card0-HDMI-A-1";
        // otherwise the connector follows the name in brackets.
        names.push_back(monitor.name.empty() ? monitor.connector : monitor.name + " (" + monitor.connector + ")");
    }
    return formatMessage(MessageID::reportSystemMonitors, {joinedOrNone(names)});
}

MessageID softwarePathText(SoftwarePathFact path) {
    switch (path) {
    case SoftwarePathFact::pipeWireGraph:
        return MessageID::reportSoftwarePathGraph;
    case SoftwarePathFact::pulseBridge:
        return MessageID::reportSoftwarePathBridge;
    case SoftwarePathFact::pulseBridgeOtherDaemon:
        return MessageID::reportSoftwarePathBridgeOtherDaemon;
    case SoftwarePathFact::pulseBridgeNoLibrary:
        return MessageID::reportSoftwarePathBridgeNoLibrary;
    }
    // Reached only by a value outside the enumerators. With no default in the switch, the compiler
    // can warn about a new enumerator that has no text.
    return MessageID::reportSoftwarePathBridge;
}

}  // namespace

std::string systemReport(const SystemFacts& facts) {
    std::string block = messageText(MessageID::reportSystemHeader);
    // The line break goes before each line, so the block ends without one.
    const auto line = [&block](const std::string& text) { block += '\n' + text; };
    line(formatMessage(MessageID::reportSystemVersion, {facts.version}));
    line(facts.soundServerName
             ? formatMessage(MessageID::reportSystemSoundServer, {*facts.soundServerName, facts.soundServerVersion})
             : std::string(messageText(MessageID::reportSystemSoundServerUnreachable)));
    // An unknown path leaves its line out altogether, unlike an unknown session or desktop, which
    // is named as such.
    if (facts.softwarePath)
        line(
            formatMessage(MessageID::reportSystemSoftwarePath, {messageText(softwarePathText(*facts.softwarePath))}));
    line(formatMessage(MessageID::reportSystemSession,
                       {sessionTypeText(facts.sessionType),
                        facts.desktop.empty() ? messageText(MessageID::reportSystemUnknown) : facts.desktop}));
    line(i2cLine(facts));
    line(monitorsLine(facts));
    if (facts.startAtLogin) {
        line(formatMessage(MessageID::reportSystemStartAtLogin,
                           {messageText(*facts.startAtLogin ? MessageID::reportSystemStartAtLoginOn
                                                            : MessageID::reportSystemStartAtLoginOff)}));
    }
    return block;
}

std::string reportWithSystem(const std::string& report, const SystemFacts& facts) {
    std::string corrected = report;
    if (facts.i2cNodes.empty()) {
        // The line the diagnostics export writes for an unanswered probe: "[info] ddcUnavailable: <text> ...".
        const std::string blamesTheDisplay =
            std::string("] ddcUnavailable: ") + messageText(MessageID::ddcUnavailable);
        // The search includes the issue's prefix, so the same words elsewhere in the report are
        // not touched. It depends on the exact wording of the export; if that differs, the report
        // stays as it was.
        std::size_t at = corrected.find(blamesTheDisplay);
        if (at != std::string::npos) {
            // Steps over the prefix so that it survives the replacement. A match at 100 puts the
            // text at 118, because "] ddcUnavailable: " has 18 characters.
            const std::size_t textAt =
                at + blamesTheDisplay.size() - std::string_view(messageText(MessageID::ddcUnavailable)).size();
            // The rest of the line goes too, including whatever followed the old text. With the
            // text at 118 and the line break at 200, 82 characters are replaced; on a last line
            // without a break, everything to the end is.
            const std::size_t end = corrected.find('\n', textAt);
            corrected.replace(textAt, (end == std::string::npos ? corrected.size() : end) - textAt,
                              std::string(messageText(MessageID::reportDDCNoNodes)) + " Suggestion: " +
                                  formatMessage(MessageID::i2cAccessMissingSuggestion,
                                                {messageText(MessageID::i2cAccessReadmeSection)}));
        }
    }
    return corrected + "\n\n" + systemReport(facts);
}

}  // namespace kelvane
