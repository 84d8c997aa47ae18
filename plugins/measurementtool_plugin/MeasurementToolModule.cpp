#include "MeasurementToolModule.h"

#include "ModuleTypes.h"
#include "MtCalibrationDlg.h"
#include "MtDataDisplay.h"
#include "MtGates.h"
#include "MtSettingsDlg.h"

#include <QAction>
#include <QDockWidget>

MeasurementToolModule::MeasurementToolModule() = default;

MeasurementToolModule::~MeasurementToolModule() = default;

QString MeasurementToolModule::get_module_name() const
{
    return tr("GUI Measurement Tool");
}

QString MeasurementToolModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(3).arg(6);
}

void MeasurementToolModule::set_param(QString name, QVariant value)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager")) {
        manager = value.canConvert<IOManager *>() ? value.value<IOManager *>() : nullptr;
    } else if (name == QLatin1String("ModuleParent")) {
        parent = value.value<QWidget *>();
    } else if (name == QLatin1String("BackendVersions")) {
        versions = value.canConvert<BackendVersions *>() ? value.value<BackendVersions *>() : nullptr;
    } else if (name == QLatin1String("ObserverMode")) {
        observerMode = value.type() == QVariant::Bool && value.toBool();
    }
}

QList<_GuiElement *> MeasurementToolModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    if (!mtOfferedOn(versions))
        return elements;

    if (!observerMode) {
        settingsDlg = new MtSettingsDlg(manager, parent, versions);
        auto *action = new QAction(tr("&Measurement Tool"), this);
        action->setStatusTip(tr("Open the Measurement Tool settings dialog"));
        action->setWhatsThis(tr("Change the Measurement Tool settings"));
        connect(action, &QAction::triggered, settingsDlg, &MtSettingsDlg::update_and_exec);
        settingsElement.action = action;
        settingsElement.menu_position = 660;
        settingsElement.menu_name = tr("&Settings");
        settingsElement.menu_order = 200;
        settingsElement.widget = settingsDlg;
        settingsElement.enabled_during_measurement = 0;
        elements.append(&settingsElement);

        calibrationDlg = new MtCalibrationDlg(manager, parent, versions);
        action = new QAction(tr("&Measurement Tool"), this);
        action->setStatusTip(tr("Open the Measurement Tool tip calibration"));
        action->setWhatsThis(tr("Perform Measurement Tool tip calibration"));
        connect(action, &QAction::triggered, calibrationDlg, &MtCalibrationDlg::update_and_exec);
        calibrationElement.action = action;
        calibrationElement.menu_position = 730;
        calibrationElement.menu_name = tr("&Calibration");
        calibrationElement.menu_order = 300;
        calibrationElement.widget = calibrationDlg;
        calibrationElement.enabled_during_measurement = 0;
        elements.append(&calibrationElement);
    }

    auto *display = new MtDataDisplay(manager, parent, versions);
    displayDock = new QDockWidget(tr("Measurement Tool Display"), parent);
    displayDock->setObjectName(QStringLiteral("MeasurementToolDisplayDock"));
    displayDock->setWidget(display);
    QAction *toggle = displayDock->toggleViewAction();
    toggle->setText(tr("&Measurement Tool"));
    toggle->setStatusTip(tr("Show the Measurement Tool tracking data"));
    toggle->setWhatsThis(tr("Show the Measurement Tool tracking data"));
    displayElement.action = toggle;
    displayElement.menu_position = 6600;
    displayElement.menu_name = tr("&Display");
    displayElement.menu_order = 400;
    displayElement.widget = displayDock;
    displayElement.enabled_during_measurement = 1;
    elements.append(&displayElement);
    return elements;
}

void MeasurementToolModule::about_to_exit_module()
{
    if (auto *dock = qobject_cast<QDockWidget *>(displayElement.widget)) {
        if (auto *display = dock->findChild<MtDataDisplay *>())
            display->about_to_exit();
    }
}

void MeasurementToolModule::exit_module()
{
    if (settingsDlg) {
        delete settingsDlg;
        settingsDlg = nullptr;
    }
    if (calibrationDlg) {
        delete calibrationDlg;
        calibrationDlg = nullptr;
    }
    if (displayDock) {
        delete displayDock;
        displayDock = nullptr;
    }
    settingsElement.widget = calibrationElement.widget = displayElement.widget = nullptr;
    displayElement.action = nullptr;
    elements.clear();
}
