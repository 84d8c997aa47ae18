#ifndef OBXUPDATEMODULE_H
#define OBXUPDATEMODULE_H

#include <QList>
#include <QObject>

#include "ModuleInterface.h"

class IOManager;
class NewFeatureDialog;
class ObxUpdateWizard;
class QWidget;
struct BackendVersions;

// The controller update plug-in: "Wh&at's New?" and "&Controller update",
// and the start-up check that opens the assistant when something is outdated.
class ObxUpdateModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    ObxUpdateModule();
    ~ObxUpdateModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    bool controllerIsUpToDate();
    bool camerasUpToDate();
    bool hasObxValidIP();

    ObxUpdateWizard *wizard() const { return updateWizard; }
    NewFeatureDialog *whatsNewDialog() const { return newFeatureDialog; }

private:
    QWidget *mainWindow;
    QList<_GuiElement *> guiElements;
    _GuiElement updateElement;
    _GuiElement whatsNewElement;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    bool observerMode;
    ObxUpdateWizard *updateWizard;
    NewFeatureDialog *newFeatureDialog;
};

#endif
