/*
 * Builds the inertial plug-in's four GUI elements on the first get_gui_elements call and returns
 * the cached list on every later call. Each widget gets the same link, parent and version data.
 * The status bar is the one element without a menu action. about_to_exit_module passes shutdown to
 * the hybrid body dialog, the settings dialog and the status bar, found through the stored
 * elements.
 */
#include "InertialTrackingModule.h"

#include "HybridBodyCalibrationDlg.h"
#include "InertialCalibrationDlg.h"
#include "InertialSettingsDlg.h"
#include "InertialStatusBar.h"

QList<_GuiElement *> InertialTrackingModule::get_gui_elements()
{
    // Non-empty means the elements were already built; building again would create a second set of
    // widgets.
    if (!guiElements.isEmpty())
        return guiElements;

    // The dialogs only keep their arguments here; they talk to the Controller
    // when the operator opens them.
    auto *settings = new InertialSettingsDlg(ioManager, moduleParent, backendVersions);
    const QString settingsTip = tr("Change the Inertial Sensor settings");
    fillDialogElement(element_settings, newMenuAction(this, tr("In&ertial Sensor"), settingsTip, settingsTip), 522,
                      tr("&Settings"), 200, settings);

    auto *hybrid = new HybridBodyCalibrationDlg(ioManager, moduleParent, backendVersions);
    const QString hybridTip = tr("Calibrate a Hybrid Body");
    fillDialogElement(element_hybrid_body, newMenuAction(this, tr("&Hybrid Body"), hybridTip, hybridTip), 720,
                      tr("&Calibration"), 300, hybrid);

    auto *gyro = new InertialCalibrationDlg(ioManager, moduleParent, backendVersions);
    const QString gyroTip = tr("Calibrate a inertial sensor");
    fillDialogElement(element_sensor_calibration,
                      newMenuAction(this, tr("In&ertial Sensor Calibration"), gyroTip, gyroTip), 420,
                      tr("&Calibration"), 300, gyro);

    fillGuiElement(element_status_bar, nullptr, -1, QString(), -1,
                   new InertialStatusBar(ioManager, moduleParent, backendVersions), 1);

    guiElements << &element_settings << &element_hybrid_body << &element_sensor_calibration << &element_status_bar;
    return guiElements;
}

void InertialTrackingModule::about_to_exit_module()
{
    // qobject_cast yields null for a null widget or one of another type, and the call is then
    // skipped.
    if (auto *hybrid = qobject_cast<HybridBodyCalibrationDlg *>(element_hybrid_body.widget))
        hybrid->about_to_exit();
    if (auto *settings = qobject_cast<InertialSettingsDlg *>(element_settings.widget))
        settings->about_to_exit();
    if (auto *bar = qobject_cast<InertialStatusBar *>(element_status_bar.widget))
        bar->about_to_exit();
}
