/*
 * Builds the module's GUI element on the first call: a SynccardDialog plus a Shift+F7 menu action
 * placed under Settings.
 */
#include "SynccardSettingsModule.h"

#include "SynccardDialog.h"

QList<_GuiElement *> SynccardSettingsModule::get_gui_elements()
{
    // Later calls return the cached list, so the dialog and action are created only once.
    if (!guiElements.isEmpty())
        return guiElements;
    auto *dialog = new SynccardDialog(ioManager, moduleParent, backendVersions);
    QAction *action = newMenuAction(this, tr("&Synccard"), tr("Change Synccard settings"),
                                    tr("Change Synccard settings"), QKeySequence(tr("Shift+F7")));
    guiElements.append(fillDialogElement(guiElement, action, 520, tr("&Settings"), 200, dialog));
    return guiElements;
}
