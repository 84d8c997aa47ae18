#ifndef NAVROD2GMODULE_H
#define NAVROD2GMODULE_H

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class IOManager;
class NavrodDataDisplay;
class NavrodSettingsDlg;
class QDockWidget;

// The Navrod devices plug-in: "&Navrod" in "&Settings" opens the settings
// dialog, "&Navrod" in "&Display" toggles the hidden "Navrod Display" dock.
// In observer mode only the display is offered.
class Navrod2GModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Navrod2GModule();
    ~Navrod2GModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    NavrodSettingsDlg *settingsDialog() const { return settingsDlg; }
    QDockWidget *dockWidget() const { return dock; }
    NavrodDataDisplay *display() const;

private:
    QWidget *parent_widget = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement settingsElement;
    _GuiElement displayElement;
    IOManager *iom = nullptr;
    BackendVersions *be_versions = nullptr;
    bool observer_mode = false;
    NavrodSettingsDlg *settingsDlg = nullptr;
    QDockWidget *dock = nullptr;
};

#endif
