#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/AudioHardware.h"
#include "platform/AudioStreamDescription.h"

namespace kelvane::platform {

enum class FakeAudioCall {
    getPropertyData,
    hasProperty,
    isPropertySettable,
    setPropertyData,
    createProcessTap,
    destroyProcessTap,
    createAggregateDevice,
    destroyAggregateDevice,
    createIOProcID,
    startDevice,
    stopDevice,
    destroyIOProcID,
};

const char* fakeAudioCallName(FakeAudioCall call);

// One call as the fake saw it. object is the object, tap or device the call
// named; for a creation, the new object (0 when none was made).
struct FakeAudioCallRecord {
    FakeAudioCall call;
    AudioObjectID object = kAudioObjectUnknown;
    AudioPropertyAddress address{};  // property calls only
    AudioStatus status = kAudioNoError;

    bool operator==(const FakeAudioCallRecord&) const = default;
};

// A scripted answer: matching calls answer status instead of doing their
// work. Empty object or address match any. status 0 scripts a success that
// yields nothing: no value (monostate), object 0 or a null registration.
// hasProperty answers false for any matching rule.
struct FakeAudioFailure {
    FakeAudioCall call = FakeAudioCall::getPropertyData;
    AudioStatus status = kAudioErrorUnspecified;
    std::optional<AudioObjectID> object;
    std::optional<AudioPropertyAddress> address;
    int times = -1;  // how many matching calls; -1 for all
};

// The tapped stream a new tap reports by default: 48 kHz interleaved stereo float32.
AudioStreamDescription fakeFloat32StereoFormat();

// An in-memory audio hardware layer for tests. Objects hold properties a test
// sets; taps and aggregate devices become objects with the properties a real
// layer gives them; IO callbacks run on the fake's own IO thread, on buffers
// the test hands in. Every call is logged. Scripting and inspection may be
// done from the test's thread while IO runs.
class FakeAudioHardware final : public AudioHardware {
public:
    FakeAudioHardware();
    ~FakeAudioHardware() override;
    FakeAudioHardware(const FakeAudioHardware&) = delete;
    FakeAudioHardware& operator=(const FakeAudioHardware&) = delete;

    // --- Objects and properties. The system object exists from the start.
    void addObject(AudioObjectID object);
    void removeObject(AudioObjectID object);  // with its properties
    bool hasObject(AudioObjectID object) const;
    // Creates the object when needed.
    void setProperty(AudioObjectID object, const AudioPropertyAddress& address, AudioPropertyValue value,
                     bool settable = false);
    // The value read with exactly this qualifier (reads with another
    // qualifier, or none, fall back to the plain value).
    void setQualifiedProperty(AudioObjectID object, const AudioPropertyAddress& address, AudioPropertyValue qualifier,
                              AudioPropertyValue value);
    void setSettable(AudioObjectID object, const AudioPropertyAddress& address, bool settable);
    void removeProperty(AudioObjectID object, const AudioPropertyAddress& address);
    // The plain value, as last set by the test or written through the layer.
    std::optional<AudioPropertyValue> property(AudioObjectID object, const AudioPropertyAddress& address) const;

    // An output device: name, UID and transport type, global scope.
    void addDevice(AudioObjectID device, const std::string& name, const std::string& uid,
                   std::uint32_t transportType);
    void setDefaultOutputDevice(AudioObjectID device);  // 0 for none

    // --- Scripted answers, checked in the order added.
    void fail(const FakeAudioFailure& failure);
    // Shorthands: every call of a kind; calls naming one object; property
    // calls at one address (of one object, or of any with std::nullopt).
    void fail(FakeAudioCall call, AudioStatus status, int times = -1);
    void failOn(FakeAudioCall call, AudioObjectID object, AudioStatus status, int times = -1);
    void failProperty(FakeAudioCall call, std::optional<AudioObjectID> object, const AudioPropertyAddress& address,
                      AudioStatus status, int times = -1);
    void clearFailures();
    // The words describeStatus gives for a status, as a sound server would
    // have its own; others get the plain meaning.
    void describeStatusAs(AudioStatus status, std::string text);

    // --- Taps and aggregate devices.
    // Properties every new tap gets, beside its UID ("FakeTap-<id>") and its
    // format (fakeFloat32StereoFormat()); a value here overrides those two.
    void setNewTapProperty(const AudioPropertyAddress& address, AudioPropertyValue value);
    // The ID the next tap or aggregate device will get.
    AudioObjectID nextObjectID() const;
    std::map<AudioObjectID, TapDescription> taps() const;  // live ones
    std::map<AudioObjectID, AggregateDeviceDescription> aggregateDevices() const;
    // The last description passed, even when creation failed.
    std::optional<TapDescription> lastTapDescription() const;
    std::optional<AggregateDeviceDescription> lastAggregateDeviceDescription() const;

    // --- IO callbacks.
    std::size_t ioProcCount(AudioObjectID device) const;
    bool isRunning(AudioObjectID device) const;  // a callback of device is started
    // Runs cycles IO cycles on the IO thread, each calling every started
    // callback of device with input and output, and waits for them. Answers
    // how many callbacks ran. The buffers are the caller's.
    std::size_t runIOCycles(AudioObjectID device, const AudioBufferList& input, AudioBufferList& output,
                            std::size_t cycles = 1);
    // Runs cycles back to back on the IO thread until stopContinuousIO; the
    // buffers must outlive it.
    void startContinuousIO(AudioObjectID device, const AudioBufferList& input, AudioBufferList& output);
    void stopContinuousIO();
    std::uint64_t ioCallbacksRun() const;

    // --- Call log.
    std::vector<FakeAudioCallRecord> calls() const;
    std::vector<FakeAudioCall> callSequence() const;
    std::size_t callCount(FakeAudioCall call) const;
    void clearCalls();

    // --- AudioHardware.
    AudioStatus getPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                const AudioPropertyValue* qualifier, AudioPropertyValue* outValue) override;
    bool hasProperty(AudioObjectID object, const AudioPropertyAddress& address) override;
    AudioStatus isPropertySettable(AudioObjectID object, const AudioPropertyAddress& address,
                                   bool* outSettable) override;
    AudioStatus setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                const AudioPropertyValue& value) override;
    AudioStatus createProcessTap(const TapDescription& description, AudioObjectID* outTapID) override;
    AudioStatus destroyProcessTap(AudioObjectID tap) override;
    AudioStatus createAggregateDevice(const AggregateDeviceDescription& description,
                                      AudioObjectID* outDeviceID) override;
    AudioStatus destroyAggregateDevice(AudioObjectID device) override;
    AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                               AudioDeviceIOProcID* outProcID) override;
    AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) override;
    // describeStatusAs's words, else the plain meaning (audioStatusMeaning).
    const char* describeStatus(AudioStatus status) const noexcept override;

private:
    struct Property {
        AudioPropertyValue value;
        bool settable = false;
        std::vector<std::pair<AudioPropertyValue, AudioPropertyValue>> qualified;
    };
    struct Object {
        std::map<AudioPropertyAddress, Property> properties;
    };
    struct Registration {
        AudioObjectID device = kAudioObjectUnknown;
        AudioDeviceIOProc proc = nullptr;
        void* clientData = nullptr;
        bool started = false;
    };
    struct IOJob {
        AudioObjectID device = kAudioObjectUnknown;
        const AudioBufferList* input = nullptr;
        AudioBufferList* output = nullptr;
        std::size_t cycles = 0;
        bool continuous = false;
    };

    // Called with mutex_ held. The scripted answer for a call, if any.
    std::optional<AudioStatus> scripted(FakeAudioCall call, AudioObjectID object,
                                        const AudioPropertyAddress* address);
    void log(FakeAudioCall call, AudioObjectID object, const AudioPropertyAddress* address, AudioStatus status);
    // Called with mutex_ held. The property at `address` of `object`, else null
    // with `status` saying whether the object or only the property is missing.
    Property* findProperty(AudioObjectID object, const AudioPropertyAddress& address, AudioStatus* status);
    // Called with mutex_ held. A create call: the scripted answer, else a new
    // object that `fill` describes; a null `outID` is an illegal operation.
    AudioStatus createObject(FakeAudioCall call, AudioObjectID* outID,
                             const std::function<void(AudioObjectID, Object&)>& fill);
    // Called with mutex_ held. A destroy call: the scripted answer, else the
    // object goes if `made` holds it (then `gone` runs), else it is a bad object.
    template <typename Description>
    AudioStatus destroyObject(FakeAudioCall call, AudioObjectID id, std::map<AudioObjectID, Description>& made,
                              const std::function<void()>& gone = {});
    using Registrations = std::map<AudioDeviceIOProcID, Registration>;
    // Called with mutex_ held. A call on one callback: the scripted answer,
    // else `act` on its registration if it is `device`'s, else a bad object.
    AudioStatus onRegistration(FakeAudioCall call, AudioObjectID device, AudioDeviceIOProcID procID,
                               const std::function<void(Registrations::iterator)>& act);
    void waitForIdleCallback();  // called without mutex_ held
    void ensureIOThread();       // called with mutex_ held
    void ioThreadMain();
    std::size_t runOneCycle(const IOJob& job, std::uint64_t cycle);
    void submitJob(std::unique_lock<std::mutex>& lock, const IOJob& job);

    mutable std::mutex mutex_;
    // Node-based, so a text handed out stays put while others are added.
    std::map<AudioStatus, std::string> statusTexts_;
    std::map<AudioObjectID, Object> objects_;
    std::vector<FakeAudioFailure> failures_;
    std::vector<FakeAudioCallRecord> calls_;
    std::map<AudioPropertyAddress, AudioPropertyValue> newTapProperties_;
    std::map<AudioObjectID, TapDescription> taps_;
    std::map<AudioObjectID, AggregateDeviceDescription> aggregates_;
    std::optional<TapDescription> lastTap_;
    std::optional<AggregateDeviceDescription> lastAggregate_;
    Registrations registrations_;
    AudioObjectID nextObjectID_ = 100;
    std::uintptr_t nextRegistration_ = 1;

    // IO thread. ioMutex_ is held for the whole of each cycle, so taking it
    // waits for a callback in flight.
    std::mutex ioMutex_;
    std::condition_variable ioWake_;
    std::condition_variable ioDone_;
    std::optional<IOJob> job_;
    bool jobFinished_ = false;
    std::size_t jobResult_ = 0;
    bool stopContinuous_ = false;
    bool quit_ = false;
    std::atomic<std::uint64_t> callbacksRun_{0};
    std::thread ioThread_;
    std::thread::id ioThreadID_;
};

}  // namespace kelvane::platform
