#include "BodyCalModule.h"

#include "BodyCalibrationDlg.h"
#include "ModuleParams.h"

#include <QAction>
#include <QWidget>

BodyCalModule::BodyCalModule()
{
    guiElement.menu_position = 0;
    guiElement.menu_order = 0;
    guiElement.enabled_during_measurement = 0;
}

BodyCalModule::~BodyCalModule() = default;

QString BodyCalModule::get_module_name() const
{
    return tr("GUI Body Calibration");
}

QString BodyCalModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(4).arg(6);
}

void BodyCalModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode);
}

QList<_GuiElement *> BodyCalModule::get_gui_elements()
{
    if (guiElements.isEmpty() && !observerMode) {
        auto *dialog = new BodyCalibrationDlg(ioManager, moduleParent, backendVersions);
        guiElement.widget = dialog;
        guiElement.menu_name = tr("&Calibration");
        guiElement.menu_order = 300;
        guiElement.menu_position = 610;
        guiElement.enabled_during_measurement = 0;
        auto *action = new QAction(tr("&Body"), this);
        action->setShortcut(QKeySequence(tr("F6")));
        action->setStatusTip(tr("Perform the calibrations of 6DOF rigid bodies"));
        action->setWhatsThis(tr("Perform the calibrations of 6DOF rigid bodies"));
        connect(action, &QAction::triggered, dialog, &BodyCalibrationDlg::update_and_exec);
        guiElement.action = action;
        guiElements.append(&guiElement);
    }
    return guiElements;
}

void BodyCalModule::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<BodyCalibrationDlg *>(guiElement.widget))
        dialog->about_to_exit();
}

void BodyCalModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
