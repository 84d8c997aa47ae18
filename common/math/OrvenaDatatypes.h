#ifndef ORVENADATATYPES_H
#define ORVENADATATYPES_H

// Records of the Controller's tracking-data lines. Plain values without
// constructors: the parser zero-fills them. Rotations are 3x3 matrices as
// nine numbers in the order of the line, column by column.
namespace OrvenaSDK_Datatypes {

// "3d": one marker.
struct Orvena_Marker_Type_d
{
    int id;
    double quality;
    double position[3];
};

// "6d": one standard body; quality -1.0 when the line does not list it.
struct Orvena_Body_Type_d
{
    int id;
    double quality;
    double position[3];
    double rotation[9];
};

// "6df", "6df2": one hand-held device.
struct Orvena_NavRod_Type_d
{
    int id;
    double quality;
    int num_button;
    int button[16];
    int num_controller;
    double controller[8];
    double position[3];
    double rotation[9];
};

// "6dmt", "6dmt2": one measurement tool.
struct Orvena_MeaTool_Type_d
{
    int id;
    double quality;
    int num_button;
    int button[16];
    double position[3];
    double rotation[9];
    double tip_radius;
    double tip[6];
};

// "6dmtr": one measurement-tool reference; quality -1.0 when not listed.
struct Orvena_MeaRef_Type_d
{
    int id;
    double quality;
    double position[3];
    double rotation[9];
};

// One finger of a "gl" hand. The finger's third block of six numbers is
// stored as: first number, then second/fourth/sixth, then third/fifth.
struct Orvena_Finger_Type_d
{
    double position[3];
    double rotation[9];
    double tip_radius;
    double phalanx_length[3];
    double phalanx_angle[2];
};

// "gl": one hand; quality -1.0 when not listed.
struct Orvena_Hand_Type_d
{
    int id;
    double quality;
    int side;
    int num_finger;
    double position[3];
    double rotation[9];
    Orvena_Finger_Type_d finger[5];
};

// One joint of a "6dj" human model.
struct Orvena_Joint_Type_d
{
    int id;
    double quality;
    double position[3];
    double angles[3];
    double rotation[9];
};

// "6dj": one human model.
struct Orvena_Human_Type_d
{
    int id;
    int num_joint;
    Orvena_Joint_Type_d joint[20];
};

// "6di": one hybrid (optical plus inertial) body.
struct Orvena_Inertial_Type_d
{
    int id;
    int state;
    double state_value;
    double position[3];
    double rotation[9];
};

} // namespace OrvenaSDK_Datatypes

#endif
