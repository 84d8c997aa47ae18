#ifndef NAVROD2GMODULE_H
#define NAVROD2GMODULE_H

#include "ModuleBase.h"

#include <QObject>

class NavrodDataDisplay;
class NavrodSettingsDlg;

// The Navrod devices plug-in: "&Navrod" in "&Settings" opens the settings
// dialog, "&Navrod" in "&Display" toggles the hidden "Navrod Display" dock.
// In observer mode only the display is offered. Dialog and dock go only with
// exit_module(): the main window may still hold them.
class Navrod2GModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Navrod2GModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Navrod"), 2, 4, 2) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    NavrodSettingsDlg *settingsDialog() const;
    QDockWidget *dockWidget() const { return qobject_cast<QDockWidget *>(displayElement.widget); }
    NavrodDataDisplay *display() const;

private:
    _GuiElement settingsElement;
    _GuiElement displayElement;
};

#endif
