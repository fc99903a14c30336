#pragma once

#include <QString>
#include <QUrl>

namespace kelvane {

// Keeps the QML module "Kelvane" 1.0 (its C++ types and views, built by
// qt_add_qml_module) linked into the program, and registers the value types
// the view state hands out. Called before the first QML engine loads a view
// (the program and the ui tests); `import Kelvane` registers the types.
void registerKelvaneQmlTypes();

// Where a view of the module lives: qrc:/Kelvane/<fileName>, beside the module's qmldir.
[[nodiscard]] QUrl kelvaneViewUrl(const QString& fileName);

}  // namespace kelvane
