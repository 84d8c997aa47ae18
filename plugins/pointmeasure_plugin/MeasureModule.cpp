#include "MeasureModule.h"

#include "MeasureDialog.h"
#include "ModuleTypes.h"

#include <QAction>

MeasureModule::MeasureModule() = default;

MeasureModule::~MeasureModule() = default;

QString MeasureModule::get_module_name() const
{
    return tr("GUI Measurement Tool demo");
}

QString MeasureModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(2);
}

void MeasureModule::set_param(QString name, QVariant value)
{
    registerModuleTypes();
    if (name == QLatin1String("CommandManager"))
        manager = value.canConvert<IOManager *>() ? value.value<IOManager *>() : nullptr;
    else if (name == QLatin1String("ModuleParent"))
        parent = value.value<QWidget *>();
    else if (name == QLatin1String("BackendVersions"))
        versions = value.canConvert<BackendVersions *>() ? value.value<BackendVersions *>() : nullptr;
    else if (name == QLatin1String("ObserverMode"))
        observerMode = value.type() == QVariant::Bool && value.toBool();
}

QList<_GuiElement *> MeasureModule::get_gui_elements()
{
    if (!elements.isEmpty())
        return elements;
    // Old all-in-one systems (model "VELOQUBE" up to system 2.9.3) have no measurement tools.
    bool offered = true;
    if (versions && versions->model == QLatin1String("VELOQUBE")) {
        const VersionInfo &v = versions->system_version;
        offered = v.major > 2 || (v.major == 2 && (v.minor > 9 || (v.minor == 9 && v.patch > 3)));
    }
    if (!offered || observerMode)
        return elements;
    auto *dlg = new MeasureDialog(manager, parent, versions);
    element.menu_name = tr("&Tools");
    element.menu_order = 500;
    element.menu_position = 210;
    element.enabled_during_measurement = 0;
    auto *action = new QAction(tr("&Measurement Tool demo"), this);
    action->setStatusTip(tr("Open the Measurement Tool dialog"));
    action->setWhatsThis(tr("Perform the point collecting by using Measurement Tool"));
    connect(action, &QAction::triggered, dlg, &MeasureDialog::update_and_exec);
    element.action = action;
    element.widget = dlg;
    elements.append(&element);
    return elements;
}

void MeasureModule::about_to_exit_module()
{
    if (auto *dlg = qobject_cast<MeasureDialog *>(element.widget))
        dlg->about_to_exit();
}

void MeasureModule::exit_module()
{
    delete element.widget;
    element.widget = nullptr;
    elements.clear();
}
