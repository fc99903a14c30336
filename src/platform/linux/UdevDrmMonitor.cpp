/*
 * Listens for drm events on a udev netlink socket and counts them without looking at their
 * content. If a set-up step fails, monitor_ ends up null, and then fd() gives -1 and drain() 0.
 */
#include "platform/linux/UdevDrmMonitor.h"

#include <libudev.h>

namespace kelvane::platform {

UdevDrmMonitor::UdevDrmMonitor() {
    udev_ = udev_new();
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // The filter goes in before receiving starts, so that events of other subsystems do not get
    // queued; a null devtype matches every type.
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "drm", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        if (monitor_) udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

UdevDrmMonitor::~UdevDrmMonitor() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

int UdevDrmMonitor::fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

int UdevDrmMonitor::drain() {
    if (!monitor_) return 0;
    int events = 0;
    // The monitor's socket is non-blocking: this stops when nothing is left.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        udev_device_unref(device);
        ++events;
    }
    return events;
}

}  // namespace kelvane::platform
