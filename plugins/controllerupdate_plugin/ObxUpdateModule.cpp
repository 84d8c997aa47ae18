#include "ObxUpdateModule.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

#include "ModuleTypes.h"
#include "NewFeatureDialog.h"
#include "ObxAppDir.h"
#include "ObxModuleServer.h"
#include "ObxUpdateWizard.h"
#include "ObxVersion.h"

ObxUpdateModule::ObxUpdateModule()
    : mainWindow(nullptr),
      ioManager(nullptr),
      backendVersions(nullptr),
      observerMode(false),
      updateWizard(nullptr),
      newFeatureDialog(nullptr)
{
    registerModuleTypes();
}

ObxUpdateModule::~ObxUpdateModule() = default;

QString ObxUpdateModule::get_module_name() const
{
    return tr("GUI Controller Update");
}

QString ObxUpdateModule::get_module_version() const
{
    return QStringLiteral("v%1.%2.%3").arg(1).arg(1).arg(9);
}

void ObxUpdateModule::set_param(QString name, QVariant value)
{
    if (name == QLatin1String("CommandManager")) {
        ioManager = value.userType() == qMetaTypeId<IOManager *>() ? value.value<IOManager *>() : nullptr;
    } else if (name == QLatin1String("ModuleParent")) {
        mainWindow = value.value<QWidget *>();
    } else if (name == QLatin1String("BackendVersions")) {
        backendVersions = value.userType() == qMetaTypeId<BackendVersions *>() ? value.value<BackendVersions *>()
                                                                                : nullptr;
    } else if (name == QLatin1String("ObserverMode")) {
        observerMode = value.toBool();
    }
}

QList<_GuiElement *> ObxUpdateModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;

    newFeatureDialog = new NewFeatureDialog(mainWindow, backendVersions);
    whatsNewElement.widget = newFeatureDialog;
    whatsNewElement.menu_name = tr("&About");
    whatsNewElement.menu_order = 700;
    QAction *whatsNew = new QAction(tr("Wh&at's New?"), this);
    whatsNew->setStatusTip(tr("Get to know new features for the current version"));
    whatsNew->setWhatsThis(tr("Get to know new features for the current version"));
    connect(whatsNew, &QAction::triggered, newFeatureDialog, &NewFeatureDialog::update_and_exec);
    whatsNewElement.action = whatsNew;
    whatsNewElement.menu_position = 730;
    whatsNewElement.enabled_during_measurement = 1;
    guiElements.append(&whatsNewElement);

    if (observerMode)
        return guiElements;

    updateWizard = new ObxUpdateWizard(ioManager, mainWindow, backendVersions, get_module_version(),
                                       newFeatureDialog);
    updateElement.widget = updateWizard;
    updateElement.menu_name = tr("&Tools");
    updateElement.menu_order = 500;
    updateElement.menu_position = 110;
    updateElement.enabled_during_measurement = 0;
    QAction *update = new QAction(tr("&Controller update"), this);
    update->setStatusTip(tr("Open the assistant for Controller updates"));
    update->setWhatsThis(tr("The assistant for Controller updates"));
    connect(update, &QAction::triggered, updateWizard, &ObxUpdateWizard::update_and_exec);
    updateElement.action = update;
    guiElements.append(&updateElement);

    if (controllerIsUpToDate() && camerasUpToDate()) {
        QTimer::singleShot(500, updateWizard, &ObxUpdateWizard::on_timer_show_new_feature);
    } else {
        QTimer::singleShot(500, updateWizard, &ObxUpdateWizard::onTimer);
        if (!hasObxValidIP())
            QTimer::singleShot(600, updateWizard, &ObxUpdateWizard::onDisplayMsgNoValidIp);
    }
    return guiElements;
}

void ObxUpdateModule::about_to_exit_module()
{
    if (updateWizard)
        updateWizard->on_about_to_exit();
    ObxModuleServer::ReleaseExemplar();
}

void ObxUpdateModule::exit_module()
{
    delete newFeatureDialog;
    newFeatureDialog = nullptr;
    whatsNewElement.widget = nullptr;
    delete updateWizard;
    updateWizard = nullptr;
    updateElement.widget = nullptr;
    guiElements.clear();
}

bool ObxUpdateModule::controllerIsUpToDate()
{
    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, obxAppDirPath(), backendVersions);
    if (server->listObxData.isEmpty())
        return true;
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE")
        && obxLessEq(VersionInfo(2, 7, 0), backendVersions->system_version)
        && obxLess(backendVersions->system_version, VersionInfo(2, 8, 1)))
        return true;
    return server->allControllersUpToDate(true);
}

bool ObxUpdateModule::camerasUpToDate()
{
    return ObxModuleServer::Exemplar(ioManager, obxAppDirPath(), backendVersions)->allCamerasUpToDate();
}

bool ObxUpdateModule::hasObxValidIP()
{
    char buffer[248];
    if (!ioManager || ioManager->get_par(buffer, "system net") != 0)
        return true;
    if (qstrcmp(buffer, "dhcp") != 0)
        return true;
    buffer[0] = '\0';
    ioManager->get_trackbox_ip(buffer);
    const QStringList sections = QString::fromLatin1(buffer).split(QLatin1Char('.'));
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = sections.value(i).toInt(&ok, 10);
        if (!ok)
            return true;
    }
    return !(values[0] == 192 && values[1] == 168 && values[2] == 0 && values[3] == 1);
}
