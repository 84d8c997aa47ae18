/*
 * Builds the plug-in's menu entries once, creating the What's New dialog and, outside observer
 * mode, the update assistant. At start-up it schedules either the What's New display or the
 * assistant, depending on whether controllers and cameras are current. Those checks go through the
 * shared ObxModuleServer exemplar, which about_to_exit_module releases after telling the wizard to
 * stop.
 */
#include "ObxUpdateModule.h"

#include <QTimer>

#include "NewFeatureDialog.h"
#include "ObxAppDir.h"
#include "ObxModuleServer.h"
#include "ObxUpdateWizard.h"
#include "ObxVersion.h"

ObxUpdateModule::ObxUpdateModule() : ModuleBase(&staticMetaObject, QT_TR_NOOP("GUI Controller Update"), 1, 1, 9)
{
    registerModuleTypes();
}

QList<_GuiElement *> ObxUpdateModule::get_gui_elements()
{
    // Later calls return the cached list, so the dialog, wizard and start-up timers are created
    // only once.
    if (!guiElements.isEmpty())
        return guiElements;

    newFeatureDialog = new NewFeatureDialog(moduleParent, backendVersions);
    QAction *whatsNew = newMenuAction(this, tr("Wh&at's New?"), tr("Get to know new features for the current version"),
                                      tr("Get to know new features for the current version"));
    connect(whatsNew, &QAction::triggered, newFeatureDialog, &NewFeatureDialog::update_and_exec);
    guiElements.append(fillGuiElement(whatsNewElement, whatsNew, 730, tr("&About"), 700, newFeatureDialog, 1));

    // Observer mode offers only What's New; updateWizard stays null, so about_to_exit_module skips
    // it.
    if (observerMode)
        return guiElements;

    updateWizard = new ObxUpdateWizard(ioManager, moduleParent, backendVersions, get_module_version(),
                                       newFeatureDialog);
    QAction *update = newMenuAction(this, tr("&Controller update"), tr("Open the assistant for Controller updates"),
                                    tr("The assistant for Controller updates"));
    guiElements.append(fillDialogElement(updateElement, update, 110, tr("&Tools"), 500, updateWizard));

    if (controllerIsUpToDate() && camerasUpToDate()) {
        QTimer::singleShot(500, updateWizard, &ObxUpdateWizard::on_timer_show_new_feature);
    } else {
        QTimer::singleShot(500, updateWizard, &ObxUpdateWizard::onTimer);
        // This warning fires 100 ms after the assistant's timer; if the assistant opened, its
        // modal exec loop is running and the warning shows above it.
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
    ModuleBase::exit_module();
    // Cleared after the base exit so the accessors report no dialog or wizard afterwards.
    newFeatureDialog = nullptr;
    updateWizard = nullptr;
}

bool ObxUpdateModule::controllerIsUpToDate()
{
    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, obxAppDirPath(), backendVersions);
    // With no controller data there is nothing to compare, so the controller counts as current.
    if (server->listObxData.isEmpty())
        return true;
    // For this model, system versions from 2.7.0 up to but excluding 2.8.1 count as current
    // without the per-controller check.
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
