#include "InertialTrackingModule.h"

#include "HybridBodyCalibrationDlg.h"
#include "InertialCalibrationDlg.h"
#include "InertialSettingsDlg.h"
#include "InertialStatusBar.h"
#include "ModuleParams.h"

#include <QAction>

InertialTrackingModule::InertialTrackingModule() = default;

InertialTrackingModule::~InertialTrackingModule() = default;

QString InertialTrackingModule::get_module_name() const
{
    return tr("GUI Inertial Tracking");
}

QString InertialTrackingModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(3).arg(1);
}

void InertialTrackingModule::set_param(QString name, QVariant value)
{
    // Observer mode changes nothing in this plug-in.
    bool observerMode = false;
    storeModuleParam(name, value, io_manager, module_parent, backend_versions, observerMode);
}

void InertialTrackingModule::fillMenuElement(_GuiElement &element, QWidget *dialog, const QString &text,
                                             const QString &tip, const QString &menu, int position, int order)
{
    element.widget = dialog;
    element.menu_name = menu;
    element.menu_position = position;
    element.menu_order = order;
    element.enabled_during_measurement = 0;
    auto *action = new QAction(text, this);
    action->setStatusTip(tip);
    action->setWhatsThis(tip);
    element.action = action;
}

QList<_GuiElement *> InertialTrackingModule::get_gui_elements()
{
    if (!gui_elements.isEmpty())
        return gui_elements;

    // The dialogs only keep their arguments here; they talk to the Controller
    // when the operator opens them.
    auto *settings = new InertialSettingsDlg(io_manager, module_parent, backend_versions);
    fillMenuElement(element_settings, settings, tr("In&ertial Sensor"), tr("Change the Inertial Sensor settings"),
                    tr("&Settings"), 522, 200);
    connect(element_settings.action, &QAction::triggered, settings, &InertialSettingsDlg::update_and_exec);

    auto *hybrid = new HybridBodyCalibrationDlg(io_manager, module_parent, backend_versions);
    fillMenuElement(element_hybrid_body, hybrid, tr("&Hybrid Body"), tr("Calibrate a Hybrid Body"),
                    tr("&Calibration"), 720, 300);
    connect(element_hybrid_body.action, &QAction::triggered, hybrid, &HybridBodyCalibrationDlg::update_and_exec);

    auto *gyro = new InertialCalibrationDlg(io_manager, module_parent, backend_versions);
    fillMenuElement(element_sensor_calibration, gyro, tr("In&ertial Sensor Calibration"),
                    tr("Calibrate a inertial sensor"), tr("&Calibration"), 420, 300);
    connect(element_sensor_calibration.action, &QAction::triggered, gyro, &InertialCalibrationDlg::update_and_exec);

    element_status_bar.action = nullptr;
    element_status_bar.menu_name = QString();
    element_status_bar.menu_position = -1;
    element_status_bar.menu_order = -1;
    element_status_bar.enabled_during_measurement = 1;
    element_status_bar.widget = new InertialStatusBar(io_manager, module_parent, backend_versions);

    gui_elements.clear();
    gui_elements << &element_settings << &element_hybrid_body << &element_sensor_calibration << &element_status_bar;
    return gui_elements;
}

void InertialTrackingModule::about_to_exit_module()
{
    if (auto *hybrid = qobject_cast<HybridBodyCalibrationDlg *>(element_hybrid_body.widget))
        hybrid->about_to_exit();
    if (auto *settings = qobject_cast<InertialSettingsDlg *>(element_settings.widget))
        settings->about_to_exit();
    if (auto *bar = qobject_cast<InertialStatusBar *>(element_status_bar.widget))
        bar->about_to_exit();
}

void InertialTrackingModule::exit_module()
{
    for (_GuiElement *e : {&element_settings, &element_hybrid_body, &element_sensor_calibration, &element_status_bar}) {
        delete e->widget;
        e->widget = nullptr;
    }
    gui_elements.clear();
}
