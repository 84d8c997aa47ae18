// The body adjustment plug-in's module: one menu action, "Body &adjustment"
// in "&Calibration", that opens the body adjustment dialog; other modules open
// the same dialog for one body over the bus (BodyAdjustmentMessageReceiver).
#pragma once

#include "ModuleBase.h"

#include <QObject>

class BodyAdjustmentModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    BodyAdjustmentModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Body Adjustment"), 3, 1, 4) {}

    QList<_GuiElement *> get_gui_elements() override;
    void about_to_exit_module() override;

    _GuiElement guiElement;
};
