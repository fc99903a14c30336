#include <pulse/error.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/AudioStreamDescription.h"
#include "platform/linux/PulseAudioHardware.h"
#include "platform/linux/PulseAudioLeftovers.h"
#include "platform/linux/PulseAudioStatus.h"
#include "platform/linux/PulseObjectIDs.h"

// Process taps, aggregate devices (bridges) and IO callbacks.

namespace kelvane::platform {
namespace {

std::optional<std::uint32_t> tapNumber(AudioObjectID object) { return pulseRangeNumber(kPulseTapIDBase, object); }

const std::string* uidIn(const DescriptionValue* value) {
    if (value == nullptr) return nullptr;
    if (const std::string* text = value->text()) return text;
    if (const auto* list = value->list(); list != nullptr && !list->empty()) {
        if (const DescriptionValue* uid = list->front().find("uid")) return uid->text();
    }
    return nullptr;
}

AudioDeviceIOProcID registrationHandle(std::uintptr_t registration) {
    return reinterpret_cast<AudioDeviceIOProcID>(registration);
}

}  // namespace

bool PulseAudioHardware::isStreamProperty(AudioObjectID object, const AudioPropertyAddress& address) const {
    if (object == kAudioObjectSystemObject) {
        return address == globalAddress(kAudioPropertyTranslatePIDToProcessObject);
    }
    if (pulseRangeNumber(kPulseAggregateIDBase, object)) return address == globalAddress(kAudioPropertyDeviceIsAlive);
    if (!tapNumber(object)) return false;
    return address == globalAddress(kAudioPropertyTapUID) || address == globalAddress(kAudioPropertyTapFormat);
}

AudioStatus PulseAudioHardware::streamPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                                   const AudioPropertyValue* qualifier,
                                                   AudioPropertyValue* outValue) {
    if (object == kAudioObjectSystemObject) {
        const auto* pid = qualifier != nullptr ? std::get_if<std::uint32_t>(qualifier) : nullptr;
        if (pid == nullptr) return kAudioErrorBadPropertySize;
        *outValue = std::uint32_t{pulseRangeID(kPulseProcessObjectIDBase, *pid)};
        return kAudioNoError;
    }
    if (address.selector == kAudioPropertyDeviceIsAlive) {
        std::function<void()> listener;
        AudioStatus status = kAudioNoError;
        {
            std::lock_guard streams(streamsLock_);
            // Asked as the program refreshes: a server that came back since
            // the recovery thread last looked is met here first, so that the
            // answer is about the taps made again (or found gone), and a
            // stream that starts once the refresh returns lands on its tap.
            if (reviveAfterReconnection()) listener = streamsRevived_;
            const auto found = aggregates_.find(object);
            if (found == aggregates_.end()) {
                status = kAudioErrorBadObject;
            } else {
                *outValue = std::uint32_t{taps_.holdsDevice(found->second.tap) ? 1u : 0u};
            }
        }
        if (listener) listener();
        return status;
    }
    std::lock_guard streams(streamsLock_);
    const auto tap = taps_.tap(*tapNumber(object));
    if (!tap) return kAudioErrorBadObject;
    if (address.selector == kAudioPropertyTapUID) {
        *outValue = tap->sinkName;
    } else {
        *outValue = AudioStreamDescription{static_cast<double>(tap->rate), kAudioFormatLinearPCM,
                                           kAudioFormatFlagIsFloat, tap->channels, 32};
    }
    return kAudioNoError;
}

bool PulseAudioHardware::reviveAfterReconnection() {
    const PulseRevival revival = taps_.revive();
    serverAway_.store(revival.serverAway, std::memory_order_relaxed);
    const std::vector<std::uint32_t>& revived = revival.revived;
    for (auto& [id, aggregate] : aggregates_) {
        if (std::find(revived.begin(), revived.end(), aggregate.tap) == revived.end()) continue;
        if (!aggregate.bridge->running()) continue;
        aggregate.bridge->stop();
        // Dropped: a bridge that cannot start again stays silent, as it was
        // since the connection went, until its session is stopped.
        (void)startBridge(aggregate);
    }
    return !revived.empty() || revival.goneDeviceMayBeBack;
}

AudioStatus PulseAudioHardware::repairLeftoverTaps(unsigned& repaired) {
    return audioStatusFromPulseError(pulseRepairLeftoverTaps(control_, repaired));
}

AudioStatus PulseAudioHardware::createProcessTap(const TapDescription& description, AudioObjectID* outTapID) {
    std::lock_guard streams(streamsLock_);
    PulseTapRequest request;
    request.deviceSinkName = description.deviceUID;
    if (!description.name.empty()) request.description = description.name;
    for (const AudioObjectID process : description.excludedProcesses) {
        if (const auto pid = pulseRangeNumber(kPulseProcessObjectIDBase, process)) {
            request.excludedProcessIDs.push_back(*pid);
        }
    }
    request.mono = description.mono;
    request.mixdown = description.mixdown;
    std::uint32_t id = 0;
    if (const int error = taps_.create(request, id)) return audioStatusFromPulseError(error);
    *outTapID = pulseRangeID(kPulseTapIDBase, id);
    return kAudioNoError;
}

AudioStatus PulseAudioHardware::destroyProcessTap(AudioObjectID tap) {
    std::lock_guard streams(streamsLock_);
    const auto number = tapNumber(tap);
    if (!number) return kAudioErrorBadObject;
    return audioStatusFromPulseError(taps_.destroy(*number));
}

AudioStatus PulseAudioHardware::createAggregateDevice(const AggregateDeviceDescription& description,
                                                      AudioObjectID* outDeviceID) {
    std::lock_guard streams(streamsLock_);
    const DescriptionValue map(description);
    const std::string* tapUID = uidIn(map.find("taps"));
    const std::string* deviceUID = uidIn(map.find("master"));
    if (deviceUID == nullptr) deviceUID = uidIn(map.find("subdevices"));
    if (tapUID == nullptr || deviceUID == nullptr) return kAudioErrorIllegalOperation;

    const auto tap = taps_.tapNamed(*tapUID);
    if (!tap) return kAudioErrorBadObject;
    PulseSinkRecord device;
    if (const int error = PulseAudioRequests(audio_).sinkByName(*deviceUID, device)) {
        return audioStatusFromPulseError(error);
    }
    if (nextAggregate_ >= kPulseObjectRangeSize) return kAudioErrorUnspecified;

    const AudioObjectID id = pulseRangeID(kPulseAggregateIDBase, nextAggregate_++);
    PulseBridgeEndpoints endpoints{tap->monitorSourceName, tap->sinkName, device.name, tap->rate, tap->channels,
                                   tap->channelMap};
    Aggregate& aggregate = aggregates_[id];
    aggregate.bridge = std::make_unique<PulseAudioBridge>(audio_, id, std::move(endpoints), bridgeTuning_);
    aggregate.tap = tap->id;
    *outDeviceID = id;
    return kAudioNoError;
}

std::optional<PulseAudioBridge::Statistics> PulseAudioHardware::bridgeStatistics(AudioObjectID device) const {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) return std::nullopt;
    return found->second.bridge->statistics();
}

AudioStatus PulseAudioHardware::destroyAggregateDevice(AudioObjectID device) {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) return kAudioErrorBadObject;
    stopBridge(found->second);
    aggregates_.erase(found);
    return kAudioNoError;
}

int PulseAudioHardware::startBridge(Aggregate& aggregate) {
    aggregate.bridge->setPlaybackVolume(taps_.bridgeStarting(aggregate.tap));
    const int error = aggregate.bridge->start();
    if (error == 0) {
        taps_.bridgeStarted(aggregate.tap, aggregate.bridge->playbackIndex());
    } else {
        taps_.bridgeStopped(aggregate.tap);
    }
    return error;
}

void PulseAudioHardware::stopBridge(Aggregate& aggregate) {
    const bool wasRunning = aggregate.bridge->running();
    aggregate.bridge->stop();
    if (wasRunning) taps_.bridgeStopped(aggregate.tap);
}

PulseAudioHardware::Aggregate* PulseAudioHardware::aggregateAt(AudioObjectID device, AudioDeviceIOProcID procID,
                                                                AudioStatus& status) {
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) {
        status = kAudioErrorBadObject;
        return nullptr;
    }
    if (procID == nullptr || found->second.registration != reinterpret_cast<std::uintptr_t>(procID)) {
        status = kAudioErrorIllegalOperation;
        return nullptr;
    }
    status = kAudioNoError;
    return &found->second;
}

AudioStatus PulseAudioHardware::createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                                               AudioDeviceIOProcID* outProcID) {
    std::lock_guard streams(streamsLock_);
    const auto found = aggregates_.find(device);
    if (found == aggregates_.end()) return kAudioErrorBadObject;
    // One callback per bridge: it owns the playback buffer it fills.
    if (proc == nullptr || found->second.registration != 0) return kAudioErrorIllegalOperation;
    found->second.bridge->setIOProc(proc, clientData);
    found->second.registration = nextRegistration_++;
    *outProcID = registrationHandle(found->second.registration);
    return kAudioNoError;
}

AudioStatus PulseAudioHardware::startDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    if (aggregate->bridge->running()) return kAudioNoError;
    return audioStatusFromPulseError(startBridge(*aggregate));
}

AudioStatus PulseAudioHardware::stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    stopBridge(*aggregate);
    return kAudioNoError;
}

AudioStatus PulseAudioHardware::destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard streams(streamsLock_);
    AudioStatus status = kAudioNoError;
    Aggregate* aggregate = aggregateAt(device, procID, status);
    if (aggregate == nullptr) return status;
    stopBridge(*aggregate);
    aggregate->bridge->setIOProc(nullptr, nullptr);
    aggregate->registration = 0;
    return kAudioNoError;
}

}  // namespace kelvane::platform
