/*
 * Makes the C++ types known to QML under the URI "Kelvane" 1.0 and registers the value types with
 * Qt's meta-type system. Types that views create themselves are registered as creatable, shared
 * rules and tokens as singletons, and the view state as uncreatable, so QML can name it but gets
 * the given message if it tries to make one. The QML names are what the views write, so renaming
 * one here breaks the views that use it.
 */
#include "app/QmlTypes.h"

#include "app/EQBandValue.h"
#include "app/EQProfileValue.h"
#include "app/GlassDialSnapshotValue.h"
#include "app/GlassDialViewState.h"
#include "app/SetupGuideSnapshotValue.h"
#include "app/SetupGuideViewModel.h"
#include "app/EQBoostHintDismissal.h"
#include "app/EQMeterBar.h"
#include "app/EqualizerViewRules.h"
#include "app/SoundLevelSnapshotValue.h"

#include <QtQml>

#include "app/GlassArcDialCanvas.h"
#include "app/GlassCardBackdrop.h"
#include "app/GlassSymbolIcon.h"
#include "app/GlassTokenPalette.h"
#include "app/GlassViewRules.h"

namespace kelvane {

void registerKelvaneQmlTypes() {
    // Registration is global to the process, so a second call has nothing to add and returns at
    // once.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // One line per type: qmlRegisterType / qmlRegisterSingletonType / qmlRegisterUncreatableType
    // with the URI "Kelvane", version 1.0.
    qmlRegisterSingletonType<EqualizerViewRules>("Kelvane", 1, 0, "EQRules", &EqualizerViewRules::create);
    // The string is the name QML uses; here, as in most rows, it equals the class name, but
    // SetupGuideViewModel appears as SetupGuideModel and the singletons have shorter names too.
    qmlRegisterType<EQBoostHintDismissal>("Kelvane", 1, 0, "EQBoostHintDismissal");
    qmlRegisterType<EQMeterBar>("Kelvane", 1, 0, "EQMeterBar");
    // The factory runs when an engine first needs the singleton, and that engine then owns the
    // object, so the bare new is not a leak. Each engine gets its own instance.
    qmlRegisterSingletonType<GlassTokenPalette>("Kelvane", 1, 0, "GlassTokens",
                                                [](QQmlEngine*, QJSEngine*) -> QObject* { return new GlassTokenPalette; });
    qmlRegisterSingletonType<GlassViewRules>("Kelvane", 1, 0, "GlassRules", &GlassViewRules::create);
    qmlRegisterType<GlassArcDialCanvas>("Kelvane", 1, 0, "GlassArcDialCanvas");
    qmlRegisterType<GlassCardBackdrop>("Kelvane", 1, 0, "GlassCardBackdrop");
    qmlRegisterType<GlassArrowShape>("Kelvane", 1, 0, "GlassArrowShape");
    qmlRegisterType<GlassTrayCard>("Kelvane", 1, 0, "GlassTrayCard");
    qmlRegisterType<GlassSymbolIcon>("Kelvane", 1, 0, "GlassSymbolIcon");
    qmlRegisterType<SetupGuideViewModel>("Kelvane", 1, 0, "SetupGuideModel");
    // The views receive the one instance as their required property `viewState`; they never make one.
    qmlRegisterUncreatableType<GlassDialViewState>("Kelvane", 1, 0, "GlassDialViewState",
                                                   QStringLiteral("the status controller owns the view state"));
    // Read-only values the view state hands out.
    qRegisterMetaType<GlassDialSnapshotValue>();
    // Registration lets these values be stored in a QVariant and found by type name at run time.
    qRegisterMetaType<SetupGuideSnapshotValue>();
    qRegisterMetaType<EQProfileValue>();
    qRegisterMetaType<EQBandValue>();
    qRegisterMetaType<SoundLevelSnapshotValue>();
}

} // namespace kelvane
