#include "app/QmlTypes.h"

#include <QtQml>

namespace kelvane {

void registerKelvaneQmlTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // One line per type: qmlRegisterType / qmlRegisterSingletonType / qmlRegisterUncreatableType
    // with the URI "Kelvane", version 1.0.
}

} // namespace kelvane
