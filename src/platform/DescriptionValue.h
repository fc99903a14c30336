#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvane::platform {

// A value in a description map, such as the one an aggregate device is made
// from: a flag, a text, a list, or a map of text keys.
class DescriptionValue {
public:
    using List = std::vector<DescriptionValue>;
    using Map = std::map<std::string, DescriptionValue, std::less<>>;

    DescriptionValue() : value_(false) {}
    DescriptionValue(bool flag) : value_(flag) {}
    DescriptionValue(const char* text) : value_(std::string(text)) {}
    DescriptionValue(std::string text) : value_(std::move(text)) {}
    DescriptionValue(List list) : value_(std::move(list)) {}
    DescriptionValue(Map map) : value_(std::move(map)) {}

    // Each gives null when the value is of another kind.
    const bool* flag() const { return std::get_if<bool>(&value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const List* list() const { return std::get_if<List>(&value_); }
    const Map* map() const { return std::get_if<Map>(&value_); }

    // The entry under key when this is a map holding it, else null.
    const DescriptionValue* find(std::string_view key) const {
        const Map* entries = map();
        if (entries == nullptr) return nullptr;
        auto found = entries->find(key);
        return found == entries->end() ? nullptr : &found->second;
    }

    bool operator==(const DescriptionValue&) const = default;

private:
    std::variant<bool, std::string, List, Map> value_;
};

}  // namespace kelvane::platform
