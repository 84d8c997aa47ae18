#include "SynccardSettingsModule.h"

#include "ModuleParams.h"
#include "SynccardDialog.h"

#include <QAction>

SynccardSettingsModule::SynccardSettingsModule()
{
    guiElement.enabled_during_measurement = 0;
}

SynccardSettingsModule::~SynccardSettingsModule() = default;

QString SynccardSettingsModule::get_module_name() const
{
    return tr("GUI Synccard Settings");
}

QString SynccardSettingsModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(3);
}

void SynccardSettingsModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, parentWidget, backendVersions, observerMode);
}

QList<_GuiElement *> SynccardSettingsModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    auto *dialog = new SynccardDialog(ioManager, parentWidget, backendVersions);
    guiElement.menu_name = tr("&Settings");
    guiElement.menu_order = 200;
    guiElement.menu_position = 520;
    guiElement.enabled_during_measurement = 0;
    guiElement.widget = dialog;
    auto *action = new QAction(tr("&Synccard"), this);
    action->setStatusTip(tr("Change Synccard settings"));
    action->setWhatsThis(tr("Change Synccard settings"));
    action->setShortcut(QKeySequence(tr("Shift+F7")));
    connect(action, &QAction::triggered, dialog, &SynccardDialog::update_and_exec);
    guiElement.action = action;
    guiElements.append(&guiElement);
    return guiElements;
}

void SynccardSettingsModule::about_to_exit_module() {}

void SynccardSettingsModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
