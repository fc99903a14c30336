/*
 * Turns PulseAudio's asynchronous calls into blocking ones that give 0 or a PA_ERR_* code. Each
 * request opens a session, passes a reply object on its own stack as userdata and waits. Meanwhile
 * a static trampoline on the mainloop thread casts userdata back and fills that reply. The finish
 * helpers then combine the wait's status with the reply. An output argument is assigned only on
 * success, so a failed call leaves the caller's value as it was.
 */
#include "platform/linux/PulseAudioRequests.h"

#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/volume.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace kelvane::platform {

// The library owns the strings and the property list in `info` and keeps them only for the length
// of the callback, so everything is copied out. Null strings become empty ones, because a
// std::string must not be built from a null pointer.
PulseSinkRecord pulseSinkRecord(const pa_sink_info& info) {
    PulseSinkRecord sink;
    sink.index = info.index;
    sink.name = info.name != nullptr ? info.name : "";
    sink.description = info.description != nullptr ? info.description : "";
    sink.driver = info.driver != nullptr ? info.driver : "";
    if (info.proplist != nullptr) {
        void* state = nullptr;
        // `state` must start as null; the iterator keeps its place there and returns null after
        // the last key.
        while (const char* key = pa_proplist_iterate(info.proplist, &state)) {
            // pa_proplist_gets returns null for a value that is not UTF-8 text, so binary
            // properties are left out.
            if (const char* value = pa_proplist_gets(info.proplist, key)) sink.properties.emplace(key, value);
        }
    }
    // A sink without ports has no active port; the name then keeps its initial value.
    if (info.active_port != nullptr && info.active_port->name != nullptr) {
        sink.activePortName = info.active_port->name;
    }
    sink.card = info.card;
    sink.hardwareVolume = (info.flags & PA_SINK_HW_VOLUME_CTRL) != 0;
    sink.flatVolume = (info.flags & PA_SINK_FLAT_VOLUME) != 0;
    // `values` is a fixed array of which only the first `channels` entries count: a stereo sink
    // yields two volumes.
    sink.channelVolumes.assign(info.volume.values, info.volume.values + info.volume.channels);
    sink.muted = info.mute != 0;
    sink.sampleRate = info.sample_spec.rate;
    sink.channels = info.sample_spec.channels;
    sink.sampleFormat = info.sample_spec.format;
    sink.monitorSourceName = info.monitor_source_name != nullptr ? info.monitor_source_name : "";
    sink.monitorSourceIndex = info.monitor_source;
    // Kept as text, such as "front-left,front-right", which PulseAudioTaps::create can hand on in
    // a tap's sink spec.
    char map[PA_CHANNEL_MAP_SNPRINT_MAX];
    sink.channelMap = pa_channel_map_snprint(map, sizeof map, &info.channel_map);
    // PA_INVALID_INDEX when no module owns the sink; code that unloads a tap must test for that
    // first.
    sink.ownerModule = info.owner_module;
    return sink;
}

namespace {

// Answers filled in on the mainloop thread, read once the operation is done.
struct SinkReply {
    PulseSinkRecord sink;
    bool found = false;

    void onSinkInfo(const pa_sink_info* info, int endOfList) {
        // The list ends with a further call that has endOfList set and no info. Only the first
        // sink is kept.
        if (endOfList == 0 && info != nullptr && !found) {
            sink = pulseSinkRecord(*info);
            found = true;
        }
    }
    static void trampoline(pa_context*, const pa_sink_info* info, int endOfList, void* userdata) {
        static_cast<SinkReply*>(userdata)->onSinkInfo(info, endOfList);
    }
};

struct SinkListReply {
    std::vector<PulseSinkRecord> sinks;

    void onSinkInfo(const pa_sink_info* info, int endOfList) {
        // Runs once per sink, so the records gather here until the closing call, which adds
        // nothing.
        if (endOfList == 0 && info != nullptr) sinks.push_back(pulseSinkRecord(*info));
    }
    static void trampoline(pa_context*, const pa_sink_info* info, int endOfList, void* userdata) {
        static_cast<SinkListReply*>(userdata)->onSinkInfo(info, endOfList);
    }
};

struct ServerReply {
    std::string defaultSinkName;

    void onServerInfo(const pa_server_info* info) {
        // A server without a default leaves the name empty, and the request still succeeds.
        if (info != nullptr && info->default_sink_name != nullptr) defaultSinkName = info->default_sink_name;
    }
    static void trampoline(pa_context*, const pa_server_info* info, void* userdata) {
        static_cast<ServerReply*>(userdata)->onServerInfo(info);
    }
};

struct SuccessReply {
    bool succeeded = false;

    void onResult(int success) { succeeded = success != 0; }
    static void trampoline(pa_context*, int success, void* userdata) {
        static_cast<SuccessReply*>(userdata)->onResult(success);
    }
};

// A lookup of something that does not exist fails with PA_ERR_NOENTITY and
// still ends the list with eol < 0; both read as "no such sink".
int finishLookup(int status, const SinkReply& reply, PulseSinkRecord& sink) {
    if (status != 0) return status;
    if (!reply.found) return PA_ERR_NOENTITY;
    sink = reply.sink;
    return 0;
}

// How long setDefaultSink waits to see the change made.
constexpr auto kDefaultChangeBound = std::chrono::milliseconds(500);

// The status tells only whether the exchange itself completed; a refusal arrives as success == 0,
// with its reason in the context's errno. Call it while the session is still open, before another
// request can replace that errno. PA_ERR_UNKNOWN keeps a refusal without a reason from reading as
// 0.
int finishChange(PulseAudioConnection::Session& session, int status, const SuccessReply& reply) {
    if (status != 0) return status;
    if (reply.succeeded) return 0;
    const int error = pa_context_errno(session.context());
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

}  // namespace

int PulseAudioRequests::defaultSinkName(std::string& name) {
    PulseAudioConnection::Session session(connection_);
    ServerReply reply;
    const int status = session.await(
        session.context() ? pa_context_get_server_info(session.context(), &ServerReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    name = reply.defaultSinkName;
    return 0;
}

int PulseAudioRequests::sinkByIndex(std::uint32_t index, PulseSinkRecord& sink) {
    PulseAudioConnection::Session session(connection_);
    // No sink has this index, so the server is not asked. A broken connection is reported ahead of
    // the missing sink, so callers can tell the two apart.
    if (index == PA_INVALID_INDEX) return session.status() != 0 ? session.status() : PA_ERR_NOENTITY;
    SinkReply reply;
    const int status = session.await(session.context() ? pa_context_get_sink_info_by_index(
                                                             session.context(), index, &SinkReply::trampoline, &reply)
                                                       : nullptr);
    // PA_ERR_NOENTITY is passed as 0 so that `found` decides: nothing was found, and finishLookup
    // gives PA_ERR_NOENTITY again. Other errors pass through unchanged.
    return finishLookup(status == PA_ERR_NOENTITY ? 0 : status, reply, sink);
}

int PulseAudioRequests::sinkByName(const std::string& name, PulseSinkRecord& sink) {
    PulseAudioConnection::Session session(connection_);
    if (name.empty()) return session.status() != 0 ? session.status() : PA_ERR_NOENTITY;
    SinkReply reply;
    const int status =
        session.await(session.context() ? pa_context_get_sink_info_by_name(session.context(), name.c_str(),
                                                                           &SinkReply::trampoline, &reply)
                                        : nullptr);
    return finishLookup(status == PA_ERR_NOENTITY ? 0 : status, reply, sink);
}

int PulseAudioRequests::sinks(std::vector<PulseSinkRecord>& sinks) {
    PulseAudioConnection::Session session(connection_);
    SinkListReply reply;
    const int status = session.await(
        session.context() ? pa_context_get_sink_info_list(session.context(), &SinkListReply::trampoline, &reply)
                          : nullptr);
    if (status != 0) return status;
    // Replaces what the caller's vector held rather than adding to it.
    sinks = std::move(reply.sinks);
    return 0;
}

int PulseAudioRequests::setSinkVolume(std::uint32_t index, const std::vector<std::uint32_t>& channelVolumes) {
    PulseAudioConnection::Session session(connection_);
    // pa_cvolume has room for PA_CHANNELS_MAX values; a longer vector would make the copy below
    // write past its end. The limit also lets the size fit the 8-bit channel count.
    if (channelVolumes.empty() || channelVolumes.size() > PA_CHANNELS_MAX) {
        return session.status() != 0 ? session.status() : PA_ERR_INVALID;
    }
    pa_cvolume volume{};
    volume.channels = static_cast<std::uint8_t>(channelVolumes.size());
    std::copy(channelVolumes.begin(), channelVolumes.end(), volume.values);
    SuccessReply reply;
    const int status =
        session.await(session.context() ? pa_context_set_sink_volume_by_index(session.context(), index, &volume,
                                                                              &SuccessReply::trampoline, &reply)
                                        : nullptr);
    return finishChange(session, status, reply);
}

int PulseAudioRequests::setSinkMute(std::uint32_t index, bool muted) {
    PulseAudioConnection::Session session(connection_);
    SuccessReply reply;
    const int status =
        session.await(session.context() ? pa_context_set_sink_mute_by_index(session.context(), index, muted ? 1 : 0,
                                                                            &SuccessReply::trampoline, &reply)
                                        : nullptr);
    return finishChange(session, status, reply);
}

int PulseAudioRequests::setDefaultSink(const std::string& name) {
    {
        // This scope closes the session before the polling below, where defaultSinkName opens a
        // session of its own for each look.
        PulseAudioConnection::Session session(connection_);
        SuccessReply reply;
        const int status =
            session.await(session.context() ? pa_context_set_default_sink(session.context(), name.c_str(),
                                                                          &SuccessReply::trampoline, &reply)
                                            : nullptr);
        if (const int error = finishChange(session, status, reply)) return error;
    }
    // Accepted is enough past the bound: a session manager may already have
    // chosen another default of its own.
    const auto deadline = std::chrono::steady_clock::now() + kDefaultChangeBound;
    // The loop ends when the name matches, when a lookup fails or when the 500 ms are over, and
    // each of these returns 0. A caller that must know the default has to read it again.
    std::string current;
    while (defaultSinkName(current) == 0 && current != name && std::chrono::steady_clock::now() < deadline) {
        // Outside the lock, so the mainloop and other requests go on meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

}  // namespace kelvane::platform
