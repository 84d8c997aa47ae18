#ifndef ROOMCALMODULE_H
#define ROOMCALMODULE_H

#include "ModuleInterface.h"

#include <QObject>

class BackendVersions;
class IOManager;

// The plug-in's module: one menu action, "&Room" in "&Calibration", that
// opens the room calibration dialog.
class RoomCalModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    RoomCalModule();
    ~RoomCalModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *moduleParent = nullptr;
    _GuiElement guiElement;
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    bool observerMode = false;
    QList<_GuiElement *> guiElements;
};

#endif
