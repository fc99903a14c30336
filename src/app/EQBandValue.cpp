/*
 * Converts the band's UTF-8 texts to QString on each read.
 */
#include "app/EQBandValue.h"

namespace kelvane {

QString EQBandValue::label() const { return QString::fromStdString(band_.label); }

QString EQBandValue::hzLabel() const { return QString::fromStdString(band_.hzLabel()); }

}  // namespace kelvane
