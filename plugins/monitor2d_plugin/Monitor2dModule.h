#ifndef MONITOR2DMODULE_H
#define MONITOR2DMODULE_H

#include "ModuleInterface.h"

#include <QObject>

class BackendVersions;
class IOManager;
class MonitorModeMaster;
class StartReflexScanWidget;

// The two-dimensional camera monitor plug-in: the "Monitor 2DOF" display
// entry with its dock windows and, unless in observer mode, the static
// reflex scan in the calibration menu.
class Monitor2dModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Monitor2dModule();
    ~Monitor2dModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    MonitorModeMaster *get_master() const { return master; }
    StartReflexScanWidget *get_scan_widget() const { return scan_widget; }

private:
    QWidget *main_window = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement scan_element;
    _GuiElement display_element;
    MonitorModeMaster *master = nullptr;
    IOManager *io = nullptr;
    BackendVersions *versions = nullptr;
    bool observer_mode = false;
    StartReflexScanWidget *scan_widget = nullptr;
};

#endif
