#ifndef BEX_BODY6DCAL_TYPE_H
#define BEX_BODY6DCAL_TYPE_H

// One rigid body's calibrated markers. A plain record, copied whole by value;
// the field order is read by layout by every deliverable that shares it.
#define BEX_BODY6DCAL_MAX_MARKER 30

struct bex_body6dcal_marker_type
{
    double loc[3];     // x, y, z in mm, body coordinates
    bool cyl_flag;     // cyl holds data
    double cyl[4];     // axis unit vector x, y, z; radius in mm
    bool em_flag;      // em holds data
    double em[4];      // emission unit vector x, y, z; half opening angle in degrees
};

struct bex_body6dcal_type
{
    int nmarker;       // valid entries in marker; entries from nmarker on are undefined
    bex_body6dcal_marker_type marker[BEX_BODY6DCAL_MAX_MARKER];
};

// Empties a record: count 0, every value zero, every flag clear.
void bex_body6dcal_clear(bex_body6dcal_type *body);

#endif
