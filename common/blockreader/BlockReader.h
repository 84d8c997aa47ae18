#ifndef BLOCKREADER_H
#define BLOCKREADER_H

// The bracket-block reader of the plug-ins' own data-line parsers ("2dmon",
// "6d", "6di", "3d", "6df" ...). Plain C++: the parsers are also built alone,
// for fuzzing and benchmarks.

// Reads one integer as strtol(..., 0) does (0x hexadecimal, a leading 0
// octal), after leading white space, limited to the int range. Returns the
// position just behind it, or null when no digit was read (the value is then 0).
char *string_get_i(char *text, int *value);

// Reads the first [ ... ] block at or after `text`: one value per letter of
// `format`, in order, "i" into the next element of `integers`, "f" into the
// next element of `reals` (each array counted from its first element). Reals
// are limited to the float range. Returns the position just behind the "]"
// when every letter was read; null when a bracket is missing (nothing read),
// a number cannot be read (values read before stay stored; a failed "f"
// stores 0), the format holds another letter, or the array a letter needs is
// null. No number is read past the "]". The text must be writable: the "]"
// is replaced by a NUL during the call and restored before it returns.
char *string_get_block(char *text, const char *format, int *integers, float *reals);

// Reads the pose pair every 6-DOF record carries: a block of three reals (the
// position) and then a block of nine (the rotation matrix, row by row).
// Returns the position behind the second block, or null when either is not
// read in full (as string_get_block).
char *string_get_pose(char *text, float *position, float *rotation);

#endif
