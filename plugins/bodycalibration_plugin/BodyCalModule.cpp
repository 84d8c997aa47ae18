/*
 * Provides the plug-in's menu entry. The first call outside observer mode builds the calibration
 * dialog and its menu action; later calls return the same list.
 */
#include "BodyCalModule.h"

#include "BodyCalibrationDlg.h"

QList<_GuiElement *> BodyCalModule::get_gui_elements()
{
    // In observer mode no dialog is built, so the list stays empty.
    if (guiElements.isEmpty() && !observerMode) {
        auto *dialog = new BodyCalibrationDlg(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("&Body"), tr("Perform the calibrations of 6DOF rigid bodies"),
                                        tr("Perform the calibrations of 6DOF rigid bodies"), QKeySequence(tr("F6")));
        guiElements.append(fillDialogElement(guiElement, action, 610, tr("&Calibration"), 300, dialog));
    }
    return guiElements;
}

void BodyCalModule::about_to_exit_module()
{
    // The cast yields null when no dialog was built, and then nothing happens.
    if (auto *dialog = qobject_cast<BodyCalibrationDlg *>(guiElement.widget))
        dialog->about_to_exit();
}
