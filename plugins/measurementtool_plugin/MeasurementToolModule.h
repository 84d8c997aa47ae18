#ifndef MEASUREMENTTOOLMODULE_H
#define MEASUREMENTTOOLMODULE_H

#include "ModuleBase.h"

#include <QObject>

class MtCalibrationDlg;
class MtSettingsDlg;

// The measurement tool plug-in: its settings dialog, the tip calibration and
// the dock with the live tool data. Sends no command itself. Observer mode is
// set only by a bool.
class MeasurementToolModule : public QObject, public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)
public:
    MeasurementToolModule()
        : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Measurement Tool"), 1, 3, 6, ObserverFlag::BoolOnly)
    {
    }

    void about_to_exit_module() override;
    QList<_GuiElement *> get_gui_elements() override;

    MtSettingsDlg *settingsDialog() const;
    MtCalibrationDlg *calibrationDialog() const;
    QDockWidget *dock() const { return qobject_cast<QDockWidget *>(displayElement.widget); }

private:
    _GuiElement settingsElement;
    _GuiElement calibrationElement;
    _GuiElement displayElement;
};

#endif
