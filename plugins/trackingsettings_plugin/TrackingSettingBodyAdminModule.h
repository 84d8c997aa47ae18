#ifndef TRACKINGSETTINGBODYADMINMODULE_H
#define TRACKINGSETTINGBODYADMINMODULE_H

#include "ModuleInterface.h"

#include <QObject>

class BackendVersions;
class IOManager;

// "&Tracking" and "&Body administration" in "&Settings".
class TrackingSettingBodyAdminModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    TrackingSettingBodyAdminModule();
    ~TrackingSettingBodyAdminModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    QWidget *parentWidget = nullptr;
    QList<_GuiElement *> elementList;
    _GuiElement trackingElement;
    _GuiElement bodyAdminElement;
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    bool observerMode = false;
};

#endif
