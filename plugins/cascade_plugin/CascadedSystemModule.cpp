#include "CascadedSystemModule.h"

#include "CascadedSettingsDlg.h"
#include "ModuleParams.h"

#include <QAction>

CascadedSystemModule::CascadedSystemModule()
{
    guiElement.enabled_during_measurement = 0;
}

CascadedSystemModule::~CascadedSystemModule() = default;

QString CascadedSystemModule::get_module_name() const
{
    return tr("GUI Cascaded System");
}

QString CascadedSystemModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(0).arg(7);
}

void CascadedSystemModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, mainWindow, backendVersions, observerMode);
}

QList<_GuiElement *> CascadedSystemModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE"))
        return guiElements;
    auto *dialog = new CascadedSettingsDlg(ioManager, mainWindow, backendVersions);
    guiElement.widget = dialog;
    guiElement.menu_name = tr("&Settings");
    guiElement.menu_order = 200;
    guiElement.menu_position = 750;
    guiElement.enabled_during_measurement = 0;
    auto *action = new QAction(tr("&Cascaded System"), this);
    action->setStatusTip(tr("Open the Cascaded System settings dialog"));
    action->setWhatsThis(tr("Cascaded System settings"));
    connect(action, &QAction::triggered, dialog, &CascadedSettingsDlg::update_and_exec);
    guiElement.action = action;
    guiElements.append(&guiElement);
    return guiElements;
}

void CascadedSystemModule::about_to_exit_module() {}

void CascadedSystemModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
