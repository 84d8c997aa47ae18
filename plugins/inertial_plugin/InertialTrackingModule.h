#ifndef INERTIALTRACKINGMODULE_H
#define INERTIALTRACKINGMODULE_H

#include "ModuleInterface.h"

#include <QList>
#include <QObject>

class IOManager;
class QWidget;
struct BackendVersions;

// The inertial plug-in's module: the inertial sensor settings, the hybrid
// body and the inertial sensor calibration in the menus, and the inertial
// status tool bar. It owns these four widgets and sends no command itself.
class InertialTrackingModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    InertialTrackingModule();
    ~InertialTrackingModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *module_parent = nullptr;
    QList<_GuiElement *> gui_elements;
    _GuiElement element_settings;
    _GuiElement element_hybrid_body;
    _GuiElement element_sensor_calibration;
    _GuiElement element_status_bar;
    IOManager *io_manager = nullptr;
    BackendVersions *backend_versions = nullptr;

private:
    void fillMenuElement(_GuiElement &element, QWidget *dialog, const QString &text, const QString &tip,
                         const QString &menu, int position, int order);
};

#endif
