#include "CameraSettingsModule.h"

#include "CameraSettingsDlg.h"
#include "ModuleParams.h"

#include <QAction>
#include <QWidget>

CameraSettingsModule::CameraSettingsModule()
{
    guiElement.menu_position = 0;
    guiElement.menu_order = 0;
    guiElement.enabled_during_measurement = 0;
}

CameraSettingsModule::~CameraSettingsModule() = default;

QString CameraSettingsModule::get_module_name() const
{
    return tr("GUI Camera Settings");
}

QString CameraSettingsModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(9).arg(4);
}

void CameraSettingsModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode);
}

QList<_GuiElement *> CameraSettingsModule::get_gui_elements()
{
    if (guiElements.isEmpty()) {
        auto *dialog = new CameraSettingsDlg(ioManager, moduleParent, backendVersions);
        guiElement.widget = dialog;
        guiElement.menu_name = tr("&Settings");
        guiElement.menu_order = 200;
        guiElement.menu_position = 510;
        guiElement.enabled_during_measurement = 0;
        auto *action = new QAction(tr("C&ameras"), this);
        action->setShortcut(QKeySequence(tr("F7")));
        action->setStatusTip(tr("Change camera settings"));
        action->setWhatsThis(tr("Change camera settings"));
        connect(action, &QAction::triggered, dialog, &CameraSettingsDlg::update_and_exec);
        guiElement.action = action;
        guiElements.append(&guiElement);
    }
    return guiElements;
}

void CameraSettingsModule::about_to_exit_module()
{
    if (auto *dialog = qobject_cast<CameraSettingsDlg *>(guiElement.widget))
        dialog->about_to_exit();
}

void CameraSettingsModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
