// The body adjustment plug-in's module: one menu action, "Body &adjustment"
// in "&Calibration", that opens the body adjustment dialog; other modules open
// the same dialog for one body over the bus (BodyAdjustmentMessageReceiver).
#pragma once

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class IOManager;

class BodyAdjustmentModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    BodyAdjustmentModule();
    ~BodyAdjustmentModule() override;

    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;
    void about_to_exit_module() override;
    void exit_module() override;

    QWidget *moduleParent = nullptr;
    QList<_GuiElement *> guiElements;
    _GuiElement guiElement;
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    bool observerMode = false;
};
