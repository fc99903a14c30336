#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvane {

// The raw text of each case of an enumeration, indexed by the case's value.
// Enumerations that are stored or exchanged use their case names as raw text.
template <class Enum, std::size_t N>
class RawValueNames {
public:
    constexpr explicit RawValueNames(std::array<std::string_view, N> names) : names_(names) {}

    [[nodiscard]] constexpr std::string_view name(Enum value) const {
        const auto index = static_cast<std::size_t>(value);
        return index < N ? names_[index] : std::string_view{};
    }

    [[nodiscard]] constexpr std::optional<Enum> parse(std::string_view text) const {
        for (std::size_t index = 0; index < N; ++index) {
            if (names_[index] == text) {
                return static_cast<Enum>(index);
            }
        }
        return std::nullopt;
    }

private:
    std::array<std::string_view, N> names_;
};

}  // namespace kelvane
