/*
 * Gathers adapter numbers from the device folder and two sysfs folders, then looks up a name for
 * each. An ordered set merges the sources, so an adapter seen in several places is listed once and
 * the result runs in numeric order. The display variant filters that same list by name.
 */
#include "platform/linux/I2CAdapter.h"

#include "platform/linux/DrmConnector.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <set>
#include <system_error>

namespace kelvane::platform {

namespace {

namespace fs = std::filesystem;

std::string adapterFileLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

std::string lowercase(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for bytes above 127.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

void collectNumbers(const fs::path& folder, std::set<unsigned>& numbers) {
    std::error_code error;
    // A folder that is missing gives an empty range, so that source just adds no numbers.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (const auto number = i2cBusNumber(entry.path().filename().string())) {
            numbers.insert(*number);
        }
    }
}

}  // namespace

// A mark may stand anywhere in the name and in any case, so "AMDGPU DM aux" matches. An empty name
// matches nothing.
bool isDisplayAdapterName(std::string_view name) {
    static constexpr std::array<std::string_view, 9> marks = {"nvidia", "nvkm",  "amdgpu", "radeon", "i915",
                                                              "gmbus",  "dpddc", "ddc",    "aux"};
    const auto lower = lowercase(name);
    return std::any_of(marks.begin(), marks.end(),
                       [&lower](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

std::vector<I2CAdapter> readI2CAdapters(const fs::path& sysfsRoot, const fs::path& devRoot) {
    std::set<unsigned> numbers;
    collectNumbers(devRoot, numbers);
    collectNumbers(sysfsRoot / "class" / "i2c-dev", numbers);
    collectNumbers(sysfsRoot / "bus" / "i2c" / "devices", numbers);
    std::vector<I2CAdapter> adapters;
    for (const auto number : numbers) {
        I2CAdapter adapter{number, {}};
        adapter.name = adapterFileLine(sysfsRoot / "class" / "i2c-dev" / adapter.busName() / "name");
        // An adapter without an i2c-dev entry can still have its name under the bus folder. If
        // both are missing the name stays empty, and the display filter drops the adapter.
        if (adapter.name.empty()) {
            adapter.name = adapterFileLine(sysfsRoot / "bus" / "i2c" / "devices" / adapter.busName() / "name");
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

std::vector<I2CAdapter> readDisplayI2CAdapters(const fs::path& sysfsRoot, const fs::path& devRoot) {
    auto adapters = readI2CAdapters(sysfsRoot, devRoot);
    std::erase_if(adapters, [](const I2CAdapter& adapter) { return !isDisplayAdapterName(adapter.name); });
    return adapters;
}

}  // namespace kelvane::platform
