#include "BodyAdjustmentModule.h"

#include "BodyAdjustmentDialog.h"
#include "ModuleParams.h"

#include <QAction>
#include <QWidget>

BodyAdjustmentModule::BodyAdjustmentModule()
{
    guiElement.menu_position = 680;
    guiElement.menu_order = 300;
    guiElement.enabled_during_measurement = 0;
}

BodyAdjustmentModule::~BodyAdjustmentModule() = default;

QString BodyAdjustmentModule::get_module_name() const
{
    return tr("GUI Body Adjustment");
}

QString BodyAdjustmentModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(3).arg(1).arg(4);
}

void BodyAdjustmentModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode);
}

QList<_GuiElement *> BodyAdjustmentModule::get_gui_elements()
{
    // The dialog's construction is cheap: it asks the Controller nothing
    // until it is opened.
    if (guiElements.isEmpty() && ioManager) {
        auto *dialog = new BodyAdjustmentDialog(ioManager, moduleParent, backendVersions);
        guiElement.widget = dialog;
        guiElement.menu_name = tr("&Calibration");
        guiElement.menu_order = 300;
        guiElement.menu_position = 680;
        guiElement.enabled_during_measurement = 0;
        auto *action = new QAction(tr("Body &adjustment"), this);
        action->setShortcut(QKeySequence(tr("Shift+F6")));
        action->setStatusTip(tr("Perform the body adjustment"));
        action->setWhatsThis(tr("Adjust the body coordinate system"));
        connect(action, &QAction::triggered, dialog, &BodyAdjustmentDialog::update_and_exec);
        guiElement.action = action;
        guiElements.append(&guiElement);
    }
    return guiElements;
}

void BodyAdjustmentModule::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<BodyAdjustmentDialog *>(guiElement.widget))
        dialog->about_to_exit();
}

void BodyAdjustmentModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
