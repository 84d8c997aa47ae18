#ifndef ROOMCALMODULE_H
#define ROOMCALMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: one menu action, "&Room" in "&Calibration", that
// opens the room calibration dialog.
class RoomCalModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    RoomCalModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Room Calibration"), 1, 4, 0) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    _GuiElement guiElement;
};

#endif
