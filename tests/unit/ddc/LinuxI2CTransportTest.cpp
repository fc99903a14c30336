/*
 * Runs LinuxI2CBusLayer against a scripted i2c-dev node and checks the exact system calls it
 * makes. ScriptedI2CNode stands in for the kernel: its fields choose which calls fail, and it logs
 * the calls and keeps the acknowledged writes. Transport joins the node, a ManualClock and the
 * layer, and its get sends one volume request. A transaction takes the lock, writes by the plain
 * or the combined path, waits out the reply delay, reads by the same path and unlocks, also after
 * a failure.
 */
#include "platform/fake/ManualClock.h"
#include "platform/linux/I2CDeviceCalls.h"
#include "platform/linux/LinuxI2CBusLayer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kelvane::platform::I2CBus;
using kelvane::platform::I2CConnection;
using kelvane::platform::I2CDeviceCalls;
using kelvane::platform::I2CStatus;
using kelvane::platform::LinuxI2CBusLayer;
using kelvane::platform::ManualClock;
using Bytes = std::vector<std::uint8_t>;

// The kernel side of one i2c-dev node, as a driver that serves plain reads
// and writes after I2C_SLAVE, or I2C_RDWR, or both. Every call is logged.
class ScriptedI2CNode : public I2CDeviceCalls {
public:
    // Only the I2C_SLAVE answer depends on this; write does not look at it, so a layer that wrote
    // after a refused I2C_SLAVE would show up in the log.
    bool servesPlain = true;
    bool servesCombined = true;
    int openError = 0;
    bool writeAcknowledged = true;  // false: the monitor does not acknowledge (EREMOTEIO)
    bool readWorks = true;
    // Shortens only the count that the plain read returns; the buffer is still filled in full.
    std::size_t readShortBy = 0;
    // Counts down by one with each refused attempt.
    int lockBusyTimes = 0;  // EWOULDBLOCK this often before the lock is granted
    int lockError = 0;      // a node that cannot be locked at all
    // The transport hands replies on without judging them, so the last byte can be 0x00 here where
    // the matching checksum would be 0x91.
    Bytes replyBytes = {0x6E, 0x88, 0x02, 0x00, 0x62, 0x00, 0x00, 0x64, 0x00, 0x23, 0x00};

    std::vector<std::string> log;
    std::vector<Bytes> written;

    int open(const char* path, int flags) override {
        log.push_back(std::string("open ") + path + ((flags & O_RDWR) != 0 ? " rw" : ""));
        if (openError != 0) {
            errno = openError;
            return -1;
        }
        // An arbitrary descriptor; the log must show the same number being closed.
        return 7;
    }
    int close(int fd) override {
        log.push_back("close " + std::to_string(fd));
        return 0;
    }
    // I2C_TIMEOUT succeeds whatever the node serves. Any other request is logged as slave, but
    // only I2C_SLAVE itself can succeed, so forcing the address with another request would fail.
    int ioctlValue(int /*fd*/, unsigned long request, unsigned long value) override {
        if (request == I2C_TIMEOUT) {
            log.push_back("timeout " + std::to_string(value));
            return 0;
        }
        log.push_back("slave " + std::to_string(value));
        if (request == I2C_SLAVE && servesPlain) return 0;
        errno = ENOTTY;
        return -1;
    }
    int ioctlTransfer(int /*fd*/, i2c_rdwr_ioctl_data* data) override {
        // Looks at the first message alone and returns 1 as the number completed, so the write and
        // the read have to come as two transfers, with the reply delay between them.
        const auto& part = data->msgs[0];
        const bool reading = (part.flags & I2C_M_RD) != 0;
        log.push_back(std::string("rdwr ") + (reading ? "read " : "write ") + std::to_string(part.addr) + " " +
                      std::to_string(part.len));
        if (!servesCombined) {
            errno = ENOTTY;
            return -1;
        }
        if (reading) {
            if (!readWorks) {
                errno = EIO;
                return -1;
            }
            fill(part.buf, part.len);
            return 1;
        }
        if (!writeAcknowledged) {
            errno = EREMOTEIO;
            return -1;
        }
        // Reached only by acknowledged writes, so written holds what the monitor took and the log
        // holds what was tried.
        written.emplace_back(part.buf, part.buf + part.len);
        return 1;
    }
    ssize_t read(int /*fd*/, void* buffer, std::size_t length) override {
        log.push_back("read " + std::to_string(length));
        if (!readWorks) {
            errno = EIO;
            return -1;
        }
        fill(static_cast<std::uint8_t*>(buffer), length);
        return static_cast<ssize_t>(length - readShortBy);
    }
    ssize_t write(int /*fd*/, const void* buffer, std::size_t length) override {
        log.push_back("write " + std::to_string(length));
        if (!writeAcknowledged) {
            errno = EREMOTEIO;
            return -1;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        written.emplace_back(bytes, bytes + length);
        return static_cast<ssize_t>(length);
    }
    // Unlocking always succeeds. A lasting lockError is checked before the countdown, so it wins
    // when both are set.
    int flock(int /*fd*/, int operation) override {
        if ((operation & LOCK_UN) != 0) {
            log.push_back("unlock");
            return 0;
        }
        log.push_back("lock");
        if (lockError != 0) {
            errno = lockError;
            return -1;
        }
        if (lockBusyTimes > 0) {
            --lockBusyTimes;
            errno = EWOULDBLOCK;
            return -1;
        }
        return 0;
    }

private:
    void fill(std::uint8_t* buffer, std::size_t length) const {
        // Bytes past the reply read as 0xFF, like an idle bus with its lines pulled high. The min
        // keeps a request shorter than the reply from overrunning the buffer.
        std::memset(buffer, 0xFF, length);
        std::memcpy(buffer, replyBytes.data(), std::min(length, replyBytes.size()));
    }
};

const Bytes getRequest = {0x51, 0x82, 0x01, 0x62, 0xDE};
const I2CBus bus{"i2c-5", "/dev/i2c-5"};

// The layer is built from node and clock, so it must stay declared after them. A connection closes
// through the node and therefore has to be gone before its Transport; the tests get this by
// declaring it later.
struct Transport {
    ScriptedI2CNode node;
    ManualClock clock;
    // The roots need not exist, since open is given its bus directly and nothing is searched for.
    LinuxI2CBusLayer layer{"/nonexistent-sysfs", "/nonexistent-dev", node, clock};

    std::unique_ptr<I2CConnection> open() { return layer.open(bus, nullptr); }
    I2CStatus get(I2CConnection& connection, Bytes& reply) {
        // The size sets how much is read, 16 bytes, and the zeros wipe what an earlier get left
        // behind.
        reply.assign(16, 0x00);
        return connection.transact(0x37, getRequest, 50ms, reply);
    }
};

// I2C_TIMEOUT counts in units of 10 ms, so 20 means 200 ms. The inner scope ends the connection
// before the log is compared, which brings the close into it.
TEST(LinuxI2CTransport, OpensWithATransferTimeoutAndClosesOnce) {
    Transport t;
    {
        auto connection = t.open();
        ASSERT_NE(connection, nullptr);
    }
    EXPECT_EQ(t.node.log, (std::vector<std::string>{"open /dev/i2c-5 rw", "timeout 20", "close 7"}));
}

// A node whose device is gone (ENODEV) counts as missing, like one that was never there. An error
// outside the four named ones becomes openFailed.
TEST(LinuxI2CTransport, OpenFailuresSayWhy) {
    struct Case {
        int error;
        I2CStatus status;
    };
    const Case cases[] = {
        {ENOENT, I2CStatus::missingNode}, {ENODEV, I2CStatus::missingNode}, {EACCES, I2CStatus::accessDenied},
        {EPERM, I2CStatus::accessDenied}, {EIO, I2CStatus::openFailed},
    };
    for (const auto& c : cases) {
        Transport t;
        t.node.openError = c.error;
        I2CStatus failure = I2CStatus::ok;
        EXPECT_EQ(t.layer.open(bus, &failure), nullptr) << std::strerror(c.error);
        EXPECT_EQ(failure, c.status) << std::strerror(c.error);
    }
}

// The plain path is tried first, and I2C_RDWR follows when I2C_SLAVE is refused or the plain write
// fails. The write settles the path: a read that then fails is not tried again the other way.
TEST(LinuxI2CTransport, WriteAndReadPathsAndTheirFallback) {
    struct Case {
        std::string name;
        bool plain;
        bool combined;
        bool acknowledged;
        bool readWorks;
        std::size_t readShortBy;
        I2CStatus status;
        std::vector<std::string> calls;  // between open and close
    };
    // 55 is 0x37 in decimal, 5 the length of the request and 16 the size of the reply buffer.
    const std::vector<std::string> plainPath = {"lock", "slave 55", "write 5", "read 16", "unlock"};
    const std::vector<std::string> combinedPath = {"lock", "slave 55", "rdwr write 55 5", "rdwr read 55 16",
                                                   "unlock"};
    // In the short read 16 - 5 = 11 bytes are reported, enough for the whole message, yet anything
    // below the requested length counts as readFailed. Where neither path is served no plain write
    // appears, because I2C_SLAVE had already been refused.
    const Case cases[] = {
        {"plain write and read", true, true, true, true, 0, I2CStatus::ok, plainPath},
        {"only I2C_RDWR", false, true, true, true, 0, I2CStatus::ok, combinedPath},
        {"no acknowledgement on either path",
         true,
         true,
         false,
         true,
         0,
         I2CStatus::writeFailed,
         {"lock", "slave 55", "write 5", "rdwr write 55 5", "unlock"}},
        {"neither path served",
         false,
         false,
         true,
         true,
         0,
         I2CStatus::writeFailed,
         {"lock", "slave 55", "rdwr write 55 5", "unlock"}},
        {"plain read fails", true, true, true, false, 0, I2CStatus::readFailed, plainPath},
        {"plain read comes short", true, true, true, true, 5, I2CStatus::readFailed, plainPath},
        {"combined read fails", false, true, true, false, 0, I2CStatus::readFailed, combinedPath},
    };
    for (const auto& c : cases) {
        Transport t;
        t.node.servesPlain = c.plain;
        t.node.servesCombined = c.combined;
        t.node.writeAcknowledged = c.acknowledged;
        t.node.readWorks = c.readWorks;
        t.node.readShortBy = c.readShortBy;
        auto connection = t.open();
        ASSERT_NE(connection, nullptr) << c.name;
        // Drops the open and timeout entries, leaving the calls of the transaction itself.
        t.node.log.clear();
        Bytes reply;
        EXPECT_EQ(t.get(*connection, reply), c.status) << c.name;
        EXPECT_EQ(t.node.log, c.calls) << c.name;
        if (c.status == I2CStatus::ok) {
            EXPECT_EQ(t.node.written, (std::vector<Bytes>{getRequest})) << c.name;
            // Only the first 11 bytes are the reply; the other five are 0xFF filler.
            EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 11), t.node.replyBytes) << c.name;
            EXPECT_EQ(t.clock.sleeps, (std::vector<ManualClock::Duration>{50ms})) << c.name << ": the reply delay";
        }
    }
}

// Once a write has succeeded, a later failure is the monitor's and not the path's, so the plain
// connection does not go on to I2C_RDWR. The combined one no longer tries I2C_SLAVE, while the
// plain one sets the address anew for each transaction.
TEST(LinuxI2CTransport, AConnectionKeepsThePathItsFirstWriteUsed) {
    Transport plain;
    auto connection = plain.open();
    Bytes reply;
    ASSERT_EQ(plain.get(*connection, reply), I2CStatus::ok);
    plain.node.writeAcknowledged = false;
    plain.node.log.clear();
    EXPECT_EQ(plain.get(*connection, reply), I2CStatus::writeFailed);
    EXPECT_EQ(plain.node.log, (std::vector<std::string>{"lock", "slave 55", "write 5", "unlock"}));

    Transport combined;
    combined.node.servesPlain = false;
    auto combinedConnection = combined.open();
    ASSERT_EQ(combined.get(*combinedConnection, reply), I2CStatus::ok);
    combined.node.log.clear();
    const Bytes set = {0x51, 0x84, 0x03, 0x62, 0x00, 0x1E, 0xC4};
    // An empty reply makes this a write alone: no read follows in the log.
    EXPECT_EQ(combinedConnection->transact(0x37, set, 0ms, {}), I2CStatus::ok);
    EXPECT_EQ(combined.node.log, (std::vector<std::string>{"lock", "rdwr write 55 7", "unlock"}));
}

TEST(LinuxI2CTransport, AnotherProgramsLockIsWaitedForWithinABound) {
    Transport waits;
    waits.node.lockBusyTimes = 3;
    auto connection = waits.open();
    Bytes reply;
    EXPECT_EQ(waits.get(*connection, reply), I2CStatus::ok);
    // Three refused attempts cost 5 ms each; the last 50 ms are the reply delay, which starts only
    // after the write.
    EXPECT_EQ(waits.clock.sleeps, (std::vector<ManualClock::Duration>{5ms, 5ms, 5ms, 50ms}));

    Transport held;
    // More refusals than the layer has patience for, so it is the time bound that ends the wait,
    // with busy as the status.
    held.node.lockBusyTimes = 1000;
    auto heldConnection = held.open();
    EXPECT_EQ(held.get(*heldConnection, reply), I2CStatus::busy);
    EXPECT_TRUE(held.node.written.empty()) << "nothing is written while another program holds the bus";
    EXPECT_EQ(held.clock.sleeps.size(), 100u) << "500 ms in 5 ms steps";

    Transport unlockable;
    // EINVAL is not the sign of another holder, so waiting would not help, and the transaction
    // goes ahead without the lock.
    unlockable.node.lockError = EINVAL;
    auto unlockedConnection = unlockable.open();
    EXPECT_EQ(unlockable.get(*unlockedConnection, reply), I2CStatus::ok)
        << "a node that cannot be locked is used unlocked";
}

}  // namespace
