/*
 * Queues one call per request and reads target_ only when that call is delivered.
 */
#include "app/RefreshRequestRelay.h"

#include <QMetaObject>

namespace kelvane {

void RefreshRequestRelay::request() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (target_) target_();
        },
        Qt::QueuedConnection);
}

}  // namespace kelvane
