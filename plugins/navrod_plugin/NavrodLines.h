#ifndef NAVRODLINES_H
#define NAVRODLINES_H

// Records of the Navrod display and the readers of its data lines ("6df2",
// "6df" and the multi-user head's "6d"). Plain C++: the readers are also
// built alone for fuzzing. The display calls them under its data lock.

#include <vector>

// Bytes of the copy of one line, terminator included; longer lines are dropped.
constexpr int kNavrodLineBufferSize = 10000;
// Device counts of a line outside 0 .. kMaxNavrodCount reject the line
// before any record is resized.
constexpr int kMaxNavrodCount = 1000;

struct orvena_navrod_type
{
    int id;
    float quality;          // -1.0: no data
    int numButtons;
    int buttons[16];        // 1 pressed, 0 released
    int numControllers;
    float controllers[8];   // joystick x and y first
    float x, y, z;          // mm
    float rotation[9];      // in the order of the line
};

// Every record to "no data": quality -1, id = its index, nothing pressed.
void resetNavrodRecords(std::vector<orvena_navrod_type> &records, int count);

// "6df2 <defined> <n> [id q nb nc][x y z][r0..r8][word c1 .. cn] ...":
// 0, or -1 for a malformed line. A device with more than 16 buttons or 8
// controllers, an id outside the records, more devices in the line than
// defined, or counts outside 0 .. kMaxNavrodCount reject the line. A missing
// button/controller block ends the reading with 0. `maxButtons` gets the
// largest button count of the devices read.
int parse6df2_line(char *line, std::vector<orvena_navrod_type> &records, int *maxButtons);

// "6df <n> [id q byte][x y z][r0..r8] ...": 0 or -1 (ids bounded as above).
int parseOld6df_line(char *line, std::vector<orvena_navrod_type> &records);

// The head of the multi-user devices from a "6d" line's first body: tracked
// only for id 0 with quality exactly 1.0. 0, or -1 for a malformed line
// (the flag then false).
int parseMuh_line(char *line, bool *headTracked);

#endif
