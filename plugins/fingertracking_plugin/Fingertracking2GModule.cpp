/*
 * Builds the module's GUI elements once and caches them: a settings and a calibration menu entry,
 * both opening the administration dialog on their own page, and a dock with the live data display.
 * about_to_exit_module lets the display finish before exit_module deletes the held widgets and
 * clears the cache, so a later get_gui_elements call builds everything anew.
 */
#include "Fingertracking2GModule.h"

#include "CalibrationDlg.h"
#include "FingertrackingAdministrationDlg.h"
#include "FingertrackingDataDisplay.h"

QList<_GuiElement *> Fingertracking2GModule::get_gui_elements()
{
    // A second call returns the cached list, so dialogs and the dock are created only once per
    // build.
    if (!guiElements.isEmpty())
        return guiElements;
    // For this backend model the list stays empty, and each call checks again.
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE"))
        return guiElements;

    // In observer mode only the display is offered.
    if (!observerMode) {
        auto *admin = new FingertrackingAdministrationDlg(ioManager, moduleParent, backendVersions);
        QAction *settings = newMenuAction(this, tr("F&ingertracking"), tr("Open the Fingertracking administration"),
                                          tr("Open the Fingertracking administration"), QKeySequence(tr("F4")));
        connect(settings, &QAction::triggered, admin, &FingertrackingAdministrationDlg::update_and_exec_page_settings);
        guiElements.append(fillGuiElement(settingsRecord, settings, 621, tr("&Settings"), 200, admin, 0));

        auto *calibrationDlg = new CalibrationDlg(ioManager, moduleParent, backendVersions);
        QAction *calibration = newMenuAction(this, tr("F&ingertracking"), tr("Perform the Fingertracking calibration"),
                                             tr("Perform the Fingertracking calibration"));
        // This action opens the administration dialog's calibration page; calibrationDlg is only
        // kept in calibrationRecord, where exit_module deletes it.
        connect(calibration, &QAction::triggered, admin,
                &FingertrackingAdministrationDlg::update_and_exec_page_calibration);
        guiElements.append(fillGuiElement(calibrationRecord, calibration, 721, tr("&Calibration"), 300,
                                          calibrationDlg, 0));
    }

    auto *display = new FingertrackingDataDisplay(ioManager, moduleParent, backendVersions, get_module_version());
    QDockWidget *dock = newDisplayDock(tr("Fingertracking Display"), moduleParent, display);
    QAction *toggle = describeAction(dock->toggleViewAction(), tr("F&ingertracking"),
                                     tr("Show the Fingertracking tracking data"),
                                     tr("Show the Fingertracking tracking data"));
    guiElements.append(fillGuiElement(displayRecord, toggle, 6201, tr("&Display"), 400, dock, 1));
    return guiElements;
}

void Fingertracking2GModule::about_to_exit_module()
{
    auto *dock = qobject_cast<QDockWidget *>(displayRecord.widget);
    // Nothing to do before get_gui_elements has built the dock or after exit_module has deleted
    // it.
    if (!dock)
        return;
    if (auto *display = dock->findChild<FingertrackingDataDisplay *>())
        display->about_to_exit();
}

// The administration dialog is left to its parent window.
void Fingertracking2GModule::exit_module()
{
    delete calibrationRecord.widget;
    calibrationRecord.widget = nullptr;
    delete displayRecord.widget;
    displayRecord.widget = nullptr;
    guiElements.clear();
}
