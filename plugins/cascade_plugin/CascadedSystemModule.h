#ifndef CASCADEDSYSTEMMODULE_H
#define CASCADEDSYSTEMMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: "&Cascaded System" in "&Settings", which opens the
// cascaded system settings dialog; nothing on the all-in-one model.
class CascadedSystemModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    CascadedSystemModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Cascaded System"), 1, 0, 7) {}

    QList<_GuiElement *> get_gui_elements() override;

    _GuiElement guiElement;
};

#endif
