// What a window manager does for the operator, done from outside the
// program: a second connection to the X server moves and resizes a window,
// and the program learns of it as of any change the window system makes.
#pragma once

#include <QRect>

// False when there is no X server to reach.
bool configureFromOutside(unsigned long window, const QRect &geometry);
