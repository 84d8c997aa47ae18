#ifndef BODYCALMODULE_H
#define BODYCALMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: one menu action, "&Body" in "&Calibration", that
// opens the body calibration dialog. The dialog (and with it the bus
// receiver "BodyCalModule") is made once, by the first get_gui_elements().
class BodyCalModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    BodyCalModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Body Calibration"), 2, 4, 6) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    _GuiElement guiElement;
};

#endif
