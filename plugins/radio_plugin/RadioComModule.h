#ifndef RADIOCOMMODULE_H
#define RADIOCOMMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The plug-in's module: "BEX &Radio info" in "&Settings", which opens the radio information dialog.
class RadioComModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    RadioComModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI BEX Radio info"), 1, 2, 7) {}

    QList<_GuiElement *> get_gui_elements() override;

    QWidget *&parentWidget = moduleParent; // the parent's former name
    _GuiElement guiElement;
};

#endif
