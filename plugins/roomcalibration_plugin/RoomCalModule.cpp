/*
 * Offers the room calibration dialog as a single menu action and passes the exit notice on to that
 * dialog.
 */
#include "RoomCalModule.h"

#include "RoomCalibrationDialog.h"

QList<_GuiElement *> RoomCalModule::get_gui_elements()
{
    // The dialog and its action are built once. In observer mode nothing is built, so the list
    // stays empty.
    if (guiElements.isEmpty() && !observerMode) {
        auto *dialog = new RoomCalibrationDialog(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("&Room"), tr("Perform a new room calibration"),
                                        tr("Perform a new room calibration"), QKeySequence(tr("F5")));
        guiElements.append(fillDialogElement(guiElement, action, 540, tr("&Calibration"), 300, dialog));
    }
    return guiElements;
}

void RoomCalModule::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<RoomCalibrationDialog *>(guiElement.widget))
        dialog->about_to_exit();
}
