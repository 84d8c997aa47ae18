#ifndef GAUGELEVEL_H
#define GAUGELEVEL_H

#include "ControllerNumber.h"

// A real level as a whole number for the gauges: truncated toward zero,
// NaN as -1 (the "unknown" look), limited to +-1000000.
inline int gaugeLevel(double value)
{
    return controllerInt(value, -1000000, 1000000, -1);
}

#endif
