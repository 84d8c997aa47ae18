#include "Navrod2GModule.h"

#include "ModuleParams.h"
#include "NavrodDataDisplay.h"
#include "NavrodSettingsDlg.h"

#include <QAction>
#include <QDockWidget>

Navrod2GModule::Navrod2GModule() = default;

// Dialog and dock go only with exit_module(): the main window may still hold them.
Navrod2GModule::~Navrod2GModule() = default;

QString Navrod2GModule::get_module_name() const
{
    return tr("GUI Navrod");
}

QString Navrod2GModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(4).arg(2);
}

void Navrod2GModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, iom, parent_widget, be_versions, observer_mode);
}

QList<_GuiElement *> Navrod2GModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    if (!observer_mode) {
        settingsDlg = new NavrodSettingsDlg(iom, parent_widget, be_versions);
        auto *action = new QAction(tr("&Navrod"), this);
        action->setStatusTip(tr("Open the Navrod settings dialog"));
        action->setWhatsThis(tr("Change the Navrod settings"));
        connect(action, &QAction::triggered, settingsDlg, &NavrodSettingsDlg::update_and_exec);
        settingsElement.action = action;
        settingsElement.menu_position = 651;
        settingsElement.menu_name = tr("&Settings");
        settingsElement.menu_order = 200;
        settingsElement.widget = settingsDlg;
        settingsElement.enabled_during_measurement = 0;
        elements.append(&settingsElement);
    }
    auto *view = new NavrodDataDisplay(iom, parent_widget, be_versions);
    dock = new QDockWidget(tr("Navrod Display"), parent_widget);
    dock->setObjectName(QStringLiteral("NavrodDisplayDock"));
    dock->setWidget(view);
    QAction *toggle = dock->toggleViewAction();
    toggle->setText(tr("&Navrod"));
    toggle->setStatusTip(tr("Show the Navrod tracking data"));
    toggle->setWhatsThis(tr("Show the Navrod tracking data"));
    displayElement.action = toggle;
    displayElement.menu_position = 6501;
    displayElement.menu_name = tr("&Display");
    displayElement.menu_order = 400;
    displayElement.widget = dock;
    displayElement.enabled_during_measurement = 1;
    elements.append(&displayElement);
    return elements;
}

NavrodDataDisplay *Navrod2GModule::display() const
{
    return dock ? dock->findChild<NavrodDataDisplay *>() : nullptr;
}

void Navrod2GModule::about_to_exit_module()
{
    if (NavrodDataDisplay *view = display())
        view->about_to_exit();
}

void Navrod2GModule::exit_module()
{
    delete settingsDlg;
    settingsDlg = nullptr;
    delete dock;
    dock = nullptr;
    settingsElement = _GuiElement();
    displayElement = _GuiElement();
    elements.clear();
}
