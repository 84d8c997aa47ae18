#include "Fingertracking2GModule.h"

#include <QAction>
#include <QDockWidget>

#include "CalibrationDlg.h"
#include "FingertrackingAdministrationDlg.h"
#include "FingertrackingDataDisplay.h"
#include "ModuleParams.h"

Fingertracking2GModule::Fingertracking2GModule() = default;

Fingertracking2GModule::~Fingertracking2GModule() = default;

QString Fingertracking2GModule::get_module_name() const
{
    return tr("GUI Fingertracking");
}

QString Fingertracking2GModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(3);
}

void Fingertracking2GModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, link, parentWindow, versions, observerMode);
}

QList<_GuiElement *> Fingertracking2GModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    if (versions && versions->model == QLatin1String("VELOQUBE"))
        return elements;

    if (!observerMode) {
        auto *admin = new FingertrackingAdministrationDlg(link, parentWindow, versions);
        settingsRecord.widget = admin;
        settingsRecord.menu_name = tr("&Settings");
        settingsRecord.menu_order = 200;
        settingsRecord.menu_position = 621;
        settingsRecord.enabled_during_measurement = 0;
        auto *settings = new QAction(tr("F&ingertracking"), this);
        settings->setShortcut(QKeySequence(tr("F4")));
        settings->setStatusTip(tr("Open the Fingertracking administration"));
        settings->setWhatsThis(tr("Open the Fingertracking administration"));
        connect(settings, &QAction::triggered, admin, &FingertrackingAdministrationDlg::update_and_exec_page_settings);
        settingsRecord.action = settings;
        elements.append(&settingsRecord);

        calibrationRecord.widget = new CalibrationDlg(link, parentWindow, versions);
        calibrationRecord.menu_name = tr("&Calibration");
        calibrationRecord.menu_order = 300;
        calibrationRecord.menu_position = 721;
        calibrationRecord.enabled_during_measurement = 0;
        auto *calibration = new QAction(tr("F&ingertracking"), this);
        calibration->setStatusTip(tr("Perform the Fingertracking calibration"));
        calibration->setWhatsThis(tr("Perform the Fingertracking calibration"));
        connect(calibration, &QAction::triggered, admin,
                &FingertrackingAdministrationDlg::update_and_exec_page_calibration);
        calibrationRecord.action = calibration;
        elements.append(&calibrationRecord);
    }

    auto *display = new FingertrackingDataDisplay(link, parentWindow, versions, get_module_version());
    auto *dock = new QDockWidget(tr("Fingertracking Display"), parentWindow);
    dock->setWidget(display);
    displayRecord.widget = dock;
    displayRecord.menu_name = tr("&Display");
    displayRecord.menu_order = 400;
    displayRecord.menu_position = 6201;
    displayRecord.enabled_during_measurement = 1;
    QAction *toggle = dock->toggleViewAction();
    toggle->setText(tr("F&ingertracking"));
    toggle->setStatusTip(tr("Show the Fingertracking tracking data"));
    toggle->setWhatsThis(tr("Show the Fingertracking tracking data"));
    displayRecord.action = toggle;
    elements.append(&displayRecord);
    return elements;
}

void Fingertracking2GModule::about_to_exit_module()
{
    auto *dock = qobject_cast<QDockWidget *>(displayRecord.widget);
    if (!dock)
        return;
    if (auto *display = dock->findChild<FingertrackingDataDisplay *>())
        display->about_to_exit();
}

void Fingertracking2GModule::exit_module()
{
    delete calibrationRecord.widget;
    calibrationRecord.widget = nullptr;
    delete displayRecord.widget;
    displayRecord.widget = nullptr;
    elements.clear();
}
