#ifndef DATADISPLAYMODULE_H
#define DATADISPLAYMODULE_H

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class DataDisplay;
class IOManager;
class QDockWidget;

// The tracking data display plug-in: the hidden "Data Display" dock on the
// right with its "&Data" (F10) entry in the "&Display" menu.
class DataDisplayModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    DataDisplayModule();
    ~DataDisplayModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QDockWidget *dockWidget() const { return dock; }
    DataDisplay *display() const;

private:
    QWidget *parent_widget = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement element;
    IOManager *iom = nullptr;
    BackendVersions *be_versions = nullptr;
    bool observer_mode = false;
    QDockWidget *dock = nullptr;
};

#endif
