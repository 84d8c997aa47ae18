/*
 * Fills camera records: init_cam_record resets one to defaults, parse2dmon_line reads a "2dmon"
 * text line into one, and usable_aspect_ratio replaces an implausible aspect ratio with 4:3.
 */
#include "Monitor2dData.h"

#include "BlockReader.h"

#include <cmath>
#include <cstring>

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

// The line is "2dmon", a frame number that is read but not stored, then a header of camera index,
// aspect ratio, intensity and reflex count. After that come count blocks of five integers: id, x,
// y, size, grade. It returns 0 on success and -1 otherwise.
int parse2dmon_line(char *line, orvena2_cam_type *out)
{
    if (!line || !out || std::strncmp(line, "2dmon ", 6) != 0)
        return -1;
    char *pos = line + 6;
    int frame = 0;
    pos = string_get_i(pos, &frame);
    if (!pos)
        return -1;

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

    // A failure in this loop returns -1 after the header and the earlier reflexes have already
    // been written to out.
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
    // NaN, infinity, values below 0.1 or above 10 give 4/3; e.g. 0 gives about 1.333.
    if (!std::isfinite(aspect) || aspect < 0.1f || aspect > 10.0f)
        return 4.0f / 3.0f;
    return aspect;
}
