/*
 * Connects the plug-in to its host. set_param stores the IO manager, parent widget, backend
 * versions and observer flag, and get_gui_elements later hands these to the widgets it builds, so
 * set_param calls must come first. get_gui_elements creates the scan widget (unless observing) and
 * the monitor master once and caches their menu entries. about_to_exit_module lets the master stop
 * measuring, and exit_module deletes both objects and empties the cache, so a later
 * get_gui_elements builds them again.
 */
#include "Monitor2dModule.h"

#include "MonitorModeMaster.h"
#include "StartReflexScanWidget.h"

// A value of another type leaves the one set before.
void Monitor2dModule::set_param(QString name, QVariant value)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager")) {
        if (value.canConvert<IOManager *>())
            ioManager = value.value<IOManager *>();
    } else if (name == QLatin1String("ModuleParent")) {
        moduleParent = value.value<QWidget *>();
    } else if (name == QLatin1String("BackendVersions")) {
        if (value.canConvert<BackendVersions *>())
            backendVersions = value.value<BackendVersions *>();
    } else if (name == QLatin1String("ObserverMode")) {
        if (value.type() == QVariant::Bool)
            observerMode = value.toBool();
    }
}

QList<_GuiElement *> Monitor2dModule::get_gui_elements()
{
    // The cache makes repeated calls return the same elements instead of creating a second master;
    // exit_module clears it.
    if (!guiElements.isEmpty())
        return guiElements;
    if (!observerMode) {
        // In observer mode scan_widget stays null, and the master below receives that null.
        scan_widget = new StartReflexScanWidget(ioManager, backendVersions, moduleParent);
        guiElements.append(fillGuiElement(scan_element, scan_widget->getMenuAction(), 410, tr("&Calibration"), 300,
                                          scan_widget, 1));
    }
    master = new MonitorModeMaster(ioManager, moduleParent, backendVersions, scan_widget, get_module_version());
    QAction *action = master->getMenuAction();
    guiElements.append(fillGuiElement(display_element, action, 520, tr("&Display"), 400,
                                      master->getDockWidgetMostActive(), 1));
    master->updateMonitor();
    return guiElements;
}

void Monitor2dModule::about_to_exit_module()
{
    if (master) {
        master->set_mea_stopped_on_exit();
        master->about_to_exit();
    }
}

void Monitor2dModule::exit_module()
{
    delete scan_widget;
    scan_widget = nullptr;
    scan_element.action = nullptr;
    scan_element.widget = nullptr;
    delete master;
    master = nullptr;
    display_element.action = nullptr;
    display_element.widget = nullptr;
    guiElements.clear();
}
