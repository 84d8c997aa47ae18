/*
 * Creates the plug-in's one GUI element on first request, a menu action that opens the room
 * adjustment dialog, and passes the application's exit on to that dialog.
 */
#include "RoomAdjustmentModule2g.h"

#include "RoomAdjustmentDlg2g.h"

QList<_GuiElement *> RoomAdjustmentModule2g::get_gui_elements()
{
    // Built once; in observer mode or without an IOManager the list stays empty and the next call
    // checks again.
    if (guiElements.isEmpty() && !observerMode && ioManager) {
        auto *dialog = new RoomAdjustmentDlg2g(ioManager, moduleParent, backendVersions, get_module_version());
        QAction *action = newMenuAction(this, tr("Room a&djustment"), tr("Perform the room adjustment incl. COOTrans"),
                                        tr("Adjust the room coordinate system"), QKeySequence(tr("Shift+F5")));
        guiElements.append(fillDialogElement(guiElement, action, 555, tr("&Calibration"), 300, dialog));
    }
    return guiElements;
}

void RoomAdjustmentModule2g::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<RoomAdjustmentDlg2g *>(guiElement.widget))
        dialog->about_to_exit();
}
