/*
 * Builds the data display widget and its dock on the first request and returns the menu entry with
 * them; later calls return the cached list. The widget is found again through the dock, so exit
 * handling can unregister it and save its preferences.
 */
#include "DataDisplayModule.h"

#include "DataDisplay.h"

QList<_GuiElement *> DataDisplayModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    auto *view = new DataDisplay(ioManager, moduleParent, backendVersions, get_module_version());
    QDockWidget *dock = newDisplayDock(tr("Data Display"), moduleParent, view);
    QAction *action = describeAction(dock->toggleViewAction(), tr("&Data"),
                                     tr("Show tracking data of the 6DOF standard bodies and the 3DOF markers"),
                                     tr("Show tracking data of the 6DOF standard bodies and the 3DOF markers"),
                                     QKeySequence(tr("F10")));
    guiElements.append(fillGuiElement(element, action, 5400, tr("&Display"), 400, dock, 1));
    return guiElements;
}

DataDisplay *DataDisplayModule::display() const
{
    QDockWidget *dock = dockWidget();
    // Null when no dock was created yet or the dock holds no display.
    return dock ? dock->findChild<DataDisplay *>() : nullptr;
}

void DataDisplayModule::about_to_exit_module()
{
    if (DataDisplay *view = display())
        view->about_to_exit();
}
