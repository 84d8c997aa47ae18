// Dialogs whose forms are larger than a small screen (1024 x 768 and less):
// they open within the available area of their screen, what cannot shrink
// scrolls, and the button row stays below the scrolling part.
#pragma once

class QDialog;
class QRect;
class QSize;

namespace ScreenFit {

// Fits the dialog into its screen each time it is shown. Call once, after
// the form is set up; a dialog that fits is left as it is.
void fitOnShow(QDialog *dialog);

// Fits the dialog into `available` now, `frame` being what the window
// frame adds to the dialog's size. False when it fitted and was left alone.
bool fit(QDialog *dialog, const QRect &available, const QSize &frame);

}
