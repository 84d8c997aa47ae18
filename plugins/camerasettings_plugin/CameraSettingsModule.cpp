/*
 * Builds the module's GUI element on first request and forwards shutdown to the dialog it created.
 */
#include "CameraSettingsModule.h"

#include "CameraSettingsDlg.h"

QList<_GuiElement *> CameraSettingsModule::get_gui_elements()
{
    // The dialog and menu action are made only once. Later calls return the same list, so repeated
    // requests never create a second dialog.
    if (guiElements.isEmpty()) {
        auto *dialog = new CameraSettingsDlg(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("C&ameras"), tr("Change camera settings"),
                                        tr("Change camera settings"), QKeySequence(tr("F7")));
        guiElements.append(fillDialogElement(guiElement, action, 510, tr("&Settings"), 200, dialog));
    }
    return guiElements;
}

void CameraSettingsModule::about_to_exit_module()
{
    // The cast yields null when no dialog was ever created, and then nothing is done.
    if (auto *dialog = qobject_cast<CameraSettingsDlg *>(guiElement.widget))
        dialog->about_to_exit();
}
