#ifndef CAMERASETTINGSMODULE_H
#define CAMERASETTINGSMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: one menu action, "C&ameras" in "&Settings", that
// opens the camera settings dialog.
class CameraSettingsModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    CameraSettingsModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Camera Settings"), 1, 9, 4) {}

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    _GuiElement guiElement;
};

#endif
