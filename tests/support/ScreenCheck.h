// Whether a shown window lies within its screen: what of it an operator
// could not reach on the screen it is on.
#pragma once

#include <QStringList>

class QMainWindow;
class QWidget;

// Empty when the window's frame lies within the available area of its
// screen and every named button is shown whole (not cut by a scrolling
// area) within that area; otherwise one line for each part that is not.
QStringList partsOffScreen(const QWidget *window, const QStringList &buttons);

// partsOffScreen for a main window, and its status bar shown whole within the
// available area.
QStringList mainWindowOffScreen(QMainWindow *window);

// Lets the layouts run on what was just opened, closed or resized.
void settleLayouts();
