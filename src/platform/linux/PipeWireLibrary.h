#pragma once

#include <pipewire/filter.h>
#include <pipewire/pipewire.h>

#include <optional>

namespace kelvane::platform {

// The functions of libpipewire-0.3 that the software path's graph nodes use,
// taken from the library when it is first wanted rather than linked: the
// program runs where libpipewire is not installed (PulseAudio alone, or a
// desktop without PipeWire) and the software path takes the pulse bridge
// there. Its headers give the functions' types; what they define inline
// (interface calls, dictionaries, hooks) needs nothing from the library.
struct PipeWireLibrary {
    decltype(&::pw_init) init = nullptr;
    decltype(&::pw_thread_loop_new) threadLoopNew = nullptr;
    decltype(&::pw_thread_loop_get_loop) threadLoopGetLoop = nullptr;
    decltype(&::pw_thread_loop_start) threadLoopStart = nullptr;
    decltype(&::pw_thread_loop_stop) threadLoopStop = nullptr;
    decltype(&::pw_thread_loop_destroy) threadLoopDestroy = nullptr;
    decltype(&::pw_thread_loop_lock) threadLoopLock = nullptr;
    decltype(&::pw_thread_loop_unlock) threadLoopUnlock = nullptr;
    decltype(&::pw_thread_loop_signal) threadLoopSignal = nullptr;
    decltype(&::pw_thread_loop_get_time) threadLoopGetTime = nullptr;
    decltype(&::pw_thread_loop_timed_wait_full) threadLoopTimedWaitFull = nullptr;
    decltype(&::pw_context_new) contextNew = nullptr;
    decltype(&::pw_context_destroy) contextDestroy = nullptr;
    decltype(&::pw_context_connect) contextConnect = nullptr;
    decltype(&::pw_context_get_data_loop) contextGetDataLoop = nullptr;
    decltype(&::pw_data_loop_get_loop) dataLoopGetLoop = nullptr;
    decltype(&::pw_core_disconnect) coreDisconnect = nullptr;
    decltype(&::pw_properties_new) propertiesNew = nullptr;
    decltype(&::pw_properties_setf) propertiesSetf = nullptr;
    decltype(&::pw_properties_free) propertiesFree = nullptr;
    decltype(&::pw_proxy_destroy) proxyDestroy = nullptr;
    decltype(&::pw_proxy_get_id) proxyGetId = nullptr;
    decltype(&::pw_filter_new) filterNew = nullptr;
    decltype(&::pw_filter_add_listener) filterAddListener = nullptr;
    decltype(&::pw_filter_add_port) filterAddPort = nullptr;
    decltype(&::pw_filter_connect) filterConnect = nullptr;
    decltype(&::pw_filter_get_node_id) filterGetNodeId = nullptr;
    decltype(&::pw_filter_destroy) filterDestroy = nullptr;
    decltype(&::pw_filter_get_dsp_buffer) filterGetDspBuffer = nullptr;

    // The system's libpipewire-0.3, opened at the first call and kept for the
    // life of the process (its threads and modules outlive any one user);
    // null where it is missing or lacks one of the functions.
    static const PipeWireLibrary* system();
    // The same from the shared object `fileName`, opened anew; none where it
    // is missing or lacks one of the functions.
    static std::optional<PipeWireLibrary> open(const char* fileName);
};

}  // namespace kelvane::platform
