#ifndef BSFRAME_H
#define BSFRAME_H

// bsFrame is declared with the quaternion it is built on.
#include "bsQuaternion.h"

#endif
