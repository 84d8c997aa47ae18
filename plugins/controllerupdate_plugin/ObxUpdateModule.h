#ifndef OBXUPDATEMODULE_H
#define OBXUPDATEMODULE_H

#include <QObject>

#include "ModuleBase.h"

class NewFeatureDialog;
class ObxUpdateWizard;

// The controller update plug-in: "Wh&at's New?" and "&Controller update",
// and the start-up check that opens the assistant when something is outdated.
class ObxUpdateModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    ObxUpdateModule();

    void about_to_exit_module() override;
    void exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    bool controllerIsUpToDate();
    bool camerasUpToDate();
    bool hasObxValidIP();

    ObxUpdateWizard *wizard() const { return updateWizard; }
    NewFeatureDialog *whatsNewDialog() const { return newFeatureDialog; }

private:
    _GuiElement updateElement;
    _GuiElement whatsNewElement;
    ObxUpdateWizard *updateWizard = nullptr;
    NewFeatureDialog *newFeatureDialog = nullptr;
};

#endif
