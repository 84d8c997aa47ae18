#ifndef GAUGELEVEL_H
#define GAUGELEVEL_H

#include <cmath>

// A real level as a whole number for the gauges: truncated toward zero,
// NaN as -1 (the "unknown" look), huge values clamped before the conversion.
inline int gaugeLevel(double value)
{
    if (std::isnan(value))
        return -1;
    if (value < -1e6)
        return -1000000;
    if (value > 1e6)
        return 1000000;
    return static_cast<int>(std::trunc(value));
}

#endif
