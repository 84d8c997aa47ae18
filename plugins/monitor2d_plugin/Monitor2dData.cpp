#include "Monitor2dData.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Integers as strtol reads them with base 0 (0x hex, leading 0 octal),
// limited to the int range.
int read_int(const char *text, char **end)
{
    errno = 0;
    const long v = std::strtol(text, end, 0);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

float read_float(const char *text, char **end)
{
    const double v = std::strtod(text, end);
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

// Reads the first bracketed block of `text`: one number per letter of `types`
// ('i' into ints, 'f' into floats, each with its own slot counter). Returns
// the position behind the block, or null. The closing bracket is replaced by
// a NUL during the call so that no number is read past the block.
char *string_get_block(char *text, const char *types, int *ints, float *floats)
{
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
    for (const char *t = types; *t && ok; ++t) {
        char *end = pos;
        if (*t == 'i') {
            ints[ni++] = read_int(pos, &end);
        } else if (*t == 'f') {
            floats[nf++] = read_float(pos, &end);
        } else {
            ok = false;
            break;
        }
        if (end == pos)
            ok = false;
        pos = end;
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}

} // namespace

void init_cam_record(orvena2_cam_type *record, int cam_index)
{
    record->cam_index = cam_index;
    record->aspect_ratio = 4.0f / 3.0f;
    record->intensity_level = 0;
    record->num_reflexes = 0;
    for (int k = 0; k < kMaxReflexes; ++k) {
        record->reflexes[k].id = k;
        record->reflexes[k].x = 0.0f;
        record->reflexes[k].y = 0.0f;
        record->reflexes[k].size = 0.0f;
        record->reflexes[k].grade = -1.0f;
    }
}

int parse2dmon_line(char *line, orvena2_cam_type *out)
{
    if (!line || !out || std::strncmp(line, "2dmon ", 6) != 0)
        return -1;
    char *pos = line + 6;
    char *end = pos;
    read_int(pos, &end);
    if (end == pos)
        return -1;
    pos = end;

    int head_i[3];
    float head_f[1];
    pos = string_get_block(pos, "ifii", head_i, head_f);
    if (!pos)
        return -1;
    // A count outside the record's capacity would make every consumer read
    // outside it: such a line is dropped before anything is stored.
    if (head_i[2] < 0 || head_i[2] > kMaxReflexes)
        return -1;
    out->cam_index = head_i[0];
    out->aspect_ratio = head_f[0];
    out->intensity_level = head_i[1];
    out->num_reflexes = head_i[2];

    for (int k = 0; k < out->num_reflexes; ++k) {
        int v[5];
        pos = string_get_block(pos, "iiiii", v, nullptr);
        if (!pos)
            return -1;
        orvena2_reflex_type &r = out->reflexes[k];
        r.id = v[0];
        r.x = static_cast<float>(v[1]);
        r.y = static_cast<float>(v[2]);
        r.size = static_cast<float>(v[3]);
        r.grade = static_cast<float>(v[4]);
    }
    return 0;
}

float usable_aspect_ratio(float aspect)
{
    if (!std::isfinite(aspect) || aspect < 0.1f || aspect > 10.0f)
        return 4.0f / 3.0f;
    return aspect;
}
