#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/PulseAudioConnection.h"
#include "platform/linux/PulseLevelStages.h"
#include "platform/linux/PulseSinkInputRecord.h"
#include "platform/linux/PulseSourceOutputRequests.h"
#include "platform/linux/PulseSinkRecord.h"
#include "platform/linux/PulseTapGuard.h"
#include "platform/linux/PulseTapSinkSpec.h"

namespace kelvane::platform {

// One process tap as the server holds it: a private null sink that the
// device's streams play to instead of the device.
struct PulseTap {
    std::uint32_t id = 0;  // ours, from 1
    std::string sinkName;  // the tap's UID
    std::uint32_t sinkIndex = 0;
    std::uint32_t moduleIndex = 0;
    std::string monitorSourceName;
    std::string deviceSinkName;  // the tapped device
    std::uint32_t deviceSinkIndex = 0;
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    std::string channelMap;

    bool operator==(const PulseTap&) const = default;
};

// What one revive call found.
struct PulseRevival {
    // The taps it made again, whose bridges must start again.
    std::vector<std::uint32_t> revived;
    // A tap that holds nothing since its device went was held as the
    // connection came back or a sink appeared: the device may be back, and
    // the program is to refresh, which builds its session anew.
    bool goneDeviceMayBeBack = false;
    // No connection could be made: taps are held but the server is away.
    bool serverAway = false;

    bool operator==(const PulseRevival&) const = default;
};

// What to make a tap with.
struct PulseTapRequest {
    std::string deviceSinkName;
    // The tap sink's description where the device has none of its own
    // (pulseTapSinkDescription).
    std::string description = "Kelvane Software Volume";
    // Streams of these processes stay on the device; our own always do.
    std::vector<std::uint32_t> excludedProcessIDs;
    bool mono = false;     // one channel
    bool mixdown = false;  // at most two channels
};

// Whether a stream belongs on the tap of the device with sink index
// `deviceSinkIndex`: it plays there and is neither ours nor excluded.
bool pulseStreamFollowsTap(const PulseSinkInputRecord& stream, std::uint32_t deviceSinkIndex,
                           std::uint32_t ownProcessID, const std::vector<std::uint32_t>& excludedProcessIDs);

// The process taps of one connection. While a tap exists every stream on its
// device except ours and the excluded ones is moved to it: those playing when
// it is made, and every one that appears on the device later (a sink-input
// subscription, followed on the mainloop thread). Destroying a tap moves its
// streams back to the device and unloads its module; so does destroying this
// object for every tap still held.
//
// New streams for the device land on its tap from their first sample when
// they play to the default output: while a tap of the default device exists,
// the tap sink is the server's default, given back to the device before the
// tap goes (here, in the guard and in the start-up sweep).
//
// No tap may strand the user's audio:
//  - when its device sink goes (a monitor unplugged), the tap sink is unloaded
//    at once, from the subscription, and the server moves its streams to the
//    output it uses now. The tap stays in the table, holding nothing, until
//    it is destroyed; a reconnection does not bring it back. A device found
//    gone on reconnecting to a server that kept the tap sink is treated the
//    same; after a restart the tap waits for its device to appear.
//  - while any tap exists a guard process (PulseTapGuard.h, started from
//    `guardProgram`, none when empty) drains our taps if this process dies.
//
// Calls come from the control thread or the layer's recovery thread, one at
// a time (the layer serialises them), never from the mainloop thread. The table of taps is
// guarded by the mainloop lock, which the mainloop thread holds while it
// runs the subscription's callbacks.
class PulseAudioTaps {
public:
    PulseAudioTaps(PulseAudioConnection& connection, std::uint32_t ownProcessID, std::string guardProgram = {});
    ~PulseAudioTaps();
    PulseAudioTaps(const PulseAudioTaps&) = delete;
    PulseAudioTaps& operator=(const PulseAudioTaps&) = delete;

    // 0 or a PA_ERR_* code: PA_ERR_NOENTITY for a device that does not exist,
    // PA_ERR_INVALID for a device that is itself a tap.
    int create(const PulseTapRequest& request, std::uint32_t& tapID);
    // PA_ERR_NOENTITY for a tap we do not hold (or one already on its way
    // out). A tap whose drain fails stays held, no longer following its
    // device, and its guard stays armed; retryDrains() tries again.
    int destroy(std::uint32_t tapID);
    // Drains the taps whose destroy failed; 0 or the first failure.
    int retryDrains();
    // A tap that stood in as the default while its device was the default
    // does so again when the device became the default once more (a restarted
    // server, or a session manager that restores its choice after us).
    void reassertDefaults();
    // No tap held, not even one waiting for its drain.
    bool empty();
    std::optional<PulseTap> tap(std::uint32_t tapID);
    // After the connection was made again (the server restarted, or one that
    // hung was dropped): follows the devices' streams on the new connection,
    // loads again every tap sink the server lost, under the same name so its
    // UID and the bridges' endpoints stay valid, and moves the devices'
    // streams back onto the taps. A tap whose device is not there yet (PipeWire
    // brings its sinks up after its pulse server answers) waits for it: it is
    // tried again on a later call once a new sink has appeared; so is one
    // whose revival failed on the way (the server refused a request), on the
    // next call.
    PulseRevival revive();
    std::optional<PulseTap> tapNamed(const std::string& sinkName);
    // The tap is held and its device has not gone since it was made.
    bool holdsDevice(std::uint32_t tapID);

    // Puts a recording (by its index) back on the monitor of the device
    // sink named; answers whether it did. Where none is set, or it answers
    // false, the pulse protocol's move is asked instead.
    using RecordingReturner = std::function<bool(std::uint32_t recording, const std::string& deviceSinkName)>;
    void setRecordingReturner(RecordingReturner returner) { recordingReturner_ = std::move(returner); }

    // The one level of a tap's device (PulseLevelStages.h). The tap sink is
    // made at the device sink's volume and mute, so the level carries over
    // without a jump; every change of the tap sink's volume or mute (ours or
    // the desktop's) is followed, on the mainloop thread, by the device sink
    // and the bridge's stream; on the way out the device sink takes the tap
    // sink's volume and mute before any stream moves back, and on a server
    // that came back it takes the last level before the tap sink is made again.
    //
    // A bridge that is about to connect its playback stream asks for the
    // volume to connect it with (the inverse of the level; none on a device
    // with flat volumes, whose sink would rise with it), says when the
    // stream plays, and when it stopped.
    std::optional<pa_volume_t> bridgeStarting(std::uint32_t tapID);
    void bridgeStarted(std::uint32_t tapID, std::uint32_t streamIndex);
    void bridgeStopped(std::uint32_t tapID);
    // A filter of PipeWire's graph in the bridge's place (asked bridgeStarting
    // before it started) takes the inverse of the level as its output gain,
    // set through `setGain` on the mainloop thread until bridgeStopped.
    void filterStarted(std::uint32_t tapID, std::function<void(float)> setGain);

    std::uint32_t ownProcessID() const { return ownProcessID_; }
    // The guard's process ID while one runs, else -1.
    pid_t guardProcessID() const { return guard_.processID(); }

private:
    struct Entry {
        PulseTap tap;
        PulseTapSinkSpec spec;
        std::vector<std::uint32_t> excludedProcessIDs;
        bool deviceGone = false;   // its sink was unloaded when the device went
        bool draining = false;     // destroyed, its drain not yet done
        bool madeDefault = false;  // the tap sink took the device's place as the default
        // On a new connection, until revive has made it again: its indices
        // are the old server's, which may name other objects now.
        bool awaitingRevival = false;

        // The level: the tap sink's loudest channel and its mute, as last told.
        pa_volume_t level = PA_VOLUME_NORM;
        bool muted = false;
        // The device sink as last written (its balance kept) and the bridge's stream.
        std::vector<std::uint32_t> deviceVolumes;
        bool deviceMuted = false;
        bool flatDevice = false;  // the device sink has flat volumes: its stream is left alone
        PulseLevelStages stages;
        std::uint32_t bridgeStream = PA_INVALID_INDEX;
        std::uint8_t bridgeChannels = 0;
        std::function<void(float)> filterGain;  // in place of the bridge's stream
    };

    // Main thread, without the lock: moves every stream that belongs on the tap there.
    void gatherStreams(const Entry& entry);
    // Main thread, without the lock: the default and the device's streams
    // back to the device, the tap sink unloaded.
    int drainAndUnload(const Entry& entry);
    // drainAndUnload, and on success the entry forgotten.
    int finishDrain(const Entry& entry);
    // Main thread, without the lock: the tap sink made the default when its
    // device is (answers whether it did), recordings of the device's monitor
    // and excluded streams kept where they were.
    bool standInAsDefault(const Entry& entry, const PulseSinkRecord& device);
    // Main thread, without the lock, on PipeWire after the tap was made the
    // default: returns once the streams that follow it have moved (no stream
    // changed place for a quiet period), or after a bound.
    void awaitStreamsFollowingTheDefault();
    // Main thread, without the lock: excluded streams the server moved to the
    // tap as it became the default go back to the device.
    void returnExcludedStreams(const Entry& entry);
    // Main thread, without the lock: the entry's device went; its tap sink goes too.
    void forgetGoneDevice(const Entry& entry);
    // Main thread, without the lock: stops the guard once no tap is left.
    void releaseGuardIfIdle();

    // With the mainloop lock held, on any thread: the device sink and the
    // bridge's stream brought to the entry's level, in the order
    // pulseLevelStageWrites gives, mute first and unmute last. Fire and
    // forget: the server takes one client's requests in order.
    void applyLevel(pa_context* context, Entry& entry);
    Entry* followedEntry(std::uint32_t tapID);

    // With the mainloop lock held (a Session on the main thread).
    void ensureSubscribed(pa_context* context);
    void unsubscribe();
    void forgetFinishedOperations();
    const Entry* entryFollowedBy(const PulseSinkInputRecord& stream) const;

    // Mainloop thread: a stream appeared or changed; look where it plays.
    void onSinkInputEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index);
    // Mainloop thread: move it when it plays on a tapped device.
    void onSinkInputInfo(pa_context* context, const pa_sink_input_info* info, int endOfList);
    // Mainloop thread: a sink went; unload the taps of that device.
    void onSinkRemoved(pa_context* context, std::uint32_t index);
    // Mainloop thread: a tap sink changed; its level may have.
    void onTapSinkInfo(pa_context* context, const pa_sink_info* info, int endOfList);

    static void subscriptionTrampoline(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                       void* userdata);
    static void sinkInputInfoTrampoline(pa_context* context, const pa_sink_input_info* info, int endOfList,
                                        void* userdata);
    static void tapSinkInfoTrampoline(pa_context* context, const pa_sink_info* info, int endOfList, void* userdata);

    PulseAudioConnection& connection_;
    std::uint32_t ownProcessID_;
    RecordingReturner recordingReturner_;
    std::uint32_t nextID_ = 1;
    std::map<std::uint32_t, Entry> entries_;
    pa_context* subscribed_ = nullptr;    // a reference of our own
    bool sinkAppeared_ = false;           // since revive last looked, with the lock
    bool revivalFailed_ = false;          // revive is to try again, with the lock
    bool reconnected_ = false;            // taps await revival on a new connection, with the lock
    std::vector<pa_operation*> pending_;  // lookups whose callback names this object
    PulseTapGuard guard_;                 // main thread only
};

}  // namespace kelvane::platform
