#include "platform/linux/LinuxI2CBusLayer.h"

#include "platform/linux/DrmConnector.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

namespace kelvane::platform {

namespace {

namespace fs = std::filesystem;

// Drivers serve plain read and write after I2C_SLAVE, or I2C_RDWR, or both;
// a connection uses the style its first successful write used.
enum class Style { unknown, plain, combined };

class LinuxI2CConnection : public I2CConnection {
public:
    explicit LinuxI2CConnection(int descriptor) : fd(descriptor) {}
    ~LinuxI2CConnection() override { ::close(fd); }
    LinuxI2CConnection(const LinuxI2CConnection&) = delete;
    LinuxI2CConnection& operator=(const LinuxI2CConnection&) = delete;

    I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                       std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) override {
        if (!write(address, message)) {
            return I2CStatus::writeFailed;
        }
        if (reply.empty()) {
            return I2CStatus::ok;
        }
        std::this_thread::sleep_for(replyDelay);
        return read(address, reply) ? I2CStatus::ok : I2CStatus::readFailed;
    }

private:
    int fd;
    Style style = Style::unknown;

    bool plainWrite(std::uint8_t address, std::span<const std::uint8_t> message) {
        if (::ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)) != 0) {
            return false;
        }
        const auto written = ::write(fd, message.data(), message.size());
        return written >= 0 && static_cast<std::size_t>(written) == message.size();
    }

    bool combinedTransfer(std::uint8_t address, std::uint16_t flags, std::uint8_t* bytes, std::size_t length) {
        i2c_msg part{};
        part.addr = address;
        part.flags = flags;
        part.len = static_cast<std::uint16_t>(length);
        part.buf = bytes;
        i2c_rdwr_ioctl_data data{};
        data.msgs = &part;
        data.nmsgs = 1;
        return ::ioctl(fd, I2C_RDWR, &data) == 1;
    }

    bool write(std::uint8_t address, std::span<const std::uint8_t> message) {
        if (style != Style::combined && plainWrite(address, message)) {
            style = Style::plain;
            return true;
        }
        std::vector<std::uint8_t> bytes(message.begin(), message.end());
        if (style != Style::plain && combinedTransfer(address, 0, bytes.data(), bytes.size())) {
            style = Style::combined;
            return true;
        }
        return false;
    }

    bool read(std::uint8_t address, std::span<std::uint8_t> reply) {
        if (style == Style::plain) {
            const auto count = ::read(fd, reply.data(), reply.size());
            return count >= 0 && static_cast<std::size_t>(count) == reply.size();
        }
        return combinedTransfer(address, I2C_M_RD, reply.data(), reply.size());
    }
};

std::string firstLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

LinuxI2CBusLayer::LinuxI2CBusLayer(std::filesystem::path sysfs, std::filesystem::path dev)
    : sysfsRoot(std::move(sysfs)), devRoot(std::move(dev)) {}

bool LinuxI2CBusLayer::isDisplayAdapterName(std::string_view name) {
    static constexpr std::array<std::string_view, 9> marks = {
        "nvidia", "nvkm", "amdgpu", "radeon", "i915", "gmbus", "dpddc", "ddc", "aux"};
    const auto lower = lowercase(name);
    return std::any_of(marks.begin(), marks.end(),
                       [&lower](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

std::vector<I2CBus> LinuxI2CBusLayer::buses() {
    std::vector<I2CBus> result;
    const auto connectors = readDrmConnectors(sysfsRoot);
    if (!connectors.empty()) {
        for (const auto& connector : connectors) {
            if (connector.isConnected && !connector.ddcBus.empty()) {
                result.push_back({connector.ddcBus, (devRoot / connector.ddcBus).string()});
            }
        }
        return result;
    }

    std::vector<std::pair<unsigned, std::string>> nodes;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(devRoot, error)) {
        const auto name = entry.path().filename().string();
        if (const auto number = i2cBusNumber(name)) {
            nodes.emplace_back(*number, name);
        }
    }
    std::sort(nodes.begin(), nodes.end());
    for (const auto& [number, name] : nodes) {
        auto adapterName = firstLine(sysfsRoot / "class" / "i2c-dev" / name / "name");
        if (adapterName.empty()) {
            adapterName = firstLine(sysfsRoot / "bus" / "i2c" / "devices" / name / "name");
        }
        if (isDisplayAdapterName(adapterName)) {
            result.push_back({name, (devRoot / name).string()});
        }
    }
    return result;
}

std::unique_ptr<I2CConnection> LinuxI2CBusLayer::open(const I2CBus& bus) {
    const int fd = ::open(bus.devicePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<LinuxI2CConnection>(fd);
}

} // namespace kelvane::platform
