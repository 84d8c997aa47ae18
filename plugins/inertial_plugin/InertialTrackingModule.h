#ifndef INERTIALTRACKINGMODULE_H
#define INERTIALTRACKINGMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The inertial plug-in's module: the inertial sensor settings, the hybrid
// body and the inertial sensor calibration in the menus, and the inertial
// status tool bar. It owns these four widgets and sends no command itself;
// observer mode changes nothing in it.
class InertialTrackingModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    InertialTrackingModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Inertial Tracking"), 1, 3, 1) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    // The former names of the shared members.
    QWidget *&module_parent = moduleParent;
    QList<_GuiElement *> &gui_elements = guiElements;
    IOManager *&io_manager = ioManager;
    BackendVersions *&backend_versions = backendVersions;

    _GuiElement element_settings;
    _GuiElement element_hybrid_body;
    _GuiElement element_sensor_calibration;
    _GuiElement element_status_bar;
};

#endif
