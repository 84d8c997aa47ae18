/*
 * Builds the plug-in's single GUI element lazily on the first call that has an IOManager, with the
 * dialog as its widget, and forwards program exit to that dialog.
 */
#include "BodyAdjustmentModule.h"

#include "BodyAdjustmentDialog.h"

QList<_GuiElement *> BodyAdjustmentModule::get_gui_elements()
{
    // The dialog's construction is cheap: it asks the Controller nothing
    // until it is opened.
    if (guiElements.isEmpty() && ioManager) {
        auto *dialog = new BodyAdjustmentDialog(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("Body &adjustment"), tr("Perform the body adjustment"),
                                        tr("Adjust the body coordinate system"), QKeySequence(tr("Shift+F6")));
        // Later calls find guiElements non-empty and return the same list, so only one dialog and
        // one action are ever created.
        guiElements.append(fillDialogElement(guiElement, action, 680, tr("&Calibration"), 300, dialog));
    }
    return guiElements;
}

void BodyAdjustmentModule::about_to_exit_module()
{
    // The cast yields null unless the element's widget is a BodyAdjustmentDialog, so exit before
    // any element was built calls nothing.
    if (auto *dialog = qobject_cast<BodyAdjustmentDialog *>(guiElement.widget))
        dialog->about_to_exit();
}
