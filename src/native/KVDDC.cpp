/*
 * Walks the I2C buses of the installed layer, opening one at a time and handing its connection to
 * a callback until one returns true. The public probe, read and set functions differ in the
 * callback they pass and in whether the walk may go past the named bus. The callbacks get their
 * bytes from the message functions and send them through sendRequest, whose status decides whether
 * a retry makes sense. A set reads first, to find a monitor that answers and to learn its maximum;
 * KVDDCWriteSpeakerVolumeOnBus skips both that read and the walk.
 */
#include "native/KVDDC.h"

#include "native/KVDDCMessage.h"
#include "native/KVI2CBusLayer.h"

#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using kelvane::platform::I2CStatus;

constexpr std::chrono::nanoseconds replyDelay = std::chrono::milliseconds(50);
constexpr std::uint32_t substituteMaximum = 100;

// Adapts KVDDCReadOnBus to the walk's callback type; context must point to a KVDDCSpeakerVolume.
bool readOnBus(KVDDCBusConnection* connection, void* context) {
    return KVDDCReadOnBus(connection, static_cast<KVDDCSpeakerVolume*>(context));
}

// Here context points to the wanted std::uint32_t value, so it must not be passed where readOnBus
// is the callback.
bool setOnBus(KVDDCBusConnection* connection, void* context) {
    return KVDDCSetOnBus(connection, *static_cast<const std::uint32_t*>(context));
}

// Keeps the full status, which KVDDCSendRequest reduces to a bool, because the retry loops must
// tell busy from other failures. A null argument counts as writeFailed.
I2CStatus sendRequest(KVDDCBusConnection* connection, const std::uint8_t* sendBuffer, std::size_t sendLength,
                      std::uint8_t* replyBuffer, std::size_t replyLength) {
    if (connection == nullptr || sendBuffer == nullptr) {
        return I2CStatus::writeFailed;
    }
    // Without both a buffer and a length the transaction is a write alone: no delay and an empty
    // reply span.
    const bool wantsReply = replyBuffer != nullptr && replyLength > 0;
    return connection->transact(
        KVDDCSevenBitAddress, {sendBuffer, sendLength}, wantsReply ? replyDelay : std::chrono::nanoseconds(0),
        wantsReply ? std::span<std::uint8_t>(replyBuffer, replyLength) : std::span<std::uint8_t>());
}

// A bus another program holds is left alone rather than hammered.
bool worthRetrying(I2CStatus status) { return status != I2CStatus::busy; }

// The request is built once and resent unchanged. It carries an absolute value, so a repeat after
// a half-heard attempt cannot move the volume twice. Success rests on the transaction's status;
// nothing is read back.
bool writeSet(KVDDCBusConnection* connection, std::uint32_t target) {
    std::uint8_t request[KVDDCSetRequestLength];
    KVDDCMakeSetRequest(target, request);
    for (int attempt = 0; attempt < KVDDCAttempts; ++attempt) {
        const auto status = sendRequest(connection, request, sizeof request, nullptr, 0);
        if (status == I2CStatus::ok) {
            return true;
        }
        if (!worthRetrying(status)) {
            return false;
        }
    }
    return false;
}

// With a maximum of 80, 150 becomes 80 and 30 stays 30. A maximum of 0 is replaced by 100 first,
// as otherwise every value would be lowered to silence.
std::uint32_t clamped(std::uint32_t value, std::uint32_t maximum) {
    const std::uint32_t limit = maximum == 0 ? substituteMaximum : maximum;
    return value > limit ? limit : value;
}

void copyBusName(const std::string& name, KVDDCWalkReport* report) {
    if (report == nullptr) {
        return;
    }
    // At most 31 bytes are copied, so the NUL has room: a name of 40 bytes keeps its first 31.
    const auto length = name.size() < KVDDCBusNameCapacity - 1 ? name.size() : KVDDCBusNameCapacity - 1;
    std::memcpy(report->answeredBus, name.data(), length);
    report->answeredBus[length] = '\0';
}

void clearReport(KVDDCWalkReport* report) {
    if (report != nullptr) {
        std::memset(report, 0, sizeof *report);
    }
}

}  // namespace

bool KVDDCSendRequest(KVDDCBusConnection* connection, const std::uint8_t* sendBuffer, std::size_t sendLength,
                      std::uint8_t* replyBuffer, std::size_t replyLength) {
    return sendRequest(connection, sendBuffer, sendLength, replyBuffer, replyLength) == I2CStatus::ok;
}

// Writes to volume only on a valid reply, so after a failure the caller's values are as they were
// before the call.
bool KVDDCReadOnBus(KVDDCBusConnection* connection, KVDDCSpeakerVolume* volume) {
    if (volume == nullptr) {
        return false;
    }
    std::uint8_t request[KVDDCGetRequestLength];
    KVDDCMakeGetRequest(request);
    for (int attempt = 0; attempt < KVDDCAttempts; ++attempt) {
        // A fresh zeroed buffer for each attempt, so bytes left from an earlier reply cannot be
        // matched as a new one.
        std::uint8_t reply[KVDDCReplyCapacity] = {};
        const auto status = sendRequest(connection, request, sizeof request, reply, sizeof reply);
        if (status != I2CStatus::ok) {
            if (!worthRetrying(status)) {
                return false;
            }
            continue;
        }
        KVDDCSpeakerVolume parsed{0, 0};
        switch (KVDDCCheckGetReply(reply, sizeof reply, &parsed)) {
        case KVDDCReplyValid:
            *volume = parsed;
            return true;
        // Ends the attempts on this bus alone; in a walk, false sends the search on to the next
        // bus.
        case KVDDCReplyRefused:
            return false;
        // Both use up an attempt and go round again, since the next reply may arrive intact.
        case KVDDCReplyCorrupt:
        case KVDDCReplyUnreadable:
            break;
        }
    }
    return false;
}

// The read and the write each have their own KVDDCAttempts tries. No write goes out when the read
// fails, so a device that does not answer as a monitor is never sent a set.
bool KVDDCSetOnBus(KVDDCBusConnection* connection, std::uint32_t value) {
    KVDDCSpeakerVolume volume = {0, 0};
    if (!KVDDCReadOnBus(connection, &volume)) {
        return false;
    }
    return writeSet(connection, clamped(value, volume.maximum));
}

namespace {

// The walk: `firstBus` first, then (unless `onlyFirst`) every other bus.
bool walkBuses(const char* firstBus, bool onlyFirst, KVDDCPerBus perBus, void* context, KVDDCWalkReport* report) {
    // Cleared ahead of the early returns, so a report reused by the caller never shows counts from
    // a previous walk.
    clearReport(report);
    auto* const layer = KVI2CBusLayer();
    if (layer == nullptr || perBus == nullptr) {
        return false;
    }
    auto buses = layer->buses();
    const bool named = firstBus != nullptr && firstBus[0] != '\0';
    if (named) {
        const std::string_view wanted(firstBus);
        for (auto bus = buses.begin(); bus != buses.end(); ++bus) {
            if (bus->name == wanted) {
                // The entry is moved out before erase destroys it. With buses A, B, C and B wanted
                // the order becomes B, A, C. Erasing and inserting invalidate the iterator, so the
                // loop must end here.
                auto chosen = std::move(*bus);
                buses.erase(bus);
                buses.insert(buses.begin(), std::move(chosen));
                break;
            }
        }
    }
    if (onlyFirst) {
        // A name that was not found leaves some other bus in front; refusing here keeps the
        // command from reaching it.
        if (!named || buses.empty() || buses.front().name != std::string_view(firstBus)) {
            return false;
        }
        buses.resize(1);
    }
    for (const auto& bus : buses) {
        if (report != nullptr) {
            // Counts the buses the walk reached, not all that exist: when the second of five
            // answers, listed is 2.
            ++report->listed;
        }
        // Preset to a plain failure, which counts as neither missing nor denied; such a bus shows
        // up just as listed without being opened.
        I2CStatus failure = I2CStatus::openFailed;
        auto connection = layer->open(bus, &failure);
        if (connection == nullptr) {
            if (report != nullptr) {
                report->missing += failure == I2CStatus::missingNode ? 1u : 0u;
                report->denied += failure == I2CStatus::accessDenied ? 1u : 0u;
            }
            continue;
        }
        if (report != nullptr) {
            ++report->opened;
        }
        const bool answered = perBus(connection.get(), context);
        connection.reset();  // closed before the next bus is opened
        if (answered) {
            copyBusName(bus.name, report);
            return true;
        }
    }
    return false;
}

}  // namespace

bool KVDDCWithEachBusFrom(const char* firstBus, KVDDCPerBus perBus, void* context, KVDDCWalkReport* report) {
    return walkBuses(firstBus, false, perBus, context, report);
}

bool KVDDCWithBus(const char* bus, KVDDCPerBus perBus, void* context, KVDDCWalkReport* report) {
    return walkBuses(bus, true, perBus, context, report);
}

bool KVDDCWithEachBus(KVDDCPerBus perBus, void* context) {
    return KVDDCWithEachBusFrom(nullptr, perBus, context, nullptr);
}

// Reads into a local, so volume may be null when the caller wants the yes or no alone. When
// nothing answers, a given volume is set to zeros.
bool KVDDCProbeSpeakerVolumeOn(const char* firstBus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report) {
    KVDDCSpeakerVolume scratch = {0, 0};
    const bool answered = KVDDCWithEachBusFrom(firstBus, readOnBus, &scratch, report);
    if (volume != nullptr) {
        *volume = answered ? scratch : KVDDCSpeakerVolume{0, 0};
    }
    return answered;
}

bool KVDDCReadSpeakerVolumeOn(const char* firstBus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report) {
    if (volume == nullptr) {
        // No walk runs on this path, so the report has to be cleared here.
        clearReport(report);
        return false;
    }
    volume->current = 0;
    volume->maximum = 0;
    return KVDDCWithEachBusFrom(firstBus, readOnBus, volume, report);
}

// Passing the address of the parameter works because the walk finishes before this function
// returns.
bool KVDDCSetSpeakerVolumeOn(const char* firstBus, std::uint32_t value, KVDDCWalkReport* report) {
    return KVDDCWithEachBusFrom(firstBus, setOnBus, &value, report);
}

bool KVDDCProbeSpeakerVolumeOnBus(const char* bus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report) {
    KVDDCSpeakerVolume scratch = {0, 0};
    // Same scheme as KVDDCProbeSpeakerVolumeOn, but a silent monitor ends the search.
    const bool answered = KVDDCWithBus(bus, readOnBus, &scratch, report);
    if (volume != nullptr) {
        *volume = answered ? scratch : KVDDCSpeakerVolume{0, 0};
    }
    return answered;
}

bool KVDDCReadSpeakerVolumeOnBus(const char* bus, KVDDCSpeakerVolume* volume, KVDDCWalkReport* report) {
    if (volume == nullptr) {
        clearReport(report);
        return false;
    }
    volume->current = 0;
    volume->maximum = 0;
    return KVDDCWithBus(bus, readOnBus, volume, report);
}

bool KVDDCSetSpeakerVolumeOnBus(const char* bus, std::uint32_t value, KVDDCWalkReport* report) {
    return KVDDCWithBus(bus, setOnBus, &value, report);
}

bool KVDDCProbeSpeakerVolume() { return KVDDCProbeSpeakerVolumeOn(nullptr, nullptr, nullptr); }

bool KVDDCReadSpeakerVolume(KVDDCSpeakerVolume* volume) { return KVDDCReadSpeakerVolumeOn(nullptr, volume, nullptr); }

bool KVDDCSetSpeakerVolume(std::uint32_t value) { return KVDDCSetSpeakerVolumeOn(nullptr, value, nullptr); }

// The caller's maximum replaces the one a read would give, so a stale maximum leads to a wrongly
// limited value.
bool KVDDCWriteSpeakerVolumeOnBus(const char* bus, std::uint32_t value, std::uint32_t maximum) {
    auto* const layer = KVI2CBusLayer();
    if (layer == nullptr || bus == nullptr || bus[0] == '\0') {
        return false;
    }
    const std::string_view wanted(bus);
    for (const auto& candidate : layer->buses()) {
        if (candidate.name != wanted) {
            continue;
        }
        auto connection = layer->open(candidate, nullptr);
        // The first bus with this name decides the result, even when it cannot be opened. The null
        // test must come first, as writeSet would otherwise spend its attempts on a null
        // connection.
        return connection != nullptr && writeSet(connection.get(), clamped(value, maximum));
    }
    return false;
}
