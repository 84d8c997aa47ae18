#include "RoomCalModule.h"

#include "ModuleParams.h"
#include "RoomCalibrationDialog.h"

#include <QAction>
#include <QWidget>

RoomCalModule::RoomCalModule()
{
    guiElement.menu_position = 0;
    guiElement.menu_order = 0;
    guiElement.enabled_during_measurement = 0;
}

RoomCalModule::~RoomCalModule() = default;

QString RoomCalModule::get_module_name() const
{
    return tr("GUI Room Calibration");
}

QString RoomCalModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(4).arg(0);
}

void RoomCalModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode);
}

QList<_GuiElement *> RoomCalModule::get_gui_elements()
{
    if (guiElements.isEmpty() && !observerMode) {
        auto *dialog = new RoomCalibrationDialog(ioManager, moduleParent, backendVersions);
        guiElement.menu_name = tr("&Calibration");
        guiElement.menu_position = 540;
        guiElement.menu_order = 300;
        guiElement.widget = dialog;
        guiElement.enabled_during_measurement = 0;
        auto *action = new QAction(tr("&Room"), this);
        action->setShortcut(QKeySequence(tr("F5")));
        action->setStatusTip(tr("Perform a new room calibration"));
        action->setWhatsThis(tr("Perform a new room calibration"));
        connect(action, &QAction::triggered, dialog, &RoomCalibrationDialog::update_and_exec);
        guiElement.action = action;
        guiElements.append(&guiElement);
    }
    return guiElements;
}

void RoomCalModule::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<RoomCalibrationDialog *>(guiElement.widget))
        dialog->about_to_exit();
}

void RoomCalModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
