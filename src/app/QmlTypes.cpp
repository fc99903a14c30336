#include "app/QmlTypes.h"

#include "app/EQBandValue.h"
#include "app/EQProfileValue.h"
#include "app/GlassDialSnapshotValue.h"
#include "app/GlassDialViewState.h"
#include "app/SetupGuideSnapshotValue.h"
#include "app/EqualizerViewRules.h"
#include "app/SoundLevelSnapshotValue.h"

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
    // The views receive the one instance as their required property `viewState`; they never make one.
    qmlRegisterUncreatableType<GlassDialViewState>("Kelvane", 1, 0, "GlassDialViewState",
                                                   QStringLiteral("the status controller owns the view state"));
    // Read-only values the view state hands out.
    qRegisterMetaType<GlassDialSnapshotValue>();
    qRegisterMetaType<SetupGuideSnapshotValue>();
    qRegisterMetaType<EQProfileValue>();
    qRegisterMetaType<EQBandValue>();
    qRegisterMetaType<SoundLevelSnapshotValue>();
}

} // namespace kelvane
