// Dialogs whose forms are larger than a small screen (1024 x 768 and less):
// they open within the available area of their screen, what cannot shrink
// scrolls, and the button row stays below the scrolling part. The main
// window stays within its screen too, whatever docks open.
#pragma once

class QDialog;
class QMainWindow;
class QRect;
class QSize;

namespace ScreenFit {

// Fits the dialog into its screen each time it is shown, and again when its
// form grows while it is shown (parts shown on request). Call once, after the
// form is set up; a dialog that fits is left as it is.
void fitOnShow(QDialog *dialog);

// Fits the dialog into `available` now, `frame` being what the window
// frame adds to the dialog's size. False when it fitted and was left alone.
bool fit(QDialog *dialog, const QRect &available, const QSize &frame);

// Keeps the main window within the available area of its screen: a dock
// whose opening would make the window larger than the area joins the tabs of
// another dock (of its own area where there is one), the one opened last
// first, and a window larger than the area is made smaller. Call once,
// before the docks are added.
void keepOnScreen(QMainWindow *window);

// Does that now in `available`, `frame` being what the window frame adds.
// True when a dock was tabbed or the window made smaller.
bool fitMainWindow(QMainWindow *window, const QRect &available, const QSize &frame);

}
