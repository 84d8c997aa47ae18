/*
 * Turns the three text data lines ("6d", "6di", "3d") into body and marker records with the block
 * readers. Each reader checks the key and count, resizes the record vector, then fills the records
 * in order. At the first malformed block it stops with -1 and leaves the records read before it
 * filled. Nothing here locks; the display calls these readers under its data lock.
 */
#include "DataDisplayLines.h"

#include "BlockReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The count right after the key and its blank; null when there is none.
char *read_count(char *line, const char *keyWithBlank, int *count)
{
    // The blank is part of the key, so "6di 2 ..." fails the "6d " test on its third character; a
    // null line or a wrong key gives count 0 and null.
    const size_t n = std::strlen(keyWithBlank);
    if (!line || std::strncmp(line, keyWithBlank, n) != 0) {
        *count = 0;
        return nullptr;
    }
    return string_get_i(line + n, count);
}

// Ids must fit in 0 .. kMaxBodyCount - 1, so id 1000 or -1 rejects the whole line.
inline bool idOk(int id)
{
    return id >= 0 && id < kMaxBodyCount;
}

} // namespace

int parse6d_line(char *line, std::vector<orvena2_body_type> &bodies)
{
    int n = 0;
    char *p = read_count(line, "6d ", &n);
    // The count is bounded before the resize, so a line announcing a huge count cannot grow the
    // vector.
    if (!p || n < 0 || n > kMaxBodyCount)
        return -1;
    if (static_cast<size_t>(n) != bodies.size())
        bodies.resize(n);
    // Every entry starts as "no data", so the body where a line breaks off, and all bodies after
    // it, read as quality -1.
    for (int i = 0; i < n; ++i) {
        bodies[i].quality = -1.0f;
        bodies[i].id = i;
    }
    for (int i = 0; i < n; ++i) {
        orvena2_body_type &b = bodies[i];
        int id = 0;
        float quality = 0.0f;
        // Reads the "[id q]" block; a failed read or an id out of range ends the line with -1
        // before this body's quality is set.
        p = string_get_block(p, "if", &id, &quality);
        if (!p || !idOk(id))
            return -1;
        float six[6];
        float rotation[9];
        // Both pure float blocks go through the same reader with a null int target; the second is
        // read only if the first succeeded.
        p = string_get_block(p, "ffffff", nullptr, six);
        if (p)
            p = string_get_block(p, "fffffffff", nullptr, rotation);
        // A body cut short keeps "no data": its quality comes with its pose.
        if (!p)
            return -1;
        b.id = id;
        b.quality = quality;
        // A "6d" line carries no tracking state, so every body it fills gets the fixed state 2.
        b.state = 2;
        b.x = six[0];
        b.y = six[1];
        b.z = six[2];
        b.rx = six[3];
        b.ry = six[4];
        b.rz = six[5];
        std::memcpy(b.rotation, rotation, sizeof rotation);
    }
    return 0;
}

int parse6di_line(char *line, std::vector<orvena2_body_type> &bodies, const std::vector<int> &unconfirmed,
                  bool *restart)
{
    int n = 0;
    char *p = read_count(line, "6di ", &n);
    if (!p || n < 0 || n > kMaxBodyCount)
        return -1;
    if (static_cast<size_t>(n) != bodies.size())
        bodies.resize(n);
    // Unlike "6d", ids are not reset here; an entry that breaks off keeps the id from an earlier
    // line.
    for (int i = 0; i < n; ++i)
        bodies[i].quality = -1.0f;
    for (int i = 0; i < n; ++i) {
        orvena2_body_type &b = bodies[i];
        int ints[2] = {0, 0};
        float quality = 0.0f;
        p = string_get_block(p, "iif", ints, &quality);
        if (!p || !idOk(ints[0]))
            return -1;
        float xyz[3];
        float rotation[9];
        // The position and the nine-value rotation come from one pose reader; rx, ry and rz are
        // never written by this reader.
        p = string_get_pose(p, xyz, rotation);
        if (!p)
            return -1;
        b.id = ints[0];
        b.state = ints[1];
        b.quality = quality;
        b.x = xyz[0];
        b.y = xyz[1];
        b.z = xyz[2];
        std::memcpy(b.rotation, rotation, sizeof rotation);
        // With a null `restart` the check is skipped. Otherwise a body with state bit 0 whose id
        // is in `unconfirmed` sets the flag. For example, state 3 for id 4, with 4 in the list,
        // sets it.
        if ((b.state & 1) && restart
            && std::find(unconfirmed.begin(), unconfirmed.end(), b.id) != unconfirmed.end())
            *restart = true;
    }
    return 0;
}

int parse3d_line(char *line, std::vector<orvena2_marker_type> &markers)
{
    int n = 0;
    char *p = read_count(line, "3d ", &n);
    // Unlike the body readers, a line with no key or no count clears the marker list.
    if (!p) {
        markers.clear();
        return -1;
    }
    // The count is clamped, so 500 becomes 300 and -5 becomes 0; a longer line has only its first
    // 300 markers read.
    n = std::max(0, std::min(n, kMaxMarkerCount));
    // Only entries added by the resize get the zeroed value; existing ones keep their data until
    // overwritten below.
    markers.resize(n, orvena2_marker_type{0, 0.0f, 0.0f, 0.0f, 0.0f});
    for (int k = 0; k < n; ++k) {
        orvena2_marker_type &m = markers[k];
        p = string_get_block(p, "if", &m.id, &m.quality);
        if (!p)
            return -1;
        float xyz[3];
        p = string_get_block(p, "fff", nullptr, xyz);
        if (!p)
            return -1;
        m.x = xyz[0];
        m.y = xyz[1];
        m.z = xyz[2];
    }
    return 0;
}
