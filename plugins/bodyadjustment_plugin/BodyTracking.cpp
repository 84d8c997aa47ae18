/*
 * Decodes body-list entry text and reads tracking-data lines into the last pose of the edited
 * standard body or Navrod. set_ascii_data chooses a parser from the key and the kind last set by
 * setBody, copies the line into the member buffer and hands the text after the key to parse_6d,
 * parse_6df or parse_6df2. Each parser only tries the lock, so a line arriving while standardBody,
 * navrod or resetQuality hold it is skipped with 0. Tracked-state reports go through tracked,
 * which forwards to set_chosen_body_tracked when one is set.
 */
#include "BodyTracking.h"

#include "BlockReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Fields past the fourth are counted but dropped, so "a|1|calibrated|t|x" still decodes with
// target "t".
bool decodeBodyEntry(const std::string &data, BodyEntry &entry)
{
    // Split at every "|", empty fields kept.
    std::string fields[4];
    int count = 0;
    size_t from = 0;
    for (;;) {
        const size_t bar = data.find('|', from);
        // Writes stop at four so the fixed array is never overrun, while count keeps growing for
        // the later check.
        if (count < 4)
            fields[count] = data.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        ++count;
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    // For example, "standard|3" yields two fields and is refused here.
    if (count < 4) {
        entry.type.clear();
        entry.number = 0;
        entry.calibrated = false;
        return false;
    }
    entry.type = fields[0];
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(fields[1].c_str(), &end, 10);
    // strtol must consume the whole field: "12x" stops at 'x' and "" parses nothing, so both give
    // number 0. The entry is still accepted in these cases.
    const bool number = !fields[1].empty() && end && *end == '\0' && errno == 0 && n >= INT_MIN && n <= INT_MAX;
    entry.number = number ? int(n) : 0;
    // Only the exact text matches; "Calibrated" or " calibrated" gives false.
    entry.calibrated = fields[2] == "calibrated";
    entry.target = fields[3];
    return true;
}

namespace {

// The rotation block, column by column, into the upper-left 3 x 3 part.
void setRotation(bsMatrix &rot, const float *r)
{
    // r holds the nine values column by column: r[0..2] is column 0, and r[3] lands in row 0,
    // column 1.
    rot.setIdentity();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            rot.data(row, c) = r[3 * c + row];
}

// Behind the key and the blank that must follow it; null when the blank is missing.
char *afterKey(char *line, size_t keyLength)
{
    // With key "6df", the line "6df2 ..." has '2' at index 3 and is refused, so one key never
    // reads another key's line.
    return line[keyLength] == ' ' ? line + keyLength + 1 : nullptr;
}

} // namespace

int BodyTracking::set_ascii_data(const char *key, const char *line)
{
    if (!key || !line)
        return 0;
    // Read once so that all three tests below see the same kind even if setBody runs meanwhile.
    const int kind = kind_;
    int which = 0;
    // A key is honoured only for its kind: "6d" only while a Standard body is edited, and the
    // "6df" keys only for a Navrod. Anything else returns 0 untouched.
    if (std::strcmp(key, "6d") == 0 && kind == Standard)
        which = 1;
    else if (std::strcmp(key, "6df") == 0 && kind == Navrod)
        which = 2;
    else if (std::strcmp(key, "6df2") == 0 && kind == Navrod)
        which = 3;
    if (which == 0)
        return 0;
    // Bounded by the buffer, so a length of 9999 still leaves room for the terminating zero, while
    // 10000 or more is refused.
    const size_t length = strnlen(line, kLineBufferSize);
    if (length >= size_t(kLineBufferSize))
        return -1;   // dropped: a cut line would read as other values
    // The parsers take a writable char*, and copying the terminator too gives them one without
    // touching the caller's const line.
    std::memcpy(line_buffer, line, length + 1);
    const size_t keyLength = std::strlen(key);
    if (std::strncmp(line_buffer, key, keyLength) != 0)
        return -1;
    char *s = afterKey(line_buffer, keyLength);
    if (!s)
        return -1;
    return which == 1 ? parse_6d(s) : which == 2 ? parse_6df(s) : parse_6df2(s);
}

int BodyTracking::parse_6d(char *s)
{
    // The GUI thread may hold the lock while it copies. The line is then skipped with 0 instead of
    // waiting.
    std::unique_lock<std::mutex> lock(track_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    int n = 0;
    s = string_get_i(s, &n);
    if (!s)
        return -1;
    // Zero bodies in the line means the edited one is not tracked. The lock is released first, so
    // the callback runs without it.
    if (n < 1) {
        lock.unlock();
        tracked(false);
        return 0;
    }
    const int index = bodyIndex_;
    const bool head = withHead_;
    bool found = false;
    // All n entries are read even after a match, since a read failure returns -1. Records written
    // for earlier matches stay.
    for (int e = 0; e < n; ++e) {
        int ids[1];
        float q[1], p[3], r[9];
        if (!(s = string_get_block(s, "if", ids, q)) || !(s = string_get_pose(s, p, r)))
            return -1;
        // With a head, line ids are one higher than body indices: ids[0] = 3 matches bodyIndex 2.
        const int id = head ? ids[0] - 1 : ids[0];
        if (id != index)
            continue;
        found = true;
        // A quality of -1 resets only the rotation, and id, quality and position keep their
        // previous values. Because found is set, this line reports nothing.
        if (q[0] != -1.0f) {
            tracked(true);
            standard_body.id = id;
            standard_body.quality = q[0];
            standard_body.pos.setValues(p);
            setRotation(standard_body.rot, r);
        } else {
            standard_body.rot.setIdentity();
        }
    }
    lock.unlock();
    if (!found)
        tracked(false);
    return 0;
}

int BodyTracking::parse_6df(char *s)
{
    std::unique_lock<std::mutex> lock(track_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    int n = 0;
    s = string_get_i(s, &n);
    if (!s)
        return -1;
    // Unlike parse_6d, an empty list sends no tracked report.
    if (n < 1)
        return 0;
    const int index = bodyIndex_;
    for (int e = 0; e < n; ++e) {
        int ii[2];
        float q[1], p[3], r[9];
        if (!(s = string_get_block(s, "ifi", ii, q)) || !(s = string_get_pose(s, p, r)))
            return -1;
        // Matched by the device id in the line, which must equal bodyIndex_. The "ifi" block gives
        // id, quality and button word.
        if (ii[0] == index)
            takeNavrod(ii[0], q[0], ii[1], p, r);
    }
    return 0;
}

int BodyTracking::parse_6df2(char *s)
{
    std::unique_lock<std::mutex> lock(track_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    // defined is read only to step past it.
    int defined = 0, n = 0;
    s = string_get_i(s, &defined);
    // A failed first read leaves s null and skips the second.
    s = s ? string_get_i(s, &n) : nullptr;
    if (!s)
        return -1;
    if (n <= 0)
        return 0;
    const int index = bodyIndex_;
    // Each entry is an "ifii" block, a pose and an empty block. The fourth integer, ii[2], is not
    // used.
    for (int e = 0; e < n; ++e) {
        int ii[3];
        float q[1], p[3], r[9];
        if (!(s = string_get_block(s, "ifii", ii, q)) || !(s = string_get_pose(s, p, r))
            || !(s = string_get_block(s, "", nullptr, nullptr)))
            return -1;
        // The device is the one at the edited body's place in the line.
        if (e == index)
            takeNavrod(ii[0], q[0], ii[1], p, r);
    }
    return 0;
}

// At quality -1 the record is left as it was, so the last seen pose survives.
void BodyTracking::takeNavrod(int id, float quality, int buttonWord, const float *p, const float *r)
{
    if (quality == -1.0f) {
        tracked(false);
        return;
    }
    tracked(true);
    navrod_.id = id;
    navrod_.quality = quality;
    navrod_.button_word = buttonWord;
    navrod_.pos.setValues(p);
    setRotation(navrod_.rot, r);
}

// Unlike the parsers, this blocks and waits for a parse in progress.
void BodyTracking::resetQuality()
{
    std::lock_guard<std::mutex> lock(track_mutex);
    standard_body.quality = -1.0f;
    navrod_.quality = -1.0f;
}

// The copy is made under the lock, so the GUI thread never sees a record that is half written.
standard_body_type BodyTracking::standardBody()
{
    std::lock_guard<std::mutex> lock(track_mutex);
    return standard_body;
}

navrod_type BodyTracking::navrod()
{
    std::lock_guard<std::mutex> lock(track_mutex);
    return navrod_;
}
