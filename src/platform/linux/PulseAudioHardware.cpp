/*
 * Answers property reads and writes for audio devices backed by PulseAudio sinks, and runs a
 * background thread that keeps taps working when the server goes away and returns. A request is
 * first checked for being a stream property, then mapped to a small enum, and then, for a device,
 * its sink is looked up afresh by name. Such requests use the control connection, while taps use
 * the audio connection, whose state changes wake the recovery thread. Device IDs are guarded by
 * one lock, taps and bridges by a second, and the wake-up of the thread by a third.
 */
#include "platform/linux/PulseAudioHardware.h"

#include <pulse/def.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/AudioTransportType.h"
#include "platform/linux/PulseAudioStatus.h"
#include "platform/linux/PulseCardRequests.h"
#include "platform/linux/PulseModuleRequests.h"
#include "platform/linux/PulseObjectIDs.h"
#include "platform/linux/PulseSinkClassification.h"
#include "platform/linux/PulseSinkMonitorName.h"
#include "platform/linux/PulseVolume.h"
#include "platform/linux/RealtimeKitRequest.h"

namespace kelvane::platform {
namespace {

// The properties answered here apart from the stream properties, which each entry point tests for
// first. The value none stands for an unknown object as well as an unknown property;
// unknownOrBadObject tells them apart afterwards.
enum class Property { none, defaultOutputDevice, name, uid, transport, volume, mute, monitorName };

// Maps an address to a property without asking the server, so a match says nothing about whether
// the sink still exists or supports it. The system object has only the default output device.
Property propertyAt(AudioObjectID object, const AudioPropertyAddress& address) {
    if (object == kAudioObjectSystemObject) {
        return address == globalAddress(kAudioPropertyDefaultOutputDevice) ? Property::defaultOutputDevice
                                                                           : Property::none;
    }
    if (!isPulseDeviceID(object)) return Property::none;
    if (address == globalAddress(kAudioPropertyName)) return Property::name;
    if (address == globalAddress(kAudioPropertyDeviceUID)) return Property::uid;
    if (address == globalAddress(kAudioPropertyTransportType)) return Property::transport;
    if (address == globalAddress(kAudioPropertyMonitorName)) return Property::monitorName;
    // Volume and mute match only in the output scope on the main element. The selector is copied
    // from the request, so this comparison really tests scope and element: a mute request in the
    // global scope falls through to none.
    const AudioPropertyAddress outputMain{address.selector, kAudioScopeOutput, kAudioElementMain};
    if (address == outputMain && address.selector == kAudioPropertyVolumeScalar) return Property::volume;
    if (address == outputMain && address.selector == kAudioPropertyMute) return Property::mute;
    return Property::none;
}

// Translates the sink's classification into the code reported to callers. There is no default
// label, so a transport added to the enum can be flagged by the compiler; a value without a case
// ends as unknown.
std::uint32_t transportCode(const PulseSinkRecord& sink) {
    switch (pulseSinkTransport(sink)) {
    case PulseSinkTransport::builtIn:
        return kAudioTransportBuiltIn;
    case PulseSinkTransport::bluetooth:
        return kAudioTransportBluetooth;
    case PulseSinkTransport::usb:
        return kAudioTransportUSB;
    case PulseSinkTransport::hdmi:
        return kAudioTransportHDMI;
    case PulseSinkTransport::displayPort:
        return kAudioTransportDisplayPort;
    case PulseSinkTransport::airPlay:
        return kAudioTransportAirPlay;
    case PulseSinkTransport::aggregate:
        return kAudioTransportAggregate;
    case PulseSinkTransport::unknown:
        break;
    }
    return kAudioTransportUnknown;
}

// Picks the error for an address that propertyAt rejected: the object is fine and only the
// property is unknown, or the ID is neither the system object nor in the range of device IDs.
AudioStatus unknownOrBadObject(AudioObjectID object) {
    return object == kAudioObjectSystemObject || isPulseDeviceID(object) ? kAudioErrorUnknownProperty
                                                                         : kAudioErrorBadObject;
}

}  // namespace

PulseAudioHardware::PulseAudioHardware() : PulseAudioHardware(PulseAudioConnection::Timing{}) {}

PulseAudioHardware::PulseAudioHardware(PulseAudioConnection::Timing timing)
    : PulseAudioHardware(timing, pulseTapGuardBesideExecutable()) {}

namespace {

// The audio connection keeps a server that stalls, and looks for one that
// went away often, so taps come back soon after it does.
PulseAudioConnection::Timing audioTiming(PulseAudioConnection::Timing timing) {
    // With this off, an operation that times out still fails the rest of its Session, but the
    // context survives and the next Session uses it again.
    timing.dropOnTimeout = false;
    // Only ever shortens the pause: the default of 500 ms becomes 100 ms, while a caller's 50 ms
    // stays 50 ms.
    timing.retryPause = std::min(timing.retryPause, std::chrono::milliseconds(100));
    return timing;
}

// How often the recovery thread looks at the audio connection while taps
// exist; more often while the server is away, so that a stream that starts
// as it comes back meets its tap soon. A refused attempt costs little.
constexpr auto kRecoveryTick = std::chrono::milliseconds(100);
constexpr auto kRecoveryTickWhileAway = std::chrono::milliseconds(20);
// Every this many ticks it checks that taps still stand in as the default.
constexpr unsigned kDefaultCheckTicks = 5;

}  // namespace

PulseAudioHardware::PulseAudioHardware(PulseAudioConnection::Timing timing, std::string tapGuardProgram)
    : control_("Kelvane", timing, "kelvane-control"),
      audio_("Kelvane audio", audioTiming(timing), "kelvane-audio"),
      requests_(control_),
      taps_(audio_, static_cast<std::uint32_t>(getpid()), std::move(tapGuardProgram)) {
    // Set before the recovery thread starts and before a Session is opened here, as the connection
    // requires of its state listener.
    audio_.setStateListener([this] { wakeRecovery(); });
    taps_.setRecordingReturner([this](std::uint32_t recording, const std::string& deviceSinkName) {
        return returnRecording(recording, deviceSinkName);
    });
    // Started last, because recover() uses the connections, the taps and the callbacks set above
    // as soon as it runs.
    recovery_ = std::thread([this] { recover(); });
}

PulseAudioHardware::~PulseAudioHardware() {
    {
        // Setting the flag under the lock that the thread waits with means it either sees the flag
        // when it tests its condition or is already waiting when the notification comes, so the
        // stop cannot be missed.
        std::lock_guard lock(wakeLock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined before streamsLock_ is taken: recover() takes that lock in its pass, so joining while
    // holding it could deadlock.
    recovery_.join();
    std::lock_guard streams(streamsLock_);
    aggregates_.clear();  // bridges stop before their taps go
}

void PulseAudioHardware::setStreamsRevivedListener(std::function<void()> listener) {
    std::lock_guard streams(streamsLock_);
    streamsRevived_ = std::move(listener);
}

// Mainloop thread of the audio connection, with its lock: only a flag and a
// wake-up, nothing that could wait.
void PulseAudioHardware::wakeRecovery() {
    // The flag is set without wakeLock_, so the notification may fall just before the thread goes
    // to sleep. The flag then stays set and is picked up when the wait times out, at most one tick
    // later.
    woken_.store(true, std::memory_order_relaxed);
    wake_.notify_one();
}

// The recovery thread's loop: wait for a tick, a wake-up or the stop, then do one pass over the
// taps.
void PulseAudioHardware::recover() {
    for (;;) {
        {
            std::unique_lock lock(wakeLock_);
            // The exchange consumes the wake-up, so several state changes in quick succession lead
            // to a single pass. A timeout leads to the same pass, which is why the result of the
            // wait is not looked at.
            wake_.wait_for(lock, serverAway_.load(std::memory_order_relaxed) ? kRecoveryTickWhileAway : kRecoveryTick,
                           [this] { return stopping_ || woken_.exchange(false, std::memory_order_relaxed); });
            if (stopping_) return;
        }
        // The thread ID is 0 until a context has reported a state, so the request waits for that.
        // It is made once per object, whether granted or not.
        if (!realtimeAsked_ && audio_.mainloopThreadID() != 0) {
            realtimeAsked_ = true;
            std::string why;
            // Said once per process, however many layers are made.
            static std::atomic<bool> said{false};
            // The exchange runs only after a refusal, so a granted request does not use up the one
            // message.
            if (!requestRealtimeThread(audio_.mainloopThreadID(), why) && !said.exchange(true)) {
                std::fprintf(stderr, "kelvane: the audio thread runs at normal priority (%s)\n", why.c_str());
            }
        }
        // Copied under streamsLock_ but called after it is released, so that a listener may call
        // back into functions that take the lock, such as setStreamsRevivedListener.
        std::function<void()> listener;
        {
            std::lock_guard streams(streamsLock_);
            // Without taps the pass ends here, and ticks_ does not advance either.
            if (taps_.empty()) continue;
            if (reviveAfterReconnection()) listener = streamsRevived_;
            taps_.retryDrains();  // dropped: tried again on the next tick
            // Counts passes, not time: every fifth is about 500 ms apart at the normal tick, 100
            // ms while the server is away, and sooner when wake-ups add passes.
            if (++ticks_ % kDefaultCheckTicks == 0) taps_.reassertDefaults();
        }
        if (listener) listener();
    }
}

AudioObjectID PulseAudioHardware::deviceID(const std::string& sinkName) {
    std::lock_guard lock(devicesLock_);
    return devices_.deviceID(sinkName);
}

// Reads the sink's current state from the server on each call; only the pairing of ID and name is
// remembered. An ID that was not handed out gives kAudioErrorBadObject, before the server is
// asked.
AudioStatus PulseAudioHardware::deviceSink(AudioObjectID device, PulseSinkRecord& sink) {
    std::optional<std::string> name;
    {
        // The name is copied out and the lock released before the request, which may wait on the
        // server; otherwise one slow answer would hold up other lookups of device IDs.
        std::lock_guard lock(devicesLock_);
        name = devices_.sinkName(device);
    }
    if (!name) return kAudioErrorBadObject;
    // A sink that went is a device that is gone until one of that name is back.
    return audioStatusFromPulseError(requests_.sinkByName(*name, sink));
}

// Reports the device the user hears, not a tap standing in as the default: if the default sink is
// a tap on some device's sink, that device is returned.
AudioStatus PulseAudioHardware::defaultOutputDevice(AudioObjectID& device) {
    std::string name;
    if (const int error = requests_.defaultSinkName(name)) return audioStatusFromPulseError(error);
    // Set before the early returns below, so that success without a default device reads as
    // kAudioObjectUnknown and not as whatever the caller passed in.
    device = kAudioObjectUnknown;
    if (name.empty()) return kAudioNoError;

    PulseSinkRecord sink;
    int error = requests_.sinkByName(name, sink);
    if (error == 0) {
        // The second lookup overwrites the tap's record, so the name used for the ID below is the
        // device's.
        if (const auto tapped = pulseTappedSinkName(sink)) error = requests_.sinkByName(*tapped, sink);
    }
    // A default that vanished in between, or a tap whose device is gone,
    // leaves no default output device.
    if (error == PA_ERR_NOENTITY) return kAudioNoError;
    if (error != 0) return audioStatusFromPulseError(error);
    device = deviceID(sink.name);
    return kAudioNoError;
}

// Works from the cheapest test to the dearest: the address alone, then the sink, then extra module
// or card requests for the properties that need them. The value is written only on the paths that
// return success.
AudioStatus PulseAudioHardware::getPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                                const AudioPropertyValue* qualifier, AudioPropertyValue* outValue) {
    if (isStreamProperty(object, address)) return streamPropertyData(object, address, qualifier, outValue);
    const Property property = propertyAt(object, address);
    if (property == Property::none) return unknownOrBadObject(object);
    if (property == Property::defaultOutputDevice) {
        AudioObjectID device = kAudioObjectUnknown;
        const AudioStatus status = defaultOutputDevice(device);
        if (status == kAudioNoError) *outValue = std::uint32_t{device};
        return status;
    }

    PulseSinkRecord sink;
    if (const AudioStatus status = deviceSink(object, sink)) return status;
    switch (property) {
    case Property::name:
        // A sink without a description yields a null value with success, so callers must be ready
        // for a variant that holds no string.
        if (sink.description.empty()) {
            *outValue = std::monostate{};
        } else {
            *outValue = sink.description;
        }
        return kAudioNoError;
    case Property::uid:
        *outValue = sink.name;
        return kAudioNoError;
    case Property::transport:
        // Dropped: without the module's name the sink is classified by the rest.
        if (sink.ownerModule != PA_INVALID_INDEX)
            PulseModuleRequests(control_).name(sink.ownerModule, sink.ownerModuleName);
        *outValue = transportCode(sink);
        return kAudioNoError;
    case Property::volume:
        if (!pulseSinkExposesVolume(sink)) return kAudioErrorUnknownProperty;
        *outValue = pulseVolumeScalar(sink.channelVolumes);
        return kAudioNoError;
    case Property::mute:
        *outValue = std::uint32_t{sink.muted ? 1u : 0u};
        return kAudioNoError;
    // The card's port properties are fetched only when the sink has both a card and an active
    // port; otherwise the map stays empty and the name is sought in the sink's record alone.
    case Property::monitorName: {
        std::map<std::string, std::string> portProperties;
        if (sink.card != PA_INVALID_INDEX && !sink.activePortName.empty()) {
            // A card that went away in between simply names no monitor.
            (void)PulseCardRequests(control_).portProperties(sink.card, sink.activePortName, portProperties);
        }
        auto monitor = pulseSinkMonitorName(sink, portProperties);
        if (monitor.empty()) return kAudioErrorUnknownProperty;
        *outValue = std::move(monitor);
        return kAudioNoError;
    }
    // Both returned before the sink was looked up; they are listed so that the switch covers the
    // whole enum.
    case Property::none:
    case Property::defaultOutputDevice:
        break;
    }
    return kAudioErrorUnknownProperty;
}

// Answers by trying where the address alone cannot tell: device stream properties and the monitor
// name are read in full and the value thrown away, so this can cost as much as a read. A failed
// request to the server also gives false.
bool PulseAudioHardware::hasProperty(AudioObjectID object, const AudioPropertyAddress& address) {
    if (isStreamProperty(object, address)) {
        AudioPropertyValue value;
        return object == kAudioObjectSystemObject ||
               streamPropertyData(object, address, nullptr, &value) == kAudioNoError;
    }
    const Property property = propertyAt(object, address);
    if (property == Property::none) return false;
    if (property == Property::defaultOutputDevice) return true;
    if (property == Property::monitorName) {
        AudioPropertyValue value;
        return getPropertyData(object, address, nullptr, &value) == kAudioNoError;
    }
    PulseSinkRecord sink;
    if (deviceSink(object, sink) != kAudioNoError) return false;
    // Name, UID, transport and mute exist for any sink that was found; volume depends on the sink.
    return property != Property::volume || pulseSinkExposesVolume(sink);
}

// Stream properties and the default output device are read-only and answered without the server.
// For a device the sink must exist, so a vanished one gives an error rather than false.
AudioStatus PulseAudioHardware::isPropertySettable(AudioObjectID object, const AudioPropertyAddress& address,
                                                   bool* outSettable) {
    if (isStreamProperty(object, address)) {
        *outSettable = false;
        return kAudioNoError;
    }
    const Property property = propertyAt(object, address);
    if (property == Property::none) return unknownOrBadObject(object);
    if (property == Property::defaultOutputDevice) {
        *outSettable = false;
        return kAudioNoError;
    }
    PulseSinkRecord sink;
    if (const AudioStatus status = deviceSink(object, sink)) return status;
    if (property == Property::volume && !pulseSinkExposesVolume(sink)) return kAudioErrorUnknownProperty;
    *outSettable = property == Property::volume || property == Property::mute;
    return kAudioNoError;
}

// Only mute and volume can be written. The value's type is checked before the server is asked, so
// a wrong one costs no request.
AudioStatus PulseAudioHardware::setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                                const AudioPropertyValue& value) {
    if (isStreamProperty(object, address)) return kAudioErrorIllegalOperation;
    const Property property = propertyAt(object, address);
    if (property == Property::none) return unknownOrBadObject(object);
    if (property == Property::mute) {
        // The variant must hold exactly this type: a float is refused, not converted. Any nonzero
        // number mutes.
        const auto* muted = std::get_if<std::uint32_t>(&value);
        if (muted == nullptr) return kAudioErrorBadPropertySize;
        PulseSinkRecord sink;
        if (const AudioStatus status = deviceSink(object, sink)) return status;
        return audioStatusFromPulseError(requests_.setSinkMute(sink.index, *muted != 0));
    }
    // Known but read-only properties end here, so they give a different error from unknown ones.
    if (property != Property::volume) return kAudioErrorIllegalOperation;

    const auto* scalar = std::get_if<float>(&value);
    if (scalar == nullptr) return kAudioErrorBadPropertySize;
    PulseSinkRecord sink;
    if (const AudioStatus status = deviceSink(object, sink)) return status;
    if (!pulseSinkExposesVolume(sink)) return kAudioErrorUnknownProperty;
    // The sink read just above supplies both the index to address and the present channel volumes,
    // from which the new ones are worked out together with the scalar.
    return audioStatusFromPulseError(
        requests_.setSinkVolume(sink.index, pulseScaledVolumes(sink.channelVolumes, *scalar)));
}

const char* PulseAudioHardware::describeStatus(AudioStatus status) const noexcept { return pulseStatusText(status); }

}  // namespace kelvane::platform
