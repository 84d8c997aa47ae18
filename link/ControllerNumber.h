#ifndef CONTROLLERNUMBER_H
#define CONTROLLERNUMBER_H

// A number from the Controller (a reply or a tracking-data line) as an
// integer. The link's number parser accepts "nan", "inf" and "1e300", and
// converting such a value to an integer directly is undefined: every such
// conversion goes through this header. Header only, so that any deliverable
// can use it without linking the link.

#include <cmath>
#include <type_traits>

// `value` limited to [lowest, highest] and then truncated toward zero, as a
// cast does: 2.9 gives 2, -2.9 gives -2. -inf and anything below `lowest`
// give `lowest`; +inf and anything above `highest` give `highest`; NaN gives
// `ifNaN` (not limited: it may lie outside the range, e.g. -1 for "unknown").
// For another rounding pass std::floor(x), std::ceil(x) or std::round(x): they
// keep NaN and the infinities as they are, so the rules above still hold.
// The type is that of the bounds (int for int literals); lowest <= highest.
template <typename Int>
inline Int controllerInt(double value, Int lowest, Int highest, Int ifNaN)
{
    static_assert(std::is_integral<Int>::value, "an integer type");
    if (std::isnan(value))
        return ifNaN;
    if (value <= static_cast<double>(lowest))
        return lowest;
    if (value >= static_cast<double>(highest))
        return highest;
    return static_cast<Int>(std::trunc(value));
}

#endif
