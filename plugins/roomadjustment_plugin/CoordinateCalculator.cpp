/*
 * Maps which room axis points right, up and out in the room picture to whole-degree x, y and z
 * angles, and turns such descriptions by quarter turns. Axes are coded 0 to 5 as x, -x, y, -y, z,
 * -z, so an axis and its opposite differ only in the lowest bit. A fixed table lists the 24
 * right/up/out combinations, and an angle table chosen by calibration type gives each row's
 * angles. The rotate_90 helpers permute a description's slots, and x_y_z_rotate chains them.
 */
#include "CoordinateCalculator.h"

#include <cstring>

namespace {

enum { X = 0, NX = 1, Y = 2, NY = 3, Z = 4, NZ = 5 };

// Each right axis appears with its four perpendicular up axes, so every perpendicular pair occurs
// once and fixes out as right × up, e.g. right x, up z gives out -y.
const int kPossibilities[CoordinateCalculator::kRows][3] = {
    {X, Y, Z},    {X, NY, NZ},  {X, Z, NY},   {X, NZ, Y},   {NX, Y, NZ},  {NX, NY, Z},  {NX, Z, Y},   {NX, NZ, NY},
    {Y, X, NZ},   {Y, NX, Z},   {Y, Z, X},    {Y, NZ, NX},  {NY, X, Z},   {NY, NX, NZ}, {NY, Z, NX},  {NY, NZ, X},
    {Z, X, Y},    {Z, NX, NY},  {Z, Y, NX},   {Z, NY, X},   {NZ, X, NY},  {NZ, NX, Y},  {NZ, Y, X},   {NZ, NY, NX},
};

// Angles about x, y, z for the normal type (z up in the picture).
const int kAnglesNormal[CoordinateCalculator::kRows][3] = {
    {90, 0, 0},     {-90, 0, 0},   {0, 0, 0},     {180, 0, 0},  {90, 180, 0},  {90, 0, 180},  {0, 0, 180},   {0, 180, 0},
    {-90, 0, -90},  {90, 0, -90},  {0, 0, -90},   {180, 0, -90}, {90, 0, 90},  {-90, 0, 90},  {0, 0, 90},    {180, 0, 90},
    {180, 90, 0},   {0, 90, 0},    {90, 90, 0},   {-90, 90, 0}, {0, -90, 0},   {180, -90, 0}, {90, -90, 0},  {-90, -90, 0},
};

// Angles for the other types (y up in the picture).
const int kAnglesOther[CoordinateCalculator::kRows][3] = {
    {0, 0, 0},      {180, 0, 0},   {-90, 0, 0},   {90, 0, 0},   {0, 180, 0},   {0, 0, 180},   {-90, 0, 180}, {90, 0, 180},
    {180, 0, -90},  {0, 0, -90},   {-90, 0, -90}, {90, 0, -90}, {0, 0, 90},    {180, 0, 90},  {-90, 0, 90},  {90, 0, 90},
    {90, 90, 0},    {-90, 90, 0},  {0, 90, 0},    {0, 90, 180}, {-90, -90, 0}, {90, -90, 0},  {0, -90, 0},   {180, -90, 0},
};

const char *const kTexts[6] = {"x", "-x", "y", "-y", "z", "-z"};

} // namespace

CoordinateCalculator::CoordinateCalculator(int type)
{
    init_possibility_table();
    // Loaded first so angleTable is filled even when set_cali_type returns early.
    std::memcpy(angleTable, kAnglesOther, sizeof(angleTable));
    set_cali_type(type);
}

void CoordinateCalculator::init_possibility_table()
{
    std::memcpy(possibilities, kPossibilities, sizeof(possibilities));
}

void CoordinateCalculator::init_angle_for_possibility_table(int type)
{
    std::memcpy(angleTable, type == 0 ? kAnglesNormal : kAnglesOther, sizeof(angleTable));
}

void CoordinateCalculator::set_cali_type(int type)
{
    // Type 4 and negative types become type 5 without touching the angle table or standard.
    if (type == 4 || type < 0) {
        caliType = 5;
        return;
    }
    caliType = type;
    init_angle_for_possibility_table(type);
    // standard is right x, up z, out -y for type 0 and right x, up y, out z otherwise; each is a
    // row whose angles in its table are all zero.
    if (type == 0)
        standard = CoordinateAxix{NX, X, Z, NZ, NY, Y};
    else if (type <= 5)
        standard = CoordinateAxix{NX, X, Y, NY, Z, NZ};
}

void CoordinateCalculator::get_angle_from_coord_desc(CoordinateAxix desc, int &ax, int &ay, int &az) const
{
    ax = ay = az = 0;
    // A description with no row, e.g. right and up both x, yields 0, 0, 0.
    for (int i = 0; i < kRows; ++i) {
        if (possibilities[i][0] == desc.right && possibilities[i][1] == desc.up && possibilities[i][2] == desc.out) {
            ax = angleTable[i][0];
            ay = angleTable[i][1];
            az = angleTable[i][2];
            return;
        }
    }
}

bool CoordinateCalculator::adjust_coordinate_desc(int &right, int &up, int &out, bool right_changed) const
{
    for (int i = 0; i < kRows; ++i) {
        if (possibilities[i][0] == right && possibilities[i][1] == up) {
            out = possibilities[i][2];
            return true;
        }
    }
    // Otherwise the changed value is kept and the other is taken from the first row holding it:
    // right changed to x while up is x gives up y, out z, and returns false. Values outside 0..5
    // match nothing.
    for (int i = 0; i < kRows; ++i) {
        if (right_changed && possibilities[i][0] == right) {
            up = possibilities[i][1];
            out = possibilities[i][2];
            return false;
        }
        if (!right_changed && possibilities[i][1] == up) {
            right = possibilities[i][0];
            out = possibilities[i][2];
            return false;
        }
    }
    return false;
}

// Each helper keeps the pair it turns about and cycles the other four slots by one quarter turn.
CoordinateAxix CoordinateCalculator::rotate_90_around_left(CoordinateAxix d)
{
    return {d.left, d.right, d.out, d.in, d.down, d.up};
}

CoordinateAxix CoordinateCalculator::rotate_90_around_right(CoordinateAxix d)
{
    return {d.left, d.right, d.in, d.out, d.up, d.down};
}

CoordinateAxix CoordinateCalculator::rotate_90_around_up(CoordinateAxix d)
{
    return {d.in, d.out, d.up, d.down, d.left, d.right};
}

CoordinateAxix CoordinateCalculator::rotate_90_around_down(CoordinateAxix d)
{
    return {d.out, d.in, d.up, d.down, d.right, d.left};
}

CoordinateAxix CoordinateCalculator::rotate_90_around_out(CoordinateAxix d)
{
    return {d.up, d.down, d.right, d.left, d.out, d.in};
}

CoordinateAxix CoordinateCalculator::rotate_90_around_in(CoordinateAxix d)
{
    return {d.down, d.up, d.left, d.right, d.out, d.in};
}

CoordinateAxix CoordinateCalculator::around_axis_rotate(CoordinateAxix desc, int angle, int axis) const
{
    if ((axis != 0 && axis != 2 && axis != 4) || angle == 0)
        return desc;
    // Negative angles gain 360 first: -90 gives 270/90 = 3 turns, while 45 rounds down to 0 turns.
    const int turns = (angle < 0 ? angle + 360 : angle) / 90;
    CoordinateAxix (*turn)(CoordinateAxix) = nullptr;
    // The turn depends on the slot the axis currently sits in, so earlier turns change later ones.
    if (desc.left == axis)
        turn = rotate_90_around_left;
    else if (desc.right == axis)
        turn = rotate_90_around_right;
    else if (desc.up == axis)
        turn = rotate_90_around_up;
    else if (desc.down == axis)
        turn = rotate_90_around_down;
    else if (desc.out == axis)
        turn = rotate_90_around_out;
    else if (desc.in == axis)
        turn = rotate_90_around_in;
    if (!turn)
        return desc;
    for (int i = 0; i < turns; ++i)
        desc = turn(desc);
    return desc;
}

CoordinateAxix CoordinateCalculator::x_y_z_rotate(CoordinateAxix desc, int ax, int ay, int az) const
{
    desc = around_axis_rotate(desc, ax, 0);
    desc = around_axis_rotate(desc, ay, 2);
    return around_axis_rotate(desc, az, 4);
}

QString CoordinateCalculator::convert_int_to_desc(int axis)
{
    // kTexts follows the enum's order; values outside 0 to 5 give an empty string, and unknown
    // text gives -1 below.
    return axis >= 0 && axis < 6 ? QString::fromLatin1(kTexts[axis]) : QString();
}

int CoordinateCalculator::convert_desc_to_int(const QString &text)
{
    for (int i = 0; i < 6; ++i)
        if (text == QLatin1String(kTexts[i]))
            return i;
    return -1;
}
