/*
 * Obtains real-time scheduling for one thread by asking RealtimeKit over a system bus connection
 * opened just for the request. The order matters: the service's limits are read first, the
 * process's RLIMIT_RTTIME is then tightened to fit them, and only then is the thread put forward.
 * The first required step that fails ends the attempt and leaves its reason in `why`. Bus holds
 * the connection and one error slot that its calls share, so failure() speaks of the latest call
 * only. Without libdbus the function just declines.
 */
#include "platform/linux/RealtimeKitRequest.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

#ifdef KELVANE_HAVE_LIBDBUS
#include <dbus/dbus.h>
#endif

namespace kelvane::platform {

#ifdef KELVANE_HAVE_LIBDBUS
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr int kReplyBoundMilliseconds = 1000;
// Above the desktop's normal threads, below what the sound server takes.
constexpr std::int32_t kPriority = 5;
// The longest run without blocking before the kernel steps in; our thread
// blocks between every fragment.
constexpr std::int64_t kRealtimeBudgetMicroseconds = 200'000;

// Owns the connection for the length of one request. Not copyable, because a copy would close and
// release the same connection twice.
class Bus {
public:
    Bus() {
        dbus_error_init(&error_);
        // A private connection is ours to close; one from the shared dbus_bus_get must not be
        // closed by its user.
        connection_ = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error_);
        // libdbus ends the whole process by default when a bus connection drops, which a failed
        // scheduling request must not do.
        if (connection_ != nullptr) dbus_connection_set_exit_on_disconnect(connection_, FALSE);
    }
    ~Bus() {
        if (connection_ != nullptr) {
            // A private connection has to be closed before its last reference goes.
            dbus_connection_close(connection_);
            dbus_connection_unref(connection_);
        }
        dbus_error_free(&error_);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    bool connected() const { return connection_ != nullptr; }
    std::string failure() const {
        // The slot is also clear when a reply came but held no usable number, so the fallback text
        // covers that case too.
        return dbus_error_is_set(&error_) && error_.message != nullptr ? error_.message : "no answer";
    }

    // A number property of RealtimeKit, or false.
    bool numberProperty(const char* name, std::int64_t& value) {
        DBusMessage* call = dbus_message_new_method_call(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
        if (call == nullptr) return false;
        const char* interface = kService;
        // libdbus takes the address of each value, for strings the address of the pointer, hence
        // the local `interface`.
        dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
        DBusMessage* reply = send(call);
        if (reply == nullptr) return false;
        bool found = false;
        DBusMessageIter iterator;
        // Properties.Get wraps its result in a variant, so the number sits one level down. Both
        // integer widths are accepted; a reply of another type leaves `value` untouched and
        // answers false.
        if (dbus_message_iter_init(reply, &iterator) &&
            dbus_message_iter_get_arg_type(&iterator) == DBUS_TYPE_VARIANT) {
            DBusMessageIter inner;
            dbus_message_iter_recurse(&iterator, &inner);
            if (dbus_message_iter_get_arg_type(&inner) == DBUS_TYPE_INT32) {
                dbus_int32_t number = 0;
                dbus_message_iter_get_basic(&inner, &number);
                value = number;
                found = true;
            } else if (dbus_message_iter_get_arg_type(&inner) == DBUS_TYPE_INT64) {
                dbus_int64_t number = 0;
                dbus_message_iter_get_basic(&inner, &number);
                value = number;
                found = true;
            }
        }
        dbus_message_unref(reply);
        return found;
    }

    bool makeRealtime(pid_t thread, std::uint32_t priority) {
        DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "MakeThreadRealtime");
        if (call == nullptr) return false;
        dbus_uint64_t id = static_cast<dbus_uint64_t>(thread);
        dbus_uint32_t level = priority;
        dbus_message_append_args(call, DBUS_TYPE_UINT64, &id, DBUS_TYPE_UINT32, &level, DBUS_TYPE_INVALID);
        DBusMessage* reply = send(call);
        if (reply == nullptr) return false;
        dbus_message_unref(reply);
        return true;
    }

private:
    // Consumes the caller's reference to `call`, whether or not it succeeds. A reply belongs to
    // the caller, who must unref it; null means an error or no reply in time, with the details in
    // error_.
    DBusMessage* send(DBusMessage* call) {
        // libdbus requires an unset error on entry, so what an earlier call left is cleared first.
        dbus_error_free(&error_);
        dbus_error_init(&error_);
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(connection_, call, kReplyBoundMilliseconds, &error_);
        dbus_message_unref(call);
        return reply;
    }

    DBusError error_{};
    DBusConnection* connection_ = nullptr;
};

}  // namespace

bool requestRealtimeThread(pid_t thread, std::string& why) {
    Bus bus;
    if (!bus.connected()) {
        why = "no system bus: " + bus.failure();
        return false;
    }
    std::int64_t highest = 0;
    // This first query also shows whether the service answers at all, before any process limit is
    // changed.
    if (!bus.numberProperty("MaxRealtimePriority", highest) || highest < 1) {
        why = "RealtimeKit is not offered: " + bus.failure();
        return false;
    }
    std::int64_t budget = kRealtimeBudgetMicroseconds;
    // Optional: without an answer our own budget stands. An allowed 150000 lowers the budget to
    // 150000, while 300000 leaves it at 200000.
    if (std::int64_t allowed = 0; bus.numberProperty("RTTimeUSecMax", allowed) && allowed > 0) {
        budget = std::min(budget, allowed);
    }
    // RealtimeKit only serves a process that bounds its real-time CPU time.
    rlimit limit{};
    // Only a looser hard limit is replaced: with a budget of 200000, an existing 100000 stays as
    // it is.
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0 || limit.rlim_max == RLIM_INFINITY ||
        limit.rlim_max > static_cast<rlim_t>(budget)) {
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(budget);
        // This applies to the whole process and stays in force even if the request below is
        // refused; an unprivileged process cannot raise a hard limit again.
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
            why = "cannot bound the real-time CPU time (RLIMIT_RTTIME)";
            return false;
        }
    }
    // A maximum of 20 gives priority 5, a maximum of 3 gives 3.
    const auto priority = static_cast<std::uint32_t>(std::min<std::int64_t>(highest, kPriority));
    if (!bus.makeRealtime(thread, priority)) {
        why = "RealtimeKit refused: " + bus.failure();
        return false;
    }
    return true;
}

#else

bool requestRealtimeThread(pid_t, std::string& why) {
    why = "built without libdbus";
    return false;
}

#endif

}  // namespace kelvane::platform
