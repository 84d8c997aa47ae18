/*
 * Plug-in entry that registers the shared type names. On first request it builds one menu element
 * that opens ChangeConfigurationDlg, and it passes program exit on to that dialog.
 */
#include "ConfigurationsModule.h"

#include "ChangeConfigurationDlg.h"

ConfigurationsModule::ConfigurationsModule() : ModuleBase(nullptr, "GUI Settings Configuration", 1, 7, 0)
{
    // The main program stores the link and the versions under these type
    // names; registering them here gives the same type numbers.
    registerModuleTypes();
}

QList<_GuiElement *> ConfigurationsModule::get_gui_elements()
{
    // The element list is built once and returned from the cache afterwards. In observer mode it
    // stays empty and no dialog is created.
    if (!guiElements.isEmpty())
        return guiElements;
    if (observerMode)
        return guiElements;

    ChangeConfigurationDlg *dialog = new ChangeConfigurationDlg(ioManager, backendVersions, moduleParent);
    QAction *action = newMenuAction(this, tr("&Configurations"),
                                    tr("Change active configuration or add new configurations"),
                                    tr("Change active configuration or add new configurations"));
    guiElements.append(fillDialogElement(gui_element, action, 360, tr("&Orvena2"), 100, dialog));
    return guiElements;
}

void ConfigurationsModule::about_to_exit_module()
{
    // Does nothing while gui_element holds no ChangeConfigurationDlg, because the cast then yields
    // null.
    if (ChangeConfigurationDlg *dialog = qobject_cast<ChangeConfigurationDlg *>(gui_element.widget))
        dialog->about_to_exit();
}
