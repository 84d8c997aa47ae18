/*
 * Builds the module's menu entry only once. The first call creates the cascade settings dialog and
 * a "&Cascaded System" action under "&Settings", at 750 and 200. Later calls return the cached
 * list, and the VELOQUBE model gets an empty list.
 */
#include "CascadedSystemModule.h"

#include "CascadedSettingsDlg.h"

QList<_GuiElement *> CascadedSystemModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE"))
        return guiElements;
    auto *dialog = new CascadedSettingsDlg(ioManager, moduleParent, backendVersions);
    QAction *action = newMenuAction(this, tr("&Cascaded System"), tr("Open the Cascaded System settings dialog"),
                                    tr("Cascaded System settings"));
    guiElements.append(fillDialogElement(guiElement, action, 750, tr("&Settings"), 200, dialog));
    return guiElements;
}
