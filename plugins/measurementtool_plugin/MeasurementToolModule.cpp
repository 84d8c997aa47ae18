/*
 * Builds the measurement tool's GUI elements once and caches them. Outside observer mode it adds a
 * settings dialog and a tip calibration dialog. It always adds a dock with the live display, whose
 * toggle action serves as the menu entry. If the backend versions do not offer the tool, nothing
 * is built. The accessors cast the stored widgets back, and about_to_exit_module reaches the
 * display through the dock.
 */
#include "MeasurementToolModule.h"

#include "MtCalibrationDlg.h"
#include "MtDataDisplay.h"
#include "MtGates.h"
#include "MtSettingsDlg.h"

QList<_GuiElement *> MeasurementToolModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    // Nothing is cached in this case, so every call checks the versions again.
    if (!mtOfferedOn(backendVersions))
        return guiElements;

    // In observer mode the dialog elements stay unfilled and only the display is offered.
    if (!observerMode) {
        auto *settingsDlg = new MtSettingsDlg(ioManager, moduleParent, backendVersions);
        QAction *action = newMenuAction(this, tr("&Measurement Tool"), tr("Open the Measurement Tool settings dialog"),
                                        tr("Change the Measurement Tool settings"));
        guiElements.append(fillDialogElement(settingsElement, action, 660, tr("&Settings"), 200, settingsDlg));

        auto *calibrationDlg = new MtCalibrationDlg(ioManager, moduleParent, backendVersions);
        action = newMenuAction(this, tr("&Measurement Tool"), tr("Open the Measurement Tool tip calibration"),
                               tr("Perform Measurement Tool tip calibration"));
        guiElements.append(fillDialogElement(calibrationElement, action, 730, tr("&Calibration"), 300, calibrationDlg));
    }

    auto *display = new MtDataDisplay(ioManager, moduleParent, backendVersions);
    QDockWidget *displayDock = newDisplayDock(tr("Measurement Tool Display"), moduleParent, display,
                                              QStringLiteral("MeasurementToolDisplayDock"));
    QAction *toggle = describeAction(displayDock->toggleViewAction(), tr("&Measurement Tool"),
                                     tr("Show the Measurement Tool tracking data"),
                                     tr("Show the Measurement Tool tracking data"));
    guiElements.append(fillGuiElement(displayElement, toggle, 6600, tr("&Display"), 400, displayDock, 1));
    return guiElements;
}

MtSettingsDlg *MeasurementToolModule::settingsDialog() const
{
    return qobject_cast<MtSettingsDlg *>(settingsElement.widget);
}

MtCalibrationDlg *MeasurementToolModule::calibrationDialog() const
{
    return qobject_cast<MtCalibrationDlg *>(calibrationElement.widget);
}

void MeasurementToolModule::about_to_exit_module()
{
    // Only the display is told of the shutdown; the dialogs get no call here.
    if (QDockWidget *displayDock = dock()) {
        if (auto *display = displayDock->findChild<MtDataDisplay *>())
            display->about_to_exit();
    }
}
