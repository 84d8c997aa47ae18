/*
 * Turns one text "gl" line into per-hand records. parse_gl_line reads the hand count, then for
 * each hand a head block, the back-of-hand pose and one block pair per finger. A single cursor
 * moves through the line, so any failed read stops the whole parse. init_glove gives a record its
 * start values.
 */
#include "FingertrackingGl.h"

#include <cstring>

#include "BlockReader.h"

void init_glove(bex_glove_type *hand, int id)
{
    std::memset(hand, 0, sizeof *hand);
    hand->id = id;
    // Quality -1.0 marks a record that no line has held yet, the same mark parse_gl_line sets for
    // hands missing from a line.
    hand->quality = -1.0;
}

namespace {

// A finger block triple; the finger's own values go to `f` (or are dropped).
bool readFinger(char *&p, bex_glove_finger_type *f)
{
    float pos[3], rot[9], extra[6];
    if (!(p = string_get_pose(p, f ? f->pos : pos, rot)))
        return false;
    if (!(p = string_get_block(p, "ffffff", nullptr, extra)))
        return false;
    return true;
}

} // namespace

int parse_gl_line(char *line, bex_glove_type *hands, int count)
{
    // "gl" and one separator come before the hand count.
    if (!line || std::strlen(line) < 4)
        return -1;
    int lineHands = 0;
    char *p = string_get_i(line + 3, &lineHands);
    if (!p)
        return -1;
    // Every record is reset first, so a hand that is missing from this line reads -1.0 afterwards.
    for (int i = 0; i < count; ++i) {
        hands[i].quality = -1.0;
        hands[i].back_of_hand_tracked = false;
    }
    for (int h = 0; h < lineHands; ++h) {
        int head[3] = {0, 0, 0};   // id, left or right, finger count
        float quality = 0;
        int ints[3];
        if (!(p = string_get_block(p, "ifii", ints, &quality)))
            return -1;
        head[0] = ints[0];
        head[1] = ints[1];
        head[2] = ints[2];
        const int id = head[0];
        // A negative finger count reads no finger blocks, but finger_count below still stores the
        // raw value.
        const int fingers = head[2] < 0 ? 0 : head[2];
        // Ids outside 0..count-1 are still parsed, into locals, so the cursor stays in step; for
        // example id 7 with count 4 is read past.
        bex_glove_type *hand = id >= 0 && id < count ? &hands[id] : nullptr;
        float pos[3], rot[9];
        if (hand) {
            hand->quality = quality;
            hand->left_or_right = head[1];
            hand->finger_count = head[2];
        }
        if (!(p = string_get_pose(p, hand ? hand->pos : pos, hand ? hand->rot : rot)))
            return -1;
        for (int f = 0; f < fingers; ++f)
            if (!readFinger(p, hand && f < kMaxGloveFingers ? &hand->finger[f] : nullptr))
                return -1;
    }
    return 0;
}
