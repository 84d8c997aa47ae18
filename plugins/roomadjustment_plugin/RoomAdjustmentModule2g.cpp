#include "RoomAdjustmentModule2g.h"

#include "ModuleParams.h"
#include "RoomAdjustmentDlg2g.h"

#include <QAction>
#include <QWidget>

RoomAdjustmentModule2g::RoomAdjustmentModule2g()
{
    guiElement.menu_position = 0;
    guiElement.menu_order = 0;
    guiElement.enabled_during_measurement = 0;
}

RoomAdjustmentModule2g::~RoomAdjustmentModule2g() = default;

QString RoomAdjustmentModule2g::get_module_name() const
{
    return tr("GUI Room Adjustment");
}

QString RoomAdjustmentModule2g::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(0).arg(5);
}

void RoomAdjustmentModule2g::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode);
}

QList<_GuiElement *> RoomAdjustmentModule2g::get_gui_elements()
{
    if (guiElements.isEmpty() && !observerMode && ioManager) {
        auto *dialog = new RoomAdjustmentDlg2g(ioManager, moduleParent, backendVersions, get_module_version());
        guiElement.widget = dialog;
        guiElement.menu_name = tr("&Calibration");
        guiElement.menu_order = 300;
        guiElement.menu_position = 555;
        guiElement.enabled_during_measurement = 0;
        auto *action = new QAction(tr("Room a&djustment"), this);
        action->setShortcut(QKeySequence(tr("Shift+F5")));
        action->setStatusTip(tr("Perform the room adjustment incl. COOTrans"));
        action->setWhatsThis(tr("Adjust the room coordinate system"));
        connect(action, &QAction::triggered, dialog, &RoomAdjustmentDlg2g::update_and_exec);
        guiElement.action = action;
        guiElements.append(&guiElement);
    }
    return guiElements;
}

void RoomAdjustmentModule2g::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<RoomAdjustmentDlg2g *>(guiElement.widget))
        dialog->about_to_exit();
}

void RoomAdjustmentModule2g::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
