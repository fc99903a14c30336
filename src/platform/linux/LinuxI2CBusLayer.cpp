/*
 * Finds the I2C buses of external displays and opens connections that send a message to a device
 * and read its reply. The bus list comes from the DRM connectors, with a scan of display adapters
 * added when there are no connectors or a connected external one has no known bus. An opened
 * connection owns its descriptor, and each transaction locks the node, writes, waits, reads and
 * unlocks. Connections keep references to the system calls and the clock, so both must outlive
 * them.
 */
#include "platform/linux/LinuxI2CBusLayer.h"

#include "platform/linux/DrmConnector.h"
#include "platform/linux/I2CAdapter.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kelvane::platform {

namespace {

namespace fs = std::filesystem;

// Drivers serve plain read and write after I2C_SLAVE, or I2C_RDWR, or both;
// a connection uses the style its first successful write used.
enum class Style { unknown, plain, combined };

class LinuxI2CConnection : public I2CConnection {
public:
    LinuxI2CConnection(int descriptor, I2CDeviceCalls& systemCalls, MonotonicClock& time)
        : fd(descriptor), calls(systemCalls), clock(time) {}
    // The connection owns fd, which is why copying is deleted: a second close could hit a number
    // already reused for another file.
    ~LinuxI2CConnection() override { calls.close(fd); }
    LinuxI2CConnection(const LinuxI2CConnection&) = delete;
    LinuxI2CConnection& operator=(const LinuxI2CConnection&) = delete;

    I2CStatus transact(std::uint8_t address, std::span<const std::uint8_t> message,
                       std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) override {
        if (!lock()) {
            return I2CStatus::busy;
        }
        // The lock is held across the reply delay, so another user of the same lock cannot slip a
        // request in between this one and its reply. Keeping the status in a variable lets the
        // unlock run on success and failure alike.
        const auto status = transactLocked(address, message, replyDelay, reply);
        calls.flock(fd, LOCK_UN);
        return status;
    }

private:
    int fd;
    I2CDeviceCalls& calls;
    MonotonicClock& clock;
    Style style = Style::unknown;

    bool lock() {
        const auto deadline = clock.now() + LinuxI2CBusLayer::lockWait;
        while (true) {
            // LOCK_NB makes flock return at once, so the wait is bounded by the clock and not by
            // the other holder.
            if (calls.flock(fd, LOCK_EX | LOCK_NB) == 0) {
                return true;
            }
            // A node that cannot be locked at all is used unlocked, as before.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return true;
            }
            // Checked after a failed try, so at least one attempt is made however short the wait.
            if (clock.now() >= deadline) {
                return false;
            }
            clock.sleepFor(LinuxI2CBusLayer::lockPoll);
        }
    }

    I2CStatus transactLocked(std::uint8_t address, std::span<const std::uint8_t> message,
                             std::chrono::nanoseconds replyDelay, std::span<std::uint8_t> reply) {
        if (!write(address, message)) {
            return I2CStatus::writeFailed;
        }
        // An empty reply means a write-only transaction, which skips both the delay and the read.
        if (reply.empty()) {
            return I2CStatus::ok;
        }
        clock.sleepFor(replyDelay);
        return read(address, reply) ? I2CStatus::ok : I2CStatus::readFailed;
    }

    bool plainWrite(std::uint8_t address, std::span<const std::uint8_t> message) {
        // The address stays set on the descriptor, and the plain branch of read relies on that.
        if (calls.ioctlValue(fd, I2C_SLAVE, address) != 0) {
            return false;
        }
        const auto written = calls.write(fd, message.data(), message.size());
        // The sign is tested before the cast, since -1 would turn into a huge size. A short write
        // counts as a failure.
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
        // The request and the reply go as separate one-message transfers, because the reply delay
        // has to fall between them. Success is therefore a result of exactly 1.
        data.nmsgs = 1;
        return calls.ioctlTransfer(fd, &data) == 1;
    }

    bool write(std::uint8_t address, std::span<const std::uint8_t> message) {
        // While the style is unknown, plain is tried first and combined second. Once one has
        // worked the other is never tried again; if both fail the style stays unknown and the next
        // write tries both.
        if (style != Style::combined && plainWrite(address, message)) {
            style = Style::plain;
            return true;
        }
        // i2c_msg takes a pointer to mutable bytes, so the const message is copied.
        std::vector<std::uint8_t> bytes(message.begin(), message.end());
        if (style != Style::plain && combinedTransfer(address, 0, bytes.data(), bytes.size())) {
            style = Style::combined;
            return true;
        }
        return false;
    }

    bool read(std::uint8_t address, std::span<std::uint8_t> reply) {
        // A successful write comes before each read and has set the style, so unknown does not get
        // this far.
        if (style == Style::plain) {
            const auto count = calls.read(fd, reply.data(), reply.size());
            return count >= 0 && static_cast<std::size_t>(count) == reply.size();
        }
        return combinedTransfer(address, I2C_M_RD, reply.data(), reply.size());
    }
};

I2CStatus openFailure(int error) {
    switch (error) {
    // ENOENT means there is no node, ENODEV and ENXIO that no device stands behind it; all three
    // are reported as missing.
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return I2CStatus::missingNode;
    case EACCES:
    case EPERM:
        return I2CStatus::accessDenied;
    default:
        return I2CStatus::openFailed;
    }
}

}  // namespace

LinuxI2CBusLayer::LinuxI2CBusLayer(std::filesystem::path sysfs, std::filesystem::path dev,
                                   I2CDeviceCalls& systemCalls, MonotonicClock& time)
    : sysfsRoot(std::move(sysfs)), devRoot(std::move(dev)), calls(systemCalls), clock(time) {}

// The platform:: prefix is needed, as the bare name would find this method and recurse.
bool LinuxI2CBusLayer::isDisplayAdapterName(std::string_view name) { return platform::isDisplayAdapterName(name); }

std::vector<I2CBus> LinuxI2CBusLayer::buses() {
    std::vector<I2CBus> result;
    std::vector<std::string> panelBuses;
    bool needsScan = true;
    const auto connectors = readDrmConnectors(sysfsRoot);
    if (!connectors.empty()) {
        needsScan = false;
        for (const auto& connector : connectors) {
            if (!connector.isConnected) {
                continue;
            }
            if (isBuiltInConnectorType(connector.type)) {
                // Remembered so that the scan below does not bring a built-in panel's bus back in.
                panelBuses.push_back(connector.ddcBus);
            } else if (connector.ddcBus.empty()) {
                // One connected external display without a bus is enough to start the scan, while
                // the buses already found are kept.
                needsScan = true;
            } else {
                result.push_back({connector.ddcBus, (devRoot / connector.ddcBus).string()});
            }
        }
    }
    if (!needsScan) {
        return result;
    }
    for (const auto& adapter : readDisplayI2CAdapters(sysfsRoot, devRoot)) {
        const auto name = adapter.busName();
        const auto listed = [&name](const I2CBus& bus) { return bus.name == name; };
        // With i2c-5 listed from a connector, i2c-2 belonging to a panel and a scan that finds 2,
        // 5 and 7, only i2c-7 is added.
        if (std::none_of(result.begin(), result.end(), listed) &&
            std::find(panelBuses.begin(), panelBuses.end(), name) == panelBuses.end()) {
            result.push_back({name, (devRoot / name).string()});
        }
    }
    return result;
}

std::unique_ptr<I2CConnection> LinuxI2CBusLayer::open(const I2CBus& bus, I2CStatus* failure) {
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise share
    // its flock and keep the node open.
    const int fd = calls.open(bus.devicePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (failure != nullptr) {
            *failure = openFailure(errno);
        }
        return nullptr;
    }
    // Drivers that ignore it keep their own bound.
    constexpr auto timeoutSteps = static_cast<unsigned long>(transferTimeout.count() / 10);
    (void)calls.ioctlValue(fd, I2C_TIMEOUT, timeoutSteps);
    // From here the connection closes fd, so the caller releases it by dropping the pointer.
    return std::make_unique<LinuxI2CConnection>(fd, calls, clock);
}

}  // namespace kelvane::platform
