#ifndef BODYCALMODULE_H
#define BODYCALMODULE_H

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class IOManager;

// The plug-in's module: one menu action, "&Body" in "&Calibration", that
// opens the body calibration dialog. The dialog (and with it the bus
// receiver "BodyCalModule") is made once, by the first get_gui_elements().
class BodyCalModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    BodyCalModule();
    ~BodyCalModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *moduleParent = nullptr;
    QList<_GuiElement *> guiElements;
    _GuiElement guiElement;
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    bool observerMode = false;
};

#endif
