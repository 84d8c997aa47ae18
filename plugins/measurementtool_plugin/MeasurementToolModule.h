#ifndef MEASUREMENTTOOLMODULE_H
#define MEASUREMENTTOOLMODULE_H

#include "ModuleInterface.h"

#include <QObject>

struct BackendVersions;
class IOManager;
class MtCalibrationDlg;
class MtSettingsDlg;
class QDockWidget;

// The measurement tool plug-in: its settings dialog, the tip calibration and
// the dock with the live tool data. Sends no command itself.
class MeasurementToolModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    MeasurementToolModule();
    ~MeasurementToolModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

    MtSettingsDlg *settingsDialog() const { return settingsDlg; }
    MtCalibrationDlg *calibrationDialog() const { return calibrationDlg; }
    QDockWidget *dock() const { return displayDock; }

private:
    QWidget *parent = nullptr;
    QList<_GuiElement *> elements;
    _GuiElement settingsElement;
    _GuiElement calibrationElement;
    _GuiElement displayElement;
    IOManager *manager = nullptr;
    BackendVersions *versions = nullptr;
    bool observerMode = false;

    MtSettingsDlg *settingsDlg = nullptr;
    MtCalibrationDlg *calibrationDlg = nullptr;
    QDockWidget *displayDock = nullptr;
};

#endif
