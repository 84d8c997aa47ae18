/*
 * Opens a second connection to the X server, moves and resizes the given window, and waits for the
 * server before closing the connection.
 */
#include "WindowSystem.h"

#include <X11/Xlib.h>

bool configureFromOutside(unsigned long window, const QRect &geometry)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XMoveResizeWindow(display, window, geometry.x(), geometry.y(), unsigned(geometry.width()),
                      unsigned(geometry.height()));
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
