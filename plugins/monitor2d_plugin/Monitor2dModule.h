#ifndef MONITOR2DMODULE_H
#define MONITOR2DMODULE_H

#include "ModuleBase.h"

#include <QObject>

class MonitorModeMaster;
class StartReflexScanWidget;

// The two-dimensional camera monitor plug-in: the "Monitor 2DOF" display
// entry with its dock windows and, unless in observer mode, the static
// reflex scan in the calibration menu.
class Monitor2dModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Monitor2dModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Monitor 2DOF"), 2, 3, 1) {}

    void about_to_exit_module() override;
    void exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    MonitorModeMaster *get_master() const { return master; }
    StartReflexScanWidget *get_scan_widget() const { return scan_widget; }

private:
    _GuiElement scan_element;
    _GuiElement display_element;
    MonitorModeMaster *master = nullptr;
    StartReflexScanWidget *scan_widget = nullptr;
};

#endif
