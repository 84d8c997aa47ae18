/*
 * Last wizard page: compares the master controller's versions with the highest versions the module
 * server knows and tells whether the Controller is up to date. The module server is a shared
 * exemplar, created on first use with the page's link, folder and versions. The destructor
 * releases it so the next run of the assistant starts from fresh data.
 */
#include "FinishPage.h"

#include "ObxController.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxVersion.h"

FinishPage::FinishPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions)
    : ObxWizardPage(io, parent, appDirPath, versions), appDir(appDirPath)
{
    ui.setupUi(this);
    setFinalPage(true);
    ui.lbl_currentSystemVersion_2->hide();
    ui.lbl_currentSystemVersion->hide();
}

FinishPage::~FinishPage()
{
    // The next use of the assistant reads the images and controllers anew.
    ObxModuleServer::ReleaseExemplar();
}

void FinishPage::onSendModulParentVersion(QString version)
{
    ui.lbl_orvena2Version->setText(version);
}

void FinishPage::showEvent(QShowEvent *event)
{
    ObxWizardPage::showEvent(event);
    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, appDir, backendVersions);
    if (server->listObxController.isEmpty())
        return;
    ObxController *master = server->listObxController.first();
    // The versions are read again, because the update may have changed them since the server was
    // filled.
    master->updateVersions();
    ui.lbl_message->show();
    // An older system version or an older controller version is enough for "not up-to-date".
    if (obxLess(master->systemVersion, server->highestSystemVersion)
        || obxLess(master->controllerVersion, server->highestControllerVersion))
        ui.lbl_message->setText(tr("<font color=red>Your Controller is not up-to-date</font>"));
    else
        ui.lbl_message->setText(tr("<font color=black>Congratulations! Your Controller is up-to-date</font>"));
    ui.lbl_currentFirmwareVersion->setText(master->systemVersion.toString());
    // When the only row is the no-update row, the message is hidden.
    if (server->listObxDisplay.size() == 1 && server->listObxDisplay.first()->type == OBX_NO_UPDATE)
        ui.lbl_message->hide();
}
