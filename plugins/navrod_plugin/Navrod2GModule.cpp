/*
 * Builds this plug-in's menu entries and dock once and keeps them in guiElements, so later calls
 * to get_gui_elements return the same list without creating new widgets. The accessors find the
 * widgets again through the stored elements. They return null before the first build, and the
 * settings dialog accessor also returns null in observer mode.
 */
#include "Navrod2GModule.h"

#include "NavrodDataDisplay.h"
#include "NavrodSettingsDlg.h"

QList<_GuiElement *> Navrod2GModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    if (!observerMode) {
        auto *settingsDlg = new NavrodSettingsDlg(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("&Navrod"), tr("Open the Navrod settings dialog"),
                                        tr("Change the Navrod settings"));
        guiElements.append(fillDialogElement(settingsElement, action, 651, tr("&Settings"), 200, settingsDlg));
    }
    auto *view = new NavrodDataDisplay(ioManager, moduleParent, backendVersions);
    QDockWidget *dock = newDisplayDock(tr("Navrod Display"), moduleParent, view, QStringLiteral("NavrodDisplayDock"));
    QAction *toggle = describeAction(dock->toggleViewAction(), tr("&Navrod"), tr("Show the Navrod tracking data"),
                                     tr("Show the Navrod tracking data"));
    guiElements.append(fillGuiElement(displayElement, toggle, 6501, tr("&Display"), 400, dock, 1));
    return guiElements;
}

NavrodSettingsDlg *Navrod2GModule::settingsDialog() const
{
    return qobject_cast<NavrodSettingsDlg *>(settingsElement.widget);
}

NavrodDataDisplay *Navrod2GModule::display() const
{
    QDockWidget *dock = dockWidget();
    // The data view sits somewhere below the dock; findChild searches all descendants, and with no
    // dock there is no view.
    return dock ? dock->findChild<NavrodDataDisplay *>() : nullptr;
}

void Navrod2GModule::about_to_exit_module()
{
    if (NavrodDataDisplay *view = display())
        view->about_to_exit();
}
