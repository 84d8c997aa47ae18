#ifndef FINGERTRACKING2GMODULE_H
#define FINGERTRACKING2GMODULE_H

#include <QObject>

#include "ModuleBase.h"

// The finger tracking plug-in's module: "F&ingertracking" in "&Settings" and
// "&Calibration" (both open the administration dialog) and in "&Display" the
// dock "Fingertracking Display".
class Fingertracking2GModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Fingertracking2GModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Fingertracking"), 2, 2, 3) {}

    void about_to_exit_module() override;
    void exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    _GuiElement settingsRecord;
    _GuiElement calibrationRecord;
    _GuiElement displayRecord;
};

#endif
