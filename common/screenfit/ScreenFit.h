// Windows on small screens (1024 x 768 and less) and on desktops of several
// screens. Dialogs whose forms are larger than the screen open within it,
// what cannot shrink scrolls, and the button row stays below the scrolling
// part. The main window stays within the desktop whatever docks open.
//
// Only what the program itself grows is fitted: a window being shown, a form
// or a main window that its layout grows (details shown, a dock opened), a
// restored layout. A size or a place that the operator or the window system
// chose stays, even across two screens or partly off them.
//
// The desktop is the union of the available areas of its screens: with
// screens of different sizes a region, not a rectangle. A window is within
// the desktop when its frame lies inside that union (across the seam of two
// screens side by side too). A window that is not is fitted into one
// rectangle that lies wholly in the union: one that holds it where it is;
// else the nearest one that holds its size; else the one that shows most of
// it; then made smaller where that rectangle is smaller than the window, and
// moved as little as may be.
#pragma once

#include <QRegion>

class QByteArray;
class QDialog;
class QMainWindow;
class QSize;
class QWidget;

namespace ScreenFit {

// The desktop of the window's screen: the union of the available areas of
// that screen and its siblings.
QRegion availableDesktop(const QWidget *window);

// Fits the dialog into the desktop each time the program shows it, and again
// when its form grows while it is shown (parts shown on request). Call once,
// after the form is set up; a dialog that fits is left as it is.
void fitOnShow(QDialog *dialog);

// Fits the dialog into `desktop` now, `frame` being what the window frame
// adds to the dialog's size. False when it fitted and was left alone.
bool fit(QDialog *dialog, const QRegion &desktop, const QSize &frame);

// Keeps the main window within the desktop when the program shows or grows
// it: a dock whose opening would make the window larger than the desktop
// joins the tabs of another dock (of its own area where there is one, the
// largest), the one opened last in front, and a window larger than the
// desktop is made smaller. Call once, before the docks are added.
void keepOnScreen(QMainWindow *window);

// Does that now in `desktop`, `frame` being what the window frame adds. A
// window whose docks and tool bars cannot be made small enough is allowed to
// be smaller than what they need, so that its edges and its status bar stay
// on the desktop. A maximised or full-screen window keeps the size the window
// system gave it; only its docks are tabbed. True when something changed.
bool fitMainWindow(QMainWindow *window, const QRegion &desktop, const QSize &frame);

// Restores a window geometry block as QWidget::saveGeometry gives it, on
// whatever desktop there is now: the size and place as saved where they lie
// within `desktop`, fitted into it where not, maximised or full screen as
// saved. False, and the window unchanged, when the block cannot be decoded.
bool restoreGeometry(QWidget *window, const QByteArray &geometry, const QRegion &desktop);

}
