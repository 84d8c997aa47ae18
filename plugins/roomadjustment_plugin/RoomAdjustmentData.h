// The Controller's extra transformation of the room coordinate system, as
// the room adjustment reads, edits and writes it.
#pragma once

struct RoomAdjustmentData
{
    double translation[3] = {0.0, 0.0, 0.0};                                  // mm
    double rotation[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};      // in the Controller's order
    double scaling = 1.0;

    void setNeutral() { *this = RoomAdjustmentData(); }
};
