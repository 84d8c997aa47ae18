/*
 * Reads the bracketed number blocks of tracking data lines. string_get_block finds the next [ ...
 * ] pair, cuts the text at the "]" so the number readers cannot run past it, reads one value per
 * format letter and then puts the "]" back. string_get_pose chains two such blocks. Integers come
 * from the OrvenaSDK_Parse readers unchanged, while reals are clamped to the float range before
 * they are narrowed.
 */
#include "BlockReader.h"

#include "OrvenaParse.h"

#include <cfloat>
#include <cstring>

namespace {

// The tracking-data parser's number readers: strtol/strtod results in the
// "C" notation whatever the locale, without their cost on plain decimals.
char *read_float(char *text, float *value)
{
    double d = 0.0;
    char *end = OrvenaSDK_Parse::string_get_d(text, &d);
    // Clamping before the cast keeps an out-of-range text such as 1e40 finite; it becomes FLT_MAX.
    if (d > FLT_MAX)
        d = FLT_MAX;
    else if (d < -FLT_MAX)
        d = -FLT_MAX;
    *value = static_cast<float>(d);
    return end;
}

} // namespace

char *string_get_i(char *text, int *value)
{
    return OrvenaSDK_Parse::string_get_i(text, value);
}

char *string_get_block(char *text, const char *format, int *integers, float *reals)
{
    if (!text || !format)
        return nullptr;
    char *open = std::strchr(text, '[');
    if (!open)
        return nullptr;
    char *close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;
    *close = '\0';
    char *pos = open + 1;
    int ni = 0;
    int nf = 0;
    bool ok = true;
    for (const char *t = format; *t && ok; ++t) {
        if (*t == 'i' && integers)
            ok = (pos = string_get_i(pos, &integers[ni++])) != nullptr;
        else if (*t == 'f' && reals)
            ok = (pos = read_float(pos, &reals[nf++])) != nullptr;
        else
            ok = false;
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}

char *string_get_pose(char *text, float *position, float *rotation)
{
    text = string_get_block(text, "fff", nullptr, position);
    return text ? string_get_block(text, "fffffffff", nullptr, rotation) : nullptr;
}
