#include "Monitor2dModule.h"

#include "ModuleTypes.h"
#include "MonitorModeMaster.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QDockWidget>
#include <QWidget>

Monitor2dModule::Monitor2dModule() = default;

Monitor2dModule::~Monitor2dModule() = default;

QString Monitor2dModule::get_module_name() const
{
    return tr("GUI Monitor 2DOF");
}

QString Monitor2dModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(3).arg(1);
}

void Monitor2dModule::set_param(QString name, QVariant value)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager")) {
        if (value.canConvert<IOManager *>())
            io = value.value<IOManager *>();
    } else if (name == QLatin1String("ModuleParent")) {
        main_window = value.value<QWidget *>();
    } else if (name == QLatin1String("BackendVersions")) {
        if (value.canConvert<BackendVersions *>())
            versions = value.value<BackendVersions *>();
    } else if (name == QLatin1String("ObserverMode")) {
        if (value.type() == QVariant::Bool)
            observer_mode = value.toBool();
    }
}

QList<_GuiElement *> Monitor2dModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    if (!observer_mode) {
        scan_widget = new StartReflexScanWidget(io, versions, main_window);
        scan_element.action = scan_widget->getMenuAction();
        scan_element.menu_position = 410;
        scan_element.menu_name = tr("&Calibration");
        scan_element.menu_order = 300;
        scan_element.widget = scan_widget;
        scan_element.enabled_during_measurement = 1;
        elements.append(&scan_element);
    }
    master = new MonitorModeMaster(io, main_window, versions, scan_widget, get_module_version());
    display_element.action = master->getMenuAction();
    display_element.menu_position = 520;
    display_element.menu_name = tr("&Display");
    display_element.menu_order = 400;
    display_element.widget = master->getDockWidgetMostActive();
    display_element.enabled_during_measurement = 1;
    elements.append(&display_element);
    master->updateMonitor();
    return elements;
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
    elements.clear();
}
