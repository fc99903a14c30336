#include "native/KVDDC.h"

#include "native/KVI2CBusLayer.h"
#include "native/KVDDCMessage.h"

#include <chrono>

namespace {

constexpr std::chrono::nanoseconds replyDelay = std::chrono::milliseconds(50);

bool readOnBus(KVDDCBusConnection* connection, void* context) {
    return KVDDCReadOnBus(connection, static_cast<KVDDCSpeakerVolume*>(context));
}

bool setOnBus(KVDDCBusConnection* connection, void* context) {
    return KVDDCSetOnBus(connection, *static_cast<const std::uint32_t*>(context));
}

} // namespace

bool KVDDCSendRequest(KVDDCBusConnection* connection, const std::uint8_t* sendBuffer, std::size_t sendLength,
                      std::uint8_t* replyBuffer, std::size_t replyLength) {
    if (connection == nullptr || sendBuffer == nullptr) {
        return false;
    }
    const bool wantsReply = replyBuffer != nullptr && replyLength > 0;
    const auto status = connection->transact(
        KVDDCSevenBitAddress, {sendBuffer, sendLength}, wantsReply ? replyDelay : std::chrono::nanoseconds(0),
        wantsReply ? std::span<std::uint8_t>(replyBuffer, replyLength) : std::span<std::uint8_t>());
    return status == kelvane::platform::I2CStatus::ok;
}

bool KVDDCReadOnBus(KVDDCBusConnection* connection, KVDDCSpeakerVolume* volume) {
    std::uint8_t request[KVDDCGetRequestLength];
    KVDDCMakeGetRequest(request);
    std::uint8_t reply[KVDDCReplyCapacity] = {};
    if (!KVDDCSendRequest(connection, request, sizeof request, reply, sizeof reply)) {
        return false;
    }
    if (volume == nullptr) {
        return false;
    }
    return KVDDCParseGetReply(reply, sizeof reply, volume);
}

bool KVDDCSetOnBus(KVDDCBusConnection* connection, std::uint32_t value) {
    KVDDCSpeakerVolume volume = {0, 0};
    if (!KVDDCReadOnBus(connection, &volume)) {
        return false;
    }
    const std::uint32_t target = value > volume.maximum ? volume.maximum : value;
    std::uint8_t request[KVDDCSetRequestLength];
    KVDDCMakeSetRequest(target, request);
    return KVDDCSendRequest(connection, request, sizeof request, nullptr, 0);
}

bool KVDDCWithEachBus(KVDDCPerBus perBus, void* context) {
    auto* const layer = KVI2CBusLayer();
    if (layer == nullptr || perBus == nullptr) {
        return false;
    }
    for (const auto& bus : layer->buses()) {
        auto connection = layer->open(bus);
        if (connection == nullptr) {
            continue;
        }
        const bool answered = perBus(connection.get(), context);
        connection.reset();  // closed before the next bus is opened
        if (answered) {
            return true;
        }
    }
    return false;
}

bool KVDDCProbeSpeakerVolume() {
    KVDDCSpeakerVolume scratch = {0, 0};
    return KVDDCWithEachBus(readOnBus, &scratch);
}

bool KVDDCReadSpeakerVolume(KVDDCSpeakerVolume* volume) {
    if (volume == nullptr) {
        return false;
    }
    volume->current = 0;
    volume->maximum = 0;
    return KVDDCWithEachBus(readOnBus, volume);
}

bool KVDDCSetSpeakerVolume(std::uint32_t value) {
    return KVDDCWithEachBus(setOnBus, &value);
}
