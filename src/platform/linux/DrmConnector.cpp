/*
 * Walks class/drm under a sysfs root and turns entries such as "card0-HDMI-A-1" into connector
 * records. For each one the folder name is split, the status and id files are read, and the I2C
 * bus is looked up inside the connector's folder. Records are grouped by card in an ordered map,
 * sorted within each card and joined into one list. A missing file or folder gives an empty or
 * absent value, not an error.
 */
#include "platform/linux/DrmConnector.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>
#include <tuple>

namespace kelvane::platform {

namespace {

namespace fs = std::filesystem;

// At most nine digits are accepted, so the largest value, 999999999, fits a 32-bit unsigned. The
// whole text must be digits: "12a", "-1" and an empty text give nullopt, while "007" gives 7.
std::optional<unsigned> parseNumber(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A file that cannot be opened gives an empty string, which the callers take as not connected or
// as no id.
std::string firstLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

// "HDMI-A-1" gives "HDMI-A": the last dash and its number name the instance.
std::string connectorType(std::string_view suffix) {
    const auto dash = suffix.rfind('-');
    // A suffix with no numeric tail is kept whole.
    if (dash == std::string_view::npos || !parseNumber(suffix.substr(dash + 1))) {
        return std::string(suffix);
    }
    return std::string(suffix.substr(0, dash));
}

std::string busOf(const fs::path& connector) {
    std::error_code error;
    const auto link = connector / "ddc";
    // exists follows the link, so a dangling one counts as absent and the folder scan below
    // decides.
    if (fs::exists(link, error)) {
        const auto target = fs::read_symlink(link, error);
        const auto name = (error ? fs::canonical(link, error) : target).filename().string();
        // Only the last part of the target counts: "../../i2c-5" gives "i2c-5". A name of another
        // form falls through to the scan.
        if (i2cBusNumber(name)) {
            return name;
        }
    }
    std::optional<unsigned> lowest;
    for (const auto& entry : fs::directory_iterator(connector, error)) {
        const auto number = i2cBusNumber(entry.path().filename().string());
        // Taking the lowest number keeps the answer independent of directory order: with i2c-12
        // and i2c-7 inside, i2c-7 is chosen.
        if (number && entry.is_directory(error) && (!lowest || *number < *lowest)) {
            lowest = number;
        }
    }
    return lowest ? "i2c-" + std::to_string(*lowest) : std::string();
}

// Numbers inside names compare as numbers: "DP-2" before "DP-10".
bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const auto iEnd = std::find_if_not(a.begin() + static_cast<std::ptrdiff_t>(i), a.end(), isDigit);
            const auto jEnd = std::find_if_not(b.begin() + static_cast<std::ptrdiff_t>(j), b.end(), isDigit);
            auto x = a.substr(i, static_cast<std::size_t>(iEnd - a.begin()) - i);
            auto y = b.substr(j, static_cast<std::size_t>(jEnd - b.begin()) - j);
            while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
            while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare correctly as text. Nothing is converted, so long runs cannot overflow.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = static_cast<std::size_t>(iEnd - a.begin());
            j = static_cast<std::size_t>(jEnd - b.begin());
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has run out here, and the one with less left sorts first. "DP-01" and "DP-1" both
    // have nothing left, so neither is less.
    return a.size() - i < b.size() - j;
}

}  // namespace

std::optional<unsigned> i2cBusNumber(std::string_view name) {
    constexpr std::string_view prefix = "i2c-";
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    return parseNumber(name.substr(prefix.size()));
}

bool isBuiltInConnectorType(std::string_view type) { return type == "eDP" || type == "LVDS" || type == "DSI"; }

std::vector<DrmConnector> readDrmConnectors(const std::filesystem::path& sysfsRoot) {
    const auto drm = sysfsRoot / "class" / "drm";
    std::map<unsigned, std::vector<DrmConnector>> cards;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(drm, error)) {
        const auto name = entry.path().filename().string();
        if (!name.starts_with("card")) {
            continue;
        }
        const auto dash = name.find('-');
        // For "card0-HDMI-A-1" the dash is at 5, so one character from position 4 is taken and
        // gives card 0. In "card-1" that piece is empty and the entry is skipped.
        const auto card =
            parseNumber(std::string_view(name).substr(4, dash == std::string::npos ? name.npos : dash - 4));
        if (!card) {
            continue;
        }
        if (dash == std::string::npos) {
            cards.try_emplace(*card);
            continue;
        }
        DrmConnector connector;
        connector.card = *card;
        connector.name = name;
        connector.type = connectorType(std::string_view(name).substr(dash + 1));
        connector.isConnected = firstLine(entry.path() / "status") == "connected";
        if (const auto id = parseNumber(firstLine(entry.path() / "connector_id"))) {
            connector.connectorID = *id;
        }
        connector.ddcBus = busOf(entry.path());
        cards[*card].push_back(std::move(connector));
    }

    std::vector<DrmConnector> result;
    for (auto& [card, connectors] : cards) {
        // Ids decide the order only when every connector on the card has one. Switching between
        // ids and names pair by pair could give a contradictory order, which std::sort does not
        // allow.
        const bool allHaveIDs = std::all_of(connectors.begin(), connectors.end(),
                                            [](const DrmConnector& c) { return c.connectorID.has_value(); });
        std::sort(connectors.begin(), connectors.end(), [allHaveIDs](const DrmConnector& a, const DrmConnector& b) {
            if (allHaveIDs && *a.connectorID != *b.connectorID) {
                return *a.connectorID < *b.connectorID;
            }
            return naturalLess(a.name, b.name);
        });
        result.insert(result.end(), connectors.begin(), connectors.end());
    }
    return result;
}

}  // namespace kelvane::platform
