/*
 * Stands in for the audio system in memory: objects hold properties, and taps, aggregate devices
 * and IO callbacks are registered beside them. A call on any of these takes mutex_, asks
 * scripted() for a prepared answer, does its own work only when there is none, and logs the
 * outcome. Callbacks run on one thread that takes jobs through a single slot, so the caller
 * decides when cycles run. mutex_ guards the shared state, while ioMutex_ is held for a whole
 * cycle and taken before mutex_; code holding mutex_ must therefore release it before it waits for
 * a cycle.
 */
#include "platform/fake/FakeAudioHardware.h"

#include <algorithm>

#include "platform/AudioTransportType.h"

namespace kelvane::platform {

const char* fakeAudioCallName(FakeAudioCall call) {
    switch (call) {
    case FakeAudioCall::getPropertyData:
        return "getPropertyData";
    case FakeAudioCall::hasProperty:
        return "hasProperty";
    case FakeAudioCall::isPropertySettable:
        return "isPropertySettable";
    case FakeAudioCall::setPropertyData:
        return "setPropertyData";
    case FakeAudioCall::createProcessTap:
        return "createProcessTap";
    case FakeAudioCall::destroyProcessTap:
        return "destroyProcessTap";
    case FakeAudioCall::createAggregateDevice:
        return "createAggregateDevice";
    case FakeAudioCall::destroyAggregateDevice:
        return "destroyAggregateDevice";
    case FakeAudioCall::createIOProcID:
        return "createIOProcID";
    case FakeAudioCall::startDevice:
        return "startDevice";
    case FakeAudioCall::stopDevice:
        return "stopDevice";
    case FakeAudioCall::destroyIOProcID:
        return "destroyIOProcID";
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "unknown";
}

AudioStreamDescription fakeFloat32StereoFormat() {
    AudioStreamDescription format;
    format.mSampleRate = 48000.0;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

// Indexing creates the system object without properties, so reading one from it answers an unknown
// property, not a bad object.
FakeAudioHardware::FakeAudioHardware() { objects_[kAudioObjectSystemObject]; }

// A continuous job is ended first, then quit_ is set under the mutex so that the IO thread cannot
// miss it between testing its condition and going to sleep. The join comes last, with the mutex
// released, because the thread needs it to leave its loop.
FakeAudioHardware::~FakeAudioHardware() {
    stopContinuousIO();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    ioWake_.notify_all();
    if (ioThread_.joinable()) ioThread_.join();
}

// --- Objects and properties

void FakeAudioHardware::addObject(AudioObjectID object) {
    std::lock_guard lock(mutex_);
    objects_[object];
}

void FakeAudioHardware::removeObject(AudioObjectID object) {
    // Only the object and its properties go. Callbacks registered on it and its entry among the
    // taps or aggregate devices stay, so a later destroy call still finds that entry.
    std::lock_guard lock(mutex_);
    objects_.erase(object);
}

bool FakeAudioHardware::hasObject(AudioObjectID object) const {
    std::lock_guard lock(mutex_);
    return objects_.count(object) != 0;
}

// Creates the object and the property when they are missing. On an existing property the qualified
// values are kept; only the plain value and the settable flag are replaced.
void FakeAudioHardware::setProperty(AudioObjectID object, const AudioPropertyAddress& address,
                                    AudioPropertyValue value, bool settable) {
    std::lock_guard lock(mutex_);
    Property& property = objects_[object].properties[address];
    property.value = std::move(value);
    property.settable = settable;
}

// Qualified values sit beside the plain one in a list searched by equality, so setting the same
// qualifier again replaces its value instead of adding a second entry.
void FakeAudioHardware::setQualifiedProperty(AudioObjectID object, const AudioPropertyAddress& address,
                                             AudioPropertyValue qualifier, AudioPropertyValue value) {
    std::lock_guard lock(mutex_);
    auto& qualified = objects_[object].properties[address].qualified;
    for (auto& entry : qualified) {
        if (entry.first == qualifier) {
            entry.second = std::move(value);
            return;
        }
    }
    qualified.emplace_back(std::move(qualifier), std::move(value));
}

void FakeAudioHardware::setSettable(AudioObjectID object, const AudioPropertyAddress& address, bool settable) {
    std::lock_guard lock(mutex_);
    objects_[object].properties[address].settable = settable;
}

void FakeAudioHardware::removeProperty(AudioObjectID object, const AudioPropertyAddress& address) {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(object);
    if (found != objects_.end()) found->second.properties.erase(address);
}

// Reads the plain value past the scripted failures and the call log, so looking at the state does
// not disturb either.
std::optional<AudioPropertyValue> FakeAudioHardware::property(AudioObjectID object,
                                                              const AudioPropertyAddress& address) const {
    std::lock_guard lock(mutex_);
    auto found = objects_.find(object);
    if (found == objects_.end()) return std::nullopt;
    auto property = found->second.properties.find(address);
    if (property == found->second.properties.end()) return std::nullopt;
    return property->second.value;
}

// Takes the mutex once for each property, so another thread can see the device with only some of
// them set.
void FakeAudioHardware::addDevice(AudioObjectID device, const std::string& name, const std::string& uid,
                                  std::uint32_t transportType) {
    setProperty(device, globalAddress(kAudioPropertyName), name);
    setProperty(device, globalAddress(kAudioPropertyDeviceUID), uid);
    setProperty(device, globalAddress(kAudioPropertyTransportType), transportType);
}

void FakeAudioHardware::setDefaultOutputDevice(AudioObjectID device) {
    // The cast picks the 32-bit alternative of the value; setPropertyData later compares
    // alternatives, so a write must use the same one.
    setProperty(kAudioObjectSystemObject, globalAddress(kAudioPropertyDefaultOutputDevice),
                static_cast<std::uint32_t>(device));
}

// --- Scripting

void FakeAudioHardware::fail(const FakeAudioFailure& failure) {
    std::lock_guard lock(mutex_);
    failures_.push_back(failure);
}

void FakeAudioHardware::fail(FakeAudioCall call, AudioStatus status, int times) {
    FakeAudioFailure failure;
    failure.call = call;
    failure.status = status;
    failure.times = times;
    fail(failure);
}

// The tap and aggregate create calls look for failures under kAudioObjectUnknown, because no
// object exists yet; a failure bound to some other ID does not match them. createIOProcID looks
// under its device.
void FakeAudioHardware::failOn(FakeAudioCall call, AudioObjectID object, AudioStatus status, int times) {
    FakeAudioFailure failure;
    failure.call = call;
    failure.status = status;
    failure.object = object;
    failure.times = times;
    fail(failure);
}

// Without an object the failure matches this address on whichever object is asked. Calls that
// carry no address, such as startDevice, do not match it.
void FakeAudioHardware::failProperty(FakeAudioCall call, std::optional<AudioObjectID> object,
                                     const AudioPropertyAddress& address, AudioStatus status, int times) {
    FakeAudioFailure failure;
    failure.call = call;
    failure.status = status;
    failure.object = object;
    failure.address = address;
    failure.times = times;
    fail(failure);
}

void FakeAudioHardware::clearFailures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

// Call with mutex_ held. A match replaces the call's own work whatever its status, so a scripted
// kAudioNoError reports success while nothing happens.
std::optional<AudioStatus> FakeAudioHardware::scripted(FakeAudioCall call, AudioObjectID object,
                                                       const AudioPropertyAddress* address) {
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        // A negative count passes here and is not reduced below, so that failure lasts until
        // clearFailures. A count of 2 answers two matching calls and is then removed; a count of 0
        // matches nothing.
        if (it->call != call || it->times == 0) continue;
        if (it->object && *it->object != object) continue;
        if (it->address && (address == nullptr || *it->address != *address)) continue;
        // Copied before the erase, which ends the life of the entry it comes from.
        const AudioStatus status = it->status;
        if (it->times > 0 && --it->times == 0) failures_.erase(it);
        return status;
    }
    return std::nullopt;
}

// Call with mutex_ held. A call without an address is recorded with a default one.
void FakeAudioHardware::log(FakeAudioCall call, AudioObjectID object, const AudioPropertyAddress* address,
                            AudioStatus status) {
    calls_.push_back({call, object, address != nullptr ? *address : AudioPropertyAddress{}, status});
}

// --- Taps and aggregate devices

void FakeAudioHardware::setNewTapProperty(const AudioPropertyAddress& address, AudioPropertyValue value) {
    // Affects taps created from now on; those already made keep their properties.
    std::lock_guard lock(mutex_);
    newTapProperties_[address] = std::move(value);
}

// The ID that the next successful tap or aggregate creation takes. Both draw on the same counter,
// and a creation that fails uses none up.
AudioObjectID FakeAudioHardware::nextObjectID() const {
    std::lock_guard lock(mutex_);
    return nextObjectID_;
}

std::map<AudioObjectID, TapDescription> FakeAudioHardware::taps() const {
    std::lock_guard lock(mutex_);
    return taps_;
}

std::map<AudioObjectID, AggregateDeviceDescription> FakeAudioHardware::aggregateDevices() const {
    std::lock_guard lock(mutex_);
    return aggregates_;
}

// Set before the outcome is known, so it also shows the description of a creation that failed, and
// it outlives the tap.
std::optional<TapDescription> FakeAudioHardware::lastTapDescription() const {
    std::lock_guard lock(mutex_);
    return lastTap_;
}

std::optional<AggregateDeviceDescription> FakeAudioHardware::lastAggregateDeviceDescription() const {
    std::lock_guard lock(mutex_);
    return lastAggregate_;
}

// --- Call log

std::vector<FakeAudioCallRecord> FakeAudioHardware::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Copies only the kinds of call, in log order, for comparing a whole sequence without objects or
// statuses.
std::vector<FakeAudioCall> FakeAudioHardware::callSequence() const {
    std::lock_guard lock(mutex_);
    std::vector<FakeAudioCall> sequence;
    sequence.reserve(calls_.size());
    for (const auto& record : calls_) sequence.push_back(record.call);
    return sequence;
}

std::size_t FakeAudioHardware::callCount(FakeAudioCall call) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [call](const auto& record) { return record.call == call; }));
}

void FakeAudioHardware::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// --- AudioHardware: properties

FakeAudioHardware::Property* FakeAudioHardware::findProperty(AudioObjectID object,
                                                             const AudioPropertyAddress& address,
                                                             AudioStatus* status) {
    // Separates a missing object from a missing property through *status, which is left alone on
    // success. The pointer is into objects_, so use it only while mutex_ is held.
    const auto found = objects_.find(object);
    if (found == objects_.end()) {
        *status = kAudioErrorBadObject;
        return nullptr;
    }
    const auto property = found->second.properties.find(address);
    if (property == found->second.properties.end()) {
        *status = kAudioErrorUnknownProperty;
        return nullptr;
    }
    return &property->second;
}

AudioStatus FakeAudioHardware::getPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                               const AudioPropertyValue* qualifier, AudioPropertyValue* outValue) {
    std::lock_guard lock(mutex_);
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(FakeAudioCall::getPropertyData, object, &address)) {
        status = *answer;
        // A scripted success still writes the output, as an empty value, so the caller meets a
        // call that succeeded without data. A scripted failure leaves the output untouched.
        if (status == kAudioNoError && outValue != nullptr) *outValue = std::monostate{};
    } else if (outValue == nullptr) {
        status = kAudioErrorIllegalOperation;
    } else if (const Property* property = findProperty(object, address, &status)) {
        *outValue = property->value;
        // The plain value is already in place, so a qualifier that matches no entry falls back to
        // it and the call succeeds.
        if (qualifier != nullptr) {
            for (const auto& [key, value] : property->qualified) {
                if (key == *qualifier) *outValue = value;
            }
        }
    }
    log(FakeAudioCall::getPropertyData, object, &address, status);
    return status;
}

// A bool cannot carry a status, so a scripted answer of whatever status, even kAudioNoError, makes
// the property absent. The log then shows kAudioErrorUnknownProperty, not the scripted status.
bool FakeAudioHardware::hasProperty(AudioObjectID object, const AudioPropertyAddress& address) {
    std::lock_guard lock(mutex_);
    bool has = false;
    if (!scripted(FakeAudioCall::hasProperty, object, &address)) {
        auto found = objects_.find(object);
        has = found != objects_.end() && found->second.properties.count(address) != 0;
    }
    log(FakeAudioCall::hasProperty, object, &address, has ? kAudioNoError : kAudioErrorUnknownProperty);
    return has;
}

AudioStatus FakeAudioHardware::isPropertySettable(AudioObjectID object, const AudioPropertyAddress& address,
                                                  bool* outSettable) {
    std::lock_guard lock(mutex_);
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(FakeAudioCall::isPropertySettable, object, &address)) {
        status = *answer;
        // A scripted success reports the property as read-only, whatever its flag says.
        if (status == kAudioNoError && outSettable != nullptr) *outSettable = false;
    } else if (outSettable == nullptr) {
        status = kAudioErrorIllegalOperation;
    } else if (const Property* property = findProperty(object, address, &status)) {
        *outSettable = property->settable;
    }
    log(FakeAudioCall::isPropertySettable, object, &address, status);
    return status;
}

AudioStatus FakeAudioHardware::setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                               const AudioPropertyValue& value) {
    std::lock_guard lock(mutex_);
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(FakeAudioCall::setPropertyData, object, &address)) {
        status = *answer;
    } else if (Property* property = findProperty(object, address, &status)) {
        // Being settable is tested before the type, so a wrongly typed write to a read-only
        // property answers kAudioErrorIllegalOperation. After that the new value must hold the
        // same alternative as the old one; an empty property takes any and is bound to that type
        // from then on.
        if (!property->settable) {
            status = kAudioErrorIllegalOperation;
        } else if (!std::holds_alternative<std::monostate>(property->value) &&
                   property->value.index() != value.index()) {
            status = kAudioErrorBadPropertySize;
        } else {
            property->value = value;
        }
    }
    log(FakeAudioCall::setPropertyData, object, &address, status);
    return status;
}

// --- AudioHardware: taps and aggregate devices

AudioStatus FakeAudioHardware::createObject(FakeAudioCall call, AudioObjectID* outID,
                                            const std::function<void(AudioObjectID, Object&)>& fill) {
    // Shared by taps and aggregate devices; both call it with mutex_ held. fill runs under that
    // lock, so it must not call a public method that locks: the mutex is not recursive.
    AudioStatus status = kAudioNoError;
    AudioObjectID id = kAudioObjectUnknown;
    if (auto answer = scripted(call, kAudioObjectUnknown, nullptr)) {
        status = *answer;
        if (status == kAudioNoError && outID != nullptr) *outID = kAudioObjectUnknown;
    } else if (outID == nullptr) {
        status = kAudioErrorIllegalOperation;
    } else {
        // Taken only on this path, so a scripted or rejected creation logs kAudioObjectUnknown and
        // leaves the counter where it was.
        id = nextObjectID_++;
        fill(id, objects_[id]);
        *outID = id;
    }
    log(call, id, nullptr, status);
    return status;
}

template <typename Description>
AudioStatus FakeAudioHardware::destroyObject(FakeAudioCall call, AudioObjectID id,
                                             std::map<AudioObjectID, Description>& made,
                                             const std::function<void()>& gone) {
    // `made` decides what may be destroyed: an ID from the other kind, one set up with addObject
    // or one already destroyed is a bad object. A scripted answer leaves the object in place, so a
    // destroy that failed can be tried again.
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(call, id, nullptr)) {
        status = *answer;
    } else if (made.erase(id) == 0) {
        status = kAudioErrorBadObject;
    } else {
        objects_.erase(id);
        // Runs only after a real removal, still under mutex_; it may be empty.
        if (gone) gone();
    }
    log(call, id, nullptr, status);
    return status;
}

AudioStatus FakeAudioHardware::createProcessTap(const TapDescription& description, AudioObjectID* outTapID) {
    std::lock_guard lock(mutex_);
    lastTap_ = description;
    return createObject(FakeAudioCall::createProcessTap, outTapID, [&](AudioObjectID tap, Object& object) {
        object.properties[globalAddress(kAudioPropertyTapUID)].value = "FakeTap-" + std::to_string(tap);
        object.properties[globalAddress(kAudioPropertyTapFormat)].value = fakeFloat32StereoFormat();
        object.properties[globalAddress(kAudioPropertyName)].value = description.name;
        // Applied after the defaults, so a value given to setNewTapProperty replaces the UID,
        // format or name set above.
        for (const auto& [address, value] : newTapProperties_) object.properties[address].value = value;
        taps_[tap] = description;
    });
}

AudioStatus FakeAudioHardware::destroyProcessTap(AudioObjectID tap) {
    std::lock_guard lock(mutex_);
    return destroyObject(FakeAudioCall::destroyProcessTap, tap, taps_);
}

AudioStatus FakeAudioHardware::createAggregateDevice(const AggregateDeviceDescription& description,
                                                     AudioObjectID* outDeviceID) {
    std::lock_guard lock(mutex_);
    lastAggregate_ = description;
    return createObject(FakeAudioCall::createAggregateDevice, outDeviceID, [&](AudioObjectID device, Object& object) {
        // Wraps the description so that it can be searched by key. A name or uid that is missing
        // or is not text leaves its property out, and reading it then answers an unknown property.
        const DescriptionValue whole(description);
        if (const DescriptionValue* name = whole.find("name"); name != nullptr && name->text()) {
            object.properties[globalAddress(kAudioPropertyName)].value = *name->text();
        }
        if (const DescriptionValue* uid = whole.find("uid"); uid != nullptr && uid->text()) {
            object.properties[globalAddress(kAudioPropertyDeviceUID)].value = *uid->text();
        }
        object.properties[globalAddress(kAudioPropertyTransportType)].value = kAudioTransportAggregate;
        // Its device is there until a test says it went.
        object.properties[globalAddress(kAudioPropertyDeviceIsAlive)].value = std::uint32_t{1};
        aggregates_[device] = description;
    });
}

AudioStatus FakeAudioHardware::destroyAggregateDevice(AudioObjectID device) {
    std::unique_lock lock(mutex_);
    const AudioStatus status = destroyObject(FakeAudioCall::destroyAggregateDevice, device, aggregates_, [&] {
        // The device's callbacks go with it.
        for (auto it = registrations_.begin(); it != registrations_.end();) {
            // erase gives the next position itself, so std::next is reached only for an entry that
            // stays.
            it = it->second.device == device ? registrations_.erase(it) : std::next(it);
        }
    });
    // Released before the wait: a running callback may need mutex_ to finish, and the wait would
    // then never end.
    lock.unlock();
    waitForIdleCallback();
    return status;
}

// --- AudioHardware: IO callbacks

AudioStatus FakeAudioHardware::onRegistration(FakeAudioCall call, AudioObjectID device, AudioDeviceIOProcID procID,
                                              const std::function<void(Registrations::iterator)>& act) {
    // Shared by start, stop and destroy, with mutex_ held. The ID must be registered and belong to
    // the device named, or the answer is kAudioErrorBadObject. act may erase the entry, so `found`
    // is not used after it.
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(call, device, nullptr)) {
        status = *answer;
    } else if (auto found = registrations_.find(procID);
               found == registrations_.end() || found->second.device != device) {
        status = kAudioErrorBadObject;
    } else {
        act(found);
    }
    log(call, device, nullptr, status);
    return status;
}

// Registers the callback stopped; startDevice lets it run. clientData is kept as a bare pointer,
// so what it points to must live until the callback is destroyed or its device's aggregate is.
AudioStatus FakeAudioHardware::createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                                              AudioDeviceIOProcID* outProcID) {
    std::lock_guard lock(mutex_);
    AudioStatus status = kAudioNoError;
    if (auto answer = scripted(FakeAudioCall::createIOProcID, device, nullptr)) {
        status = *answer;
        if (status == kAudioNoError && outProcID != nullptr) *outProcID = nullptr;
    } else if (outProcID == nullptr || proc == nullptr) {
        status = kAudioErrorIllegalOperation;
    } else if (objects_.count(device) == 0 || device == kAudioObjectSystemObject) {
        status = kAudioErrorBadObject;
    } else {
        // A token, never dereferenced.
        auto id = reinterpret_cast<AudioDeviceIOProcID>(nextRegistration_++);
        registrations_[id] = Registration{device, proc, clientData, false};
        *outProcID = id;
    }
    log(FakeAudioCall::createIOProcID, device, nullptr, status);
    return status;
}

AudioStatus FakeAudioHardware::startDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::lock_guard lock(mutex_);
    // Sets a flag and runs nothing yet: the callback is called when an IO job for this device runs
    // its next cycle.
    return onRegistration(FakeAudioCall::startDevice, device, procID,
                          [](Registrations::iterator registration) { registration->second.started = true; });
}

// Clears the flag, then waits out the cycle that may have copied the callback already. After a
// stop that took effect, called from outside the IO thread, this callback is not running and is
// not called again until it is started.
AudioStatus FakeAudioHardware::stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) {
    std::unique_lock lock(mutex_);
    const AudioStatus status =
        onRegistration(FakeAudioCall::stopDevice, device, procID,
                       [](Registrations::iterator registration) { registration->second.started = false; });
    lock.unlock();
    waitForIdleCallback();
    return status;
}

AudioStatus FakeAudioHardware::destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) {
    // The same order as in stopDevice: erase, unlock, wait. When it returns to a thread other than
    // the IO thread, the caller may free clientData if the status was success.
    std::unique_lock lock(mutex_);
    const AudioStatus status =
        onRegistration(FakeAudioCall::destroyIOProcID, device, procID,
                       [this](Registrations::iterator registration) { registrations_.erase(registration); });
    lock.unlock();
    waitForIdleCallback();
    return status;
}

// Counts stopped callbacks too; isRunning looks only at started ones.
std::size_t FakeAudioHardware::ioProcCount(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(registrations_.begin(), registrations_.end(),
                      [device](const auto& entry) { return entry.second.device == device; }));
}

// Tells whether a callback is started, not whether cycles are being run: it is true after
// startDevice even with no IO job.
bool FakeAudioHardware::isRunning(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [device](const auto& entry) { return entry.second.device == device && entry.second.started; });
}

// --- IO thread

void FakeAudioHardware::waitForIdleCallback() {
    {
        std::lock_guard lock(mutex_);
        // A callback that stops its own device must not wait for itself.
        if (std::this_thread::get_id() == ioThreadID_) return;
    }
    // Held by the IO thread for a whole cycle, so getting it means that the cycle under way is
    // over.
    std::lock_guard io(ioMutex_);
}

// Call with mutex_ held. The new thread must take mutex_ before it can run a callback, so
// ioThreadID_ is set by the time waitForIdleCallback compares it.
void FakeAudioHardware::ensureIOThread() {
    if (ioThread_.joinable()) return;
    ioThread_ = std::thread([this] { ioThreadMain(); });
    ioThreadID_ = ioThread_.get_id();
}

void FakeAudioHardware::submitJob(std::unique_lock<std::mutex>& lock, const IOJob& job) {
    ensureIOThread();
    // One slot holds one job, so a second submitter waits until the first job has been collected.
    // While a continuous job runs, that means until stopContinuousIO.
    ioDone_.wait(lock, [this] { return !job_.has_value(); });
    job_ = job;
    jobFinished_ = false;
    // Left set by the last stopContinuousIO, it would end a new continuous job before its first
    // cycle.
    stopContinuous_ = false;
    ioWake_.notify_all();
}

// Blocks until the cycles are done, so the buffers need to live only for the call. Returns
// callbacks run, not cycles: two started callbacks over three cycles give 6, none started gives 0.
// Do not call it from a callback, as the IO thread would wait for itself.
std::size_t FakeAudioHardware::runIOCycles(AudioObjectID device, const AudioBufferList& input,
                                           AudioBufferList& output, std::size_t cycles) {
    std::unique_lock lock(mutex_);
    submitJob(lock, IOJob{device, &input, &output, cycles, false});
    ioDone_.wait(lock, [this] { return jobFinished_; });
    const std::size_t ran = jobResult_;
    job_.reset();
    // Wakes all waiters, because submitters waiting for a free slot share this condition with
    // callers waiting for a result.
    ioDone_.notify_all();
    return ran;
}

// Returns while the job keeps pointers to both buffers, so they must stay alive and in place until
// stopContinuousIO returns.
void FakeAudioHardware::startContinuousIO(AudioObjectID device, const AudioBufferList& input,
                                          AudioBufferList& output) {
    std::unique_lock lock(mutex_);
    submitJob(lock, IOJob{device, &input, &output, 0, true});
}

void FakeAudioHardware::stopContinuousIO() {
    std::unique_lock lock(mutex_);
    // Nothing to do without a job, and a counted job is left to finish by itself.
    if (!job_ || !job_->continuous) return;
    stopContinuous_ = true;
    ioWake_.notify_all();
    // The flag is looked at between cycles, so a cycle under way is completed first. A stop right
    // after the start may come before any cycle has run.
    ioDone_.wait(lock, [this] { return jobFinished_; });
    job_.reset();
    ioDone_.notify_all();
}

std::uint64_t FakeAudioHardware::ioCallbacksRun() const { return callbacksRun_.load(); }

// Copies the started callbacks under mutex_ and calls them with it released, so they can use this
// class themselves. One that stops another callback in the same cycle does not keep it from
// running this once.
std::size_t FakeAudioHardware::runOneCycle(const IOJob& job, std::uint64_t cycle) {
    std::lock_guard io(ioMutex_);
    std::vector<std::pair<AudioDeviceIOProc, void*>> started;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, registration] : registrations_) {
            if (registration.device == job.device && registration.started) {
                started.emplace_back(registration.proc, registration.clientData);
            }
        }
    }
    AudioTimeStamp stamp;
    // Time advances by one per cycle, not by the frames in the buffer, and starts again at 0 with
    // each job. The same stamp serves as now, input and output time.
    stamp.mSampleTime = static_cast<double>(cycle);
    stamp.mHostTime = cycle;
    for (const auto& [proc, clientData] : started) {
        // The status of a callback is not examined, as on a real device.
        proc(job.device, &stamp, job.input, &stamp, job.output, &stamp, clientData);
        callbacksRun_.fetch_add(1);
    }
    return started.size();
}

void FakeAudioHardware::ioThreadMain() {
    std::unique_lock lock(mutex_);
    while (true) {
        // A finished job stays in the slot until its submitter collects it; testing jobFinished_
        // keeps it from being run twice.
        ioWake_.wait(lock, [this] { return quit_ || (job_.has_value() && !jobFinished_); });
        if (quit_) return;
        // Copied because the cycles below use it while mutex_ is released.
        const IOJob job = *job_;
        std::size_t ran = 0;
        for (std::uint64_t cycle = 0;; ++cycle) {
            // Tested before each cycle with mutex_ held, so a job of 0 cycles runs none.
            if (quit_ || (job.continuous ? stopContinuous_ : cycle >= job.cycles)) break;
            lock.unlock();
            ran += runOneCycle(job, cycle);
            if (job.continuous) std::this_thread::yield();
            lock.lock();
        }
        jobResult_ = ran;
        // Set on every way out of the loop, quitting included, so a thread waiting for the result
        // is let go.
        jobFinished_ = true;
        ioDone_.notify_all();
    }
}

void FakeAudioHardware::describeStatusAs(AudioStatus status, std::string text) {
    std::lock_guard lock(mutex_);
    statusTexts_[status] = std::move(text);
}

// A text given for the status comes before the general meaning. The pointer leads into the stored
// string, so it holds only until describeStatusAs replaces that text.
const char* FakeAudioHardware::describeStatus(AudioStatus status) const noexcept {
    std::lock_guard lock(mutex_);
    const auto found = statusTexts_.find(status);
    return found != statusTexts_.end() ? found->second.c_str() : audioStatusMeaning(status);
}

}  // namespace kelvane::platform
