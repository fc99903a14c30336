/*
 * Fills the keyCaptureAt message with the key's label and the caller's already formatted time.
 */
#include "app/MediaKeyCaptureDescription.h"

#include "messages/MessageTable.h"

namespace kelvane {

std::string mediaKeyCaptureDescription(MediaKeyRouter::Key key, const std::string& localTime) {
    return formatMessage(MessageID::keyCaptureAt, {captureLabel(key), localTime});
}

}  // namespace kelvane
