/*
 * Forwards each call straight to the system through one shared object without state. Results come
 * back unchanged, so errno is still that of the failed call when the caller reads it.
 */
#include "platform/linux/I2CDeviceCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvane::platform {

namespace {

class SystemI2CDeviceCalls final : public I2CDeviceCalls {
public:
    // The leading :: is needed: without it the name would find this method and call itself.
    int open(const char* path, int flags) override { return ::open(path, flags); }
    int close(int fd) override { return ::close(fd); }
    int ioctlValue(int fd, unsigned long request, unsigned long value) override {
        return ::ioctl(fd, request, value);
    }
    int ioctlTransfer(int fd, i2c_rdwr_ioctl_data* data) override { return ::ioctl(fd, I2C_RDWR, data); }
    ssize_t read(int fd, void* buffer, std::size_t length) override { return ::read(fd, buffer, length); }
    ssize_t write(int fd, const void* buffer, std::size_t length) override { return ::write(fd, buffer, length); }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
};

}  // namespace

I2CDeviceCalls& I2CDeviceCalls::system() {
    // Built on first use, and only once even if several threads arrive together.
    static SystemI2CDeviceCalls calls;
    return calls;
}

}  // namespace kelvane::platform
