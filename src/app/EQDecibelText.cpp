#include "app/EQDecibelText.h"

#include "messages/MessageTable.h"

#include <cmath>
#include <cstdio>

namespace kelvane {

namespace {

std::string formattedNumber(double x) {
    const double v = eqSnapToHalfDecibel(x);
    char buffer[64];
    // "%.0f" rather than an integer cast: a whole value of any size prints without overflow.
    const char* format = std::trunc(v) == v ? (v > 0 ? "+%.0f" : "%.0f") : (v > 0 ? "+%.1f" : "%.1f");
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace

double eqSnapToHalfDecibel(double x) { return std::round(x * 2.0) / 2.0 + 0.0; }

std::string eqDetailDBString(double x) { return formatMessage(MessageID::eqDecibels, {formattedNumber(x)}); }

std::string eqBandDBString(double x, bool includeUnit) {
    return includeUnit ? formatMessage(MessageID::eqDecibelsSpoken, {formattedNumber(x)}) : formattedNumber(x);
}

}  // namespace kelvane
