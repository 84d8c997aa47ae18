// The room adjustment plug-in's module: one menu action, "Room a&djustment"
// in "&Calibration", that opens the room adjustment dialog.
#pragma once

#include "ModuleBase.h"

#include <QObject>

class RoomAdjustmentModule2g : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    RoomAdjustmentModule2g() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Room Adjustment"), 2, 0, 5) {}

    QList<_GuiElement *> get_gui_elements() override;
    void about_to_exit_module() override;

    _GuiElement guiElement;
};
