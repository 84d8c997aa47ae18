#ifndef DATADISPLAYMODULE_H
#define DATADISPLAYMODULE_H

#include "ModuleBase.h"

#include <QObject>

class DataDisplay;

// The tracking data display plug-in: the hidden "Data Display" dock on the
// right with its "&Data" (F10) entry in the "&Display" menu. The dock goes
// only with exit_module(): the main window may still hold it.
class DataDisplayModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    DataDisplayModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Data Display"), 2, 2, 2) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    QDockWidget *dockWidget() const { return qobject_cast<QDockWidget *>(element.widget); }
    DataDisplay *display() const;

private:
    _GuiElement element;
};

#endif
