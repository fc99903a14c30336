#pragma once

struct udev;
struct udev_monitor;

namespace kelvane::platform {

// Monitors plugged in or out: udev events of the `drm` subsystem. The
// caller watches `fd()` for reading and calls `drain()` when it is ready.
class UdevDrmMonitor {
public:
    UdevDrmMonitor();
    ~UdevDrmMonitor();
    UdevDrmMonitor(const UdevDrmMonitor&) = delete;
    UdevDrmMonitor& operator=(const UdevDrmMonitor&) = delete;

    // -1 when udev is not reachable (a container, no /run/udev).
    [[nodiscard]] int fd() const;
    // Reads every pending event; answers how many there were.
    int drain();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace kelvane::platform
