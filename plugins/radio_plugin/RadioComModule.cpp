#include "RadioComModule.h"

#include "ModuleParams.h"
#include "RadioComDlg.h"

#include <QAction>

RadioComModule::RadioComModule()
{
    guiElement.enabled_during_measurement = 0;
}

RadioComModule::~RadioComModule() = default;

QString RadioComModule::get_module_name() const
{
    return tr("GUI BEX Radio info");
}

QString RadioComModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(7);
}

void RadioComModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, parentWidget, backendVersions, observerMode);
}

QList<_GuiElement *> RadioComModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    auto *dialog = new RadioComDlg(ioManager, parentWidget, backendVersions);
    auto *action = new QAction(tr("BEX &Radio info"), this);
    action->setStatusTip(tr("Open the BEX Radio info dialog"));
    action->setWhatsThis(tr("Show the BEX Radio information"));
    connect(action, &QAction::triggered, dialog, &RadioComDlg::update_and_exec);
    guiElement.action = action;
    guiElement.menu_position = 525;
    guiElement.menu_name = tr("&Settings");
    guiElement.menu_order = 200;
    guiElement.widget = dialog;
    guiElement.enabled_during_measurement = 0;
    guiElements.append(&guiElement);
    return guiElements;
}

void RadioComModule::about_to_exit_module() {}

void RadioComModule::exit_module()
{
    delete guiElement.widget;
    guiElement.widget = nullptr;
    guiElements.clear();
}
