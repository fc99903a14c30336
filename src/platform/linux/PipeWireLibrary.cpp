/*
 * Loads libpipewire at run time and gathers the addresses of its functions in a table of typed
 * pointers. open() fills the whole table from one shared object or answers nothing; system() does
 * this once for the installed library and hands out a pointer to that one table, through which
 * PipeWireGraph and PipeWireTapFilter make their calls.
 */
#include "platform/linux/PipeWireLibrary.h"

#include <dlfcn.h>

namespace kelvane::platform {
namespace {

// The name with the ABI number, which the runtime package installs; the plain .so name usually
// comes only with the development files.
constexpr const char* kSystemLibrary = "libpipewire-0.3.so.0";

// Function is deduced from the table's member, so the cast follows the type in PipeWire's headers.
// Nothing checks that symbol and member belong together: a mismatched pair would compile and be
// called with the wrong signature.
template <typename Function>
bool resolve(void* handle, const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, symbol));
    return function != nullptr;
}

}  // namespace

std::optional<PipeWireLibrary> PipeWireLibrary::open(const char* fileName) {
    // Never closed: libpipewire keeps threads and loaded modules of its own.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    PipeWireLibrary library;
    // The chain stops at the first missing symbol and leaves the later members null, so a partial
    // table must not get out. A member added to the struct needs its line here, or it stays null
    // in a table that passes as complete.
    const bool complete = resolve(handle, "pw_init", library.init) &&
                          resolve(handle, "pw_thread_loop_new", library.threadLoopNew) &&
                          resolve(handle, "pw_thread_loop_get_loop", library.threadLoopGetLoop) &&
                          resolve(handle, "pw_thread_loop_start", library.threadLoopStart) &&
                          resolve(handle, "pw_thread_loop_stop", library.threadLoopStop) &&
                          resolve(handle, "pw_thread_loop_destroy", library.threadLoopDestroy) &&
                          resolve(handle, "pw_thread_loop_lock", library.threadLoopLock) &&
                          resolve(handle, "pw_thread_loop_unlock", library.threadLoopUnlock) &&
                          resolve(handle, "pw_thread_loop_signal", library.threadLoopSignal) &&
                          resolve(handle, "pw_thread_loop_get_time", library.threadLoopGetTime) &&
                          resolve(handle, "pw_thread_loop_timed_wait_full", library.threadLoopTimedWaitFull) &&
                          resolve(handle, "pw_context_new", library.contextNew) &&
                          resolve(handle, "pw_context_destroy", library.contextDestroy) &&
                          resolve(handle, "pw_context_connect", library.contextConnect) &&
                          resolve(handle, "pw_context_get_data_loop", library.contextGetDataLoop) &&
                          resolve(handle, "pw_data_loop_get_loop", library.dataLoopGetLoop) &&
                          resolve(handle, "pw_core_disconnect", library.coreDisconnect) &&
                          resolve(handle, "pw_properties_new", library.propertiesNew) &&
                          resolve(handle, "pw_properties_setf", library.propertiesSetf) &&
                          resolve(handle, "pw_properties_free", library.propertiesFree) &&
                          resolve(handle, "pw_proxy_destroy", library.proxyDestroy) &&
                          resolve(handle, "pw_proxy_get_id", library.proxyGetId) &&
                          resolve(handle, "pw_filter_new", library.filterNew) &&
                          resolve(handle, "pw_filter_add_listener", library.filterAddListener) &&
                          resolve(handle, "pw_filter_add_port", library.filterAddPort) &&
                          resolve(handle, "pw_filter_connect", library.filterConnect) &&
                          resolve(handle, "pw_filter_get_node_id", library.filterGetNodeId) &&
                          resolve(handle, "pw_filter_destroy", library.filterDestroy) &&
                          resolve(handle, "pw_filter_get_dsp_buffer", library.filterGetDspBuffer);
    if (!complete) {
        // Closing is possible here because nothing has been called through this handle yet, not
        // even pw_init.
        dlclose(handle);
        return std::nullopt;
    }
    // The handle itself isn't kept; the pointers stay valid because the library remains loaded.
    return library;
}

const PipeWireLibrary* PipeWireLibrary::system() {
    // Initialised once, even with several threads calling. A failure is remembered as well, so a
    // library installed later is found only by a new process.
    static const std::optional<PipeWireLibrary> library = open(kSystemLibrary);
    // Points into the static, so each caller gets the same table and owns nothing.
    return library ? &*library : nullptr;
}

}  // namespace kelvane::platform
