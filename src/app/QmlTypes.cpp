#include "app/QmlTypes.h"

#include "app/EqualizerViewRules.h"

#include <QtQml>

#include "app/GlassTokenPalette.h"

namespace kelvane {

void registerKelvaneQmlTypes() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // One line per type: qmlRegisterType / qmlRegisterSingletonType / qmlRegisterUncreatableType
    // with the URI "Kelvane", version 1.0.
    qmlRegisterSingletonType<EqualizerViewRules>("Kelvane", 1, 0, "EQRules", &EqualizerViewRules::create);
    qmlRegisterSingletonType<GlassTokenPalette>("Kelvane", 1, 0, "GlassTokens",
                                                [](QQmlEngine*, QJSEngine*) -> QObject* { return new GlassTokenPalette; });
}

} // namespace kelvane
