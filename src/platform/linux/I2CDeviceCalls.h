#pragma once

#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/types.h>

#include <cstddef>

namespace kelvane::platform {

// The system calls an i2c-dev transaction makes, so tests can stand in for
// the kernel. Failures return -1 and leave the reason in errno, as the calls
// themselves do.
class I2CDeviceCalls {
public:
    virtual ~I2CDeviceCalls() = default;

    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    // I2C_SLAVE and I2C_TIMEOUT take their argument by value.
    virtual int ioctlValue(int fd, unsigned long request, unsigned long value) = 0;
    // I2C_RDWR; answers the number of messages transferred.
    virtual int ioctlTransfer(int fd, i2c_rdwr_ioctl_data* data) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t length) = 0;
    virtual ssize_t write(int fd, const void* buffer, std::size_t length) = 0;
    virtual int flock(int fd, int operation) = 0;

    // The real calls; lives as long as the program.
    static I2CDeviceCalls& system();
};

}  // namespace kelvane::platform
