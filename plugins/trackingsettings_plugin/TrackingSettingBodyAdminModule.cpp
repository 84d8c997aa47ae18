#include "TrackingSettingBodyAdminModule.h"

#include "BodyAdministrationDlg.h"
#include "ModuleParams.h"
#include "TrackingDlg.h"

#include <QAction>

TrackingSettingBodyAdminModule::TrackingSettingBodyAdminModule()
{
    trackingElement.enabled_during_measurement = 0;
    bodyAdminElement.enabled_during_measurement = 0;
}

TrackingSettingBodyAdminModule::~TrackingSettingBodyAdminModule() = default;

QString TrackingSettingBodyAdminModule::get_module_name() const
{
    return tr("GUI Settings Tracking");
}

QString TrackingSettingBodyAdminModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(2).arg(5);
}

void TrackingSettingBodyAdminModule::set_param(QString name, QVariant value)
{
    storeModuleParam(name, value, ioManager, parentWidget, backendVersions, observerMode);
}

QList<_GuiElement *> TrackingSettingBodyAdminModule::get_gui_elements()
{
    if (!elementList.isEmpty())
        return elementList;
    auto *tracking = new TrackingDlg(ioManager, parentWidget, backendVersions, get_module_version());
    trackingElement.widget = tracking;
    trackingElement.menu_name = tr("&Settings");
    trackingElement.menu_order = 200;
    trackingElement.menu_position = 535;
    trackingElement.enabled_during_measurement = 0;
    auto *trackingAction = new QAction(tr("&Tracking"), this);
    const QString trackingHelp =
        tr("Change settings of the 6DOF standard bodies and the 3DOF markers and body administration");
    trackingAction->setStatusTip(trackingHelp);
    trackingAction->setWhatsThis(trackingHelp);
    connect(trackingAction, &QAction::triggered, tracking, &TrackingDlg::update_and_exec);
    trackingElement.action = trackingAction;
    elementList.append(&trackingElement);

    auto *admin = new BodyAdministrationDlg(ioManager, parentWidget, backendVersions);
    bodyAdminElement.widget = admin;
    bodyAdminElement.menu_name = tr("&Settings");
    bodyAdminElement.menu_order = 200;
    bodyAdminElement.menu_position = 537;
    bodyAdminElement.enabled_during_measurement = 0;
    auto *adminAction = new QAction(tr("&Body administration"), this);
    adminAction->setShortcut(QKeySequence(tr("F8")));
    adminAction->setStatusTip(tr("Settings of all bodies"));
    adminAction->setWhatsThis(tr("Settings of all bodies"));
    connect(adminAction, &QAction::triggered, admin, &BodyAdministrationDlg::update_and_exec);
    bodyAdminElement.action = adminAction;
    elementList.append(&bodyAdminElement);
    return elementList;
}

void TrackingSettingBodyAdminModule::about_to_exit_module()
{
    if (auto *admin = qobject_cast<BodyAdministrationDlg *>(bodyAdminElement.widget))
        admin->about_to_exit();
}

void TrackingSettingBodyAdminModule::exit_module()
{
    delete trackingElement.widget;
    trackingElement.widget = nullptr;
    delete bodyAdminElement.widget;
    bodyAdminElement.widget = nullptr;
    elementList.clear();
}
