#ifndef FINGERTRACKING2GMODULE_H
#define FINGERTRACKING2GMODULE_H

#include <QObject>

#include "ModuleInterface.h"

class IOManager;
struct BackendVersions;

// The finger tracking plug-in's module: "F&ingertracking" in "&Settings" and
// "&Calibration" (both open the administration dialog) and in "&Display" the
// dock "Fingertracking Display".
class Fingertracking2GModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    Fingertracking2GModule();
    ~Fingertracking2GModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *parentWindow = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement settingsRecord;
    _GuiElement calibrationRecord;
    _GuiElement displayRecord;
    IOManager *link = nullptr;
    BackendVersions *versions = nullptr;
    bool observerMode = false;
};

#endif
