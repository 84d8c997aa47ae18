#ifndef MONITOR2DDATA_H
#define MONITOR2DDATA_H

// Records of the camera monitor and the reader of the "2dmon" line. Plain
// C++ on purpose: the parser is also built alone, for fuzzing.

// A record holds at most this many reflexes; lines announcing more are dropped.
constexpr int kMaxReflexes = 1024;
// Bytes of the copy of one line, with its terminating NUL; longer lines are dropped.
constexpr int kLineBufferSize = 20480;

struct orvena2_reflex_type
{
    int id;
    float x;      // 0 to 999 across the image
    float y;      // 0 to 999 down the image
    float size;
    float grade;
};

// What one camera sees in one frame. Always copied whole.
struct orvena2_cam_type
{
    int cam_index;          // -1: no line received yet
    float aspect_ratio;     // width / height of the image
    int intensity_level;
    int num_reflexes;       // valid entries of reflexes, 0 to kMaxReflexes
    orvena2_reflex_type reflexes[kMaxReflexes];
};

// A fresh record: no line yet, aspect 4/3, entry k = {k, 0, 0, 0, -1}.
void init_cam_record(orvena2_cam_type *record, int cam_index = -1);

// Parses one "2dmon" line into `out`. 0 on success, -1 when the line is
// malformed or announces a reflex count outside 0..kMaxReflexes. The line is
// modified only during the call. On -1 `out` may hold part of the line, but
// its num_reflexes always stays within 0..kMaxReflexes.
int parse2dmon_line(char *line, orvena2_cam_type *out);

// The aspect ratio to lay out and draw with: 4/3 unless the record's value is
// a plausible image shape.
float usable_aspect_ratio(float aspect);

#endif
