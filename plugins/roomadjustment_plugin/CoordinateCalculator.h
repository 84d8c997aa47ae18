// The 24 axis-aligned orientations of a right-handed room coordinate system
// as the coarse tab shows them: which room axis points left, right, up, down,
// toward and away from the viewer of a fixed picture, the rotation angles
// that give each orientation, and quarter turns. Pure computation.
#pragma once

#include <QString>

// Axis numbers: 0 "x", 1 "-x", 2 "y", 3 "-y", 4 "z", 5 "-z".
struct CoordinateAxix
{
    int left = 1;
    int right = 0;
    int up = 2;
    int down = 3;
    int out = 4;
    int in = 5;
};

class CoordinateCalculator
{
public:
    static constexpr int kRows = 24;

    explicit CoordinateCalculator(int type);

    // 0 normal, 1 powerwall, 2 powerwall standing, 3 mid camera, 5 none;
    // 4 and negative values are stored as 5 and change nothing else.
    void set_cali_type(int type);
    int get_cali_type() const { return caliType; }
    CoordinateAxix get_standard_axis() const { return standard; }

    void get_angle_from_coord_desc(CoordinateAxix desc, int &ax, int &ay, int &az) const;
    bool adjust_coordinate_desc(int &right, int &up, int &out, bool right_changed) const;

    static CoordinateAxix rotate_90_around_left(CoordinateAxix d);
    static CoordinateAxix rotate_90_around_right(CoordinateAxix d);
    static CoordinateAxix rotate_90_around_up(CoordinateAxix d);
    static CoordinateAxix rotate_90_around_down(CoordinateAxix d);
    static CoordinateAxix rotate_90_around_out(CoordinateAxix d);
    static CoordinateAxix rotate_90_around_in(CoordinateAxix d);
    CoordinateAxix around_axis_rotate(CoordinateAxix desc, int angle, int axis) const;
    CoordinateAxix x_y_z_rotate(CoordinateAxix desc, int ax, int ay, int az) const;

    static QString convert_int_to_desc(int axis);
    static int convert_desc_to_int(const QString &text);
    static QString get_left_desc(CoordinateAxix d) { return convert_int_to_desc(d.left); }
    static QString get_right_desc(CoordinateAxix d) { return convert_int_to_desc(d.right); }
    static QString get_up_desc(CoordinateAxix d) { return convert_int_to_desc(d.up); }
    static QString get_down_desc(CoordinateAxix d) { return convert_int_to_desc(d.down); }
    static QString get_out_desc(CoordinateAxix d) { return convert_int_to_desc(d.out); }
    static QString get_in_desc(CoordinateAxix d) { return convert_int_to_desc(d.in); }

    // Row i: right, up, out; its angles about x, y, z.
    const int *possibility(int row) const { return possibilities[row]; }
    const int *angles(int row) const { return angleTable[row]; }

private:
    void init_possibility_table();
    void init_angle_for_possibility_table(int type);

    int caliType = 5;
    CoordinateAxix standard;
    int possibilities[kRows][3];
    int angleTable[kRows][3];
};
