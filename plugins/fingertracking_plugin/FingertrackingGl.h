#ifndef FINGERTRACKINGGL_H
#define FINGERTRACKINGGL_H

// The "gl" tracking-data line of the finger tracking: per hand its quality,
// the back of the hand's pose and each finger's position. Plain C++: the
// reader runs in the link's dispatch thread and alone for fuzzing.

// One hand's latest data.
struct bex_glove_finger_type
{
    float pos[3];      // in the hand's coordinate system
    float rot[9];
    float extra[6];
};

struct bex_glove_type
{
    int id;                    // the hand's index from 0
    double quality;            // -1.0 when the latest line did not hold the hand
    int left_or_right;
    int finger_count;          // fingers of the hand in the latest line
    bool back_of_hand_tracked;
    float pos[3];              // back of the hand, room coordinates, mm
    float rot[9];              // rotation matrix in the order of the line
    bex_glove_finger_type finger[5];
};

// Hands shown at most; a record holds at most five fingers.
constexpr int kMaxGloveHands = 40;
constexpr int kMaxGloveFingers = 5;
// Lines of this size or longer are dropped.
constexpr int kGlLineBuffer = 20000;

// Start values of a record.
void init_glove(bex_glove_type *hand, int id);

// Reads one "gl" line (writable; brackets are patched during the call) into
// the records hands[0..count-1], by the hand ids of the line. Hands with ids
// outside the records and fingers beyond five are read past. 0 on success;
// -1 when the line has no hand count or a block cannot be read (records keep
// what was stored before the failing block).
int parse_gl_line(char *line, bex_glove_type *hands, int count);

#endif
