#ifndef DATADISPLAYLINES_H
#define DATADISPLAYLINES_H

// Records of the tracking data display and the readers of its three data
// lines. Plain C++ on purpose: the readers are also built alone, for fuzzing
// and benchmarks. The display calls them under its data lock.

#include <vector>

// Bytes of the copy of one line, with its terminating NUL (the largest
// datagram the link receives); longer lines are dropped.
constexpr int kLineBufferSize = 131072;
// Bounds of a body line: counts above this reject the line before any
// record is resized; ids must lie in 0 .. kMaxBodyCount - 1.
constexpr int kMaxBodyCount = 1000;
// The marker table shows at most this many markers.
constexpr int kMaxMarkerCount = 300;

// One body of the last "6d" or "6di" line.
struct orvena2_body_type
{
    int id;
    float quality;          // -1.0: no data for this entry
    int state;              // 2 for "6d"; the "6di" tracking state (bit 0: inertial data)
    float x, y, z;          // mm
    float rx, ry, rz;       // degrees
    float rotation[9];      // in the order of the line
};

// One marker of the last "3d" line.
struct orvena2_marker_type
{
    int id;
    float quality;
    float x, y, z;
};

// Each reader takes the whole line, key word included, and returns 0, or -1
// when the line is malformed. Bodies and markers read in full before a
// malformed block stay stored; a body cut short keeps quality -1.

// "6d <n> [id q][x y z rx ry rz][r0 .. r8] ...": records resized to n, every
// record first set to quality -1 and id = its place; state 2.
int parse6d_line(char *line, std::vector<orvena2_body_type> &bodies);

// "6di <n> [id state q][x y z][r0 .. r8] ...": records resized to n, every
// record first set to quality -1 (ids kept); angles untouched. `restart` is
// set when a body whose id is in `unconfirmed` brings state bit 0.
int parse6di_line(char *line, std::vector<orvena2_body_type> &bodies, const std::vector<int> &unconfirmed,
                  bool *restart);

// "3d <n> [id q][x y z] ...": n limited to 0 .. kMaxMarkerCount; a line
// without a count empties the list.
int parse3d_line(char *line, std::vector<orvena2_marker_type> &markers);

#endif
