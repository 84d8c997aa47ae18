#ifndef SYNCCARDSETTINGSMODULE_H
#define SYNCCARDSETTINGSMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: "&Synccard" in "&Settings", which opens the sync card dialog.
class SynccardSettingsModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    SynccardSettingsModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Synccard Settings"), 1, 2, 3) {}

    QList<_GuiElement *> get_gui_elements() override;

    QWidget *&parentWidget = moduleParent; // the parent's former name
    _GuiElement guiElement;
};

#endif
