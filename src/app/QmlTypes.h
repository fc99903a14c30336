#pragma once

namespace kelvane {

// Registers every C++ type the views use under the QML module "Kelvane" 1.0.
// Called once before the first QML engine loads a view (the program and the ui tests).
void registerKelvaneQmlTypes();

} // namespace kelvane
