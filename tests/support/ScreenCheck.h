// Whether a shown window lies within the desktop: what of it an operator
// could not reach on the screens there are.
#pragma once

#include <QRegion>
#include <QStringList>

class QMainWindow;
class QWidget;

// The union of the available areas of the window's screen and its siblings.
QRegion desktopOf(const QWidget *window);

// Empty when the window's frame lies within the desktop (by default the one
// the window is on) and every named button is shown whole (not cut by a
// scrolling area) within it; otherwise one line for each part that is not.
QStringList partsOffScreen(const QWidget *window, const QStringList &buttons,
                           const QRegion &desktop = QRegion());

// partsOffScreen for a main window, and its status bar shown whole within
// the desktop.
QStringList mainWindowOffScreen(QMainWindow *window, const QRegion &desktop = QRegion());

// Lets the layouts run on what was just opened, closed or resized.
void settleLayouts();
