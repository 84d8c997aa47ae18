#include "ConfigurationsModule.h"

#include <QAction>
#include <QWidget>

#include "ChangeConfigurationDlg.h"
#include "ModuleTypes.h"

ConfigurationsModule::ConfigurationsModule()
    : module_parent(nullptr), io_manager(nullptr), backend_versions(nullptr), observer_mode(false)
{
    // The main program stores the link and the versions under these type
    // names; registering them here gives the same type numbers.
    registerModuleTypes();
}

ConfigurationsModule::~ConfigurationsModule() = default;

QString ConfigurationsModule::get_module_name() const
{
    return QStringLiteral("GUI Settings Configuration");
}

QString ConfigurationsModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(7).arg(0);
}

void ConfigurationsModule::set_param(QString name, QVariant value)
{
    if (name == QLatin1String("CommandManager")) {
        io_manager = value.userType() == qMetaTypeId<IOManager *>() ? value.value<IOManager *>() : nullptr;
    } else if (name == QLatin1String("ModuleParent")) {
        module_parent = value.value<QWidget *>();
    } else if (name == QLatin1String("BackendVersions")) {
        backend_versions = value.userType() == qMetaTypeId<BackendVersions *>()
                               ? value.value<BackendVersions *>()
                               : nullptr;
    } else if (name == QLatin1String("ObserverMode")) {
        observer_mode = value.toBool();
    }
}

QList<_GuiElement *> ConfigurationsModule::get_gui_elements()
{
    if (!gui_elements.isEmpty())
        return gui_elements;
    if (observer_mode)
        return gui_elements;

    ChangeConfigurationDlg *dialog = new ChangeConfigurationDlg(io_manager, backend_versions, module_parent);
    gui_element.widget = dialog;
    gui_element.menu_name = tr("&Orvena2");
    gui_element.menu_position = 360;
    gui_element.menu_order = 100;
    gui_element.enabled_during_measurement = 0;

    QAction *action = new QAction(tr("&Configurations"), this);
    action->setStatusTip(tr("Change active configuration or add new configurations"));
    action->setWhatsThis(tr("Change active configuration or add new configurations"));
    gui_element.action = action;
    connect(action, &QAction::triggered, dialog, &ChangeConfigurationDlg::update_and_exec);

    gui_elements.append(&gui_element);
    return gui_elements;
}

void ConfigurationsModule::about_to_exit_module()
{
    if (ChangeConfigurationDlg *dialog = qobject_cast<ChangeConfigurationDlg *>(gui_element.widget))
        dialog->about_to_exit();
}

void ConfigurationsModule::exit_module()
{
    delete gui_element.widget;
    gui_element.widget = nullptr;
    gui_elements.clear();
}
