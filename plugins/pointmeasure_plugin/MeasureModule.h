#ifndef MEASUREMODULE_H
#define MEASUREMODULE_H

#include "ModuleBase.h"

#include <QObject>

// The point measurement plug-in: "Measurement Tool demo" in the tools menu.
// Observer mode is set only by a bool.
class MeasureModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    MeasureModule()
        : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Measurement Tool demo"), 1, 2, 2, ObserverFlag::BoolOnly)
    {
    }

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    QWidget *dialog() const { return element.widget; }

private:
    _GuiElement element;
};

#endif
