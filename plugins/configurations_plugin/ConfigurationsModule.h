#ifndef CONFIGURATIONSMODULE_H
#define CONFIGURATIONSMODULE_H

#include <QList>
#include <QObject>

#include "ModuleInterface.h"

class BackendVersions;
class IOManager;
class QWidget;

// The configurations plug-in: one menu action that opens the configuration
// management dialog, from which every other function of the plug-in is reached.
class ConfigurationsModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    ConfigurationsModule();
    ~ConfigurationsModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

private:
    QWidget *module_parent;
    QList<_GuiElement *> gui_elements;
    _GuiElement gui_element;
    IOManager *io_manager;
    BackendVersions *backend_versions;
    bool observer_mode;
};

#endif
