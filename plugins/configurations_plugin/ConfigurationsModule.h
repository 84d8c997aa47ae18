#ifndef CONFIGURATIONSMODULE_H
#define CONFIGURATIONSMODULE_H

#include <QObject>

#include "ModuleBase.h"

// The configurations plug-in: one menu action that opens the configuration
// management dialog, from which every other function of the plug-in is reached.
// Its name is not translated.
class ConfigurationsModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    ConfigurationsModule();

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

private:
    _GuiElement gui_element;
};

#endif
