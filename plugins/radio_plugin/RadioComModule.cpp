/*
 * Builds the menu entry once: the first call creates the radio dialog and its action and caches
 * the element, so later calls return the same list and dialog.
 */
#include "RadioComModule.h"

#include "RadioComDlg.h"

QList<_GuiElement *> RadioComModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    auto *dialog = new RadioComDlg(ioManager, moduleParent, backendVersions);
    QAction *action = newMenuAction(this, tr("BEX &Radio info"), tr("Open the BEX Radio info dialog"),
                                    tr("Show the BEX Radio information"));
    guiElements.append(fillDialogElement(guiElement, action, 525, tr("&Settings"), 200, dialog));
    return guiElements;
}
