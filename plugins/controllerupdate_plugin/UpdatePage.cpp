/*
 * Runs one update pass over the module server's rows and then asks whether to restart. startUpdate
 * drives it: it warns the user, locks the wizard buttons and lets calcBlocksToUpdate fill the base
 * page's block total. It then streams each row through the base page's do_obx_update or
 * do_cam_update, with rowRunnable deciding which controller rows may run. The results are added
 * up. A nonzero total shows the failure box; otherwise the protocol version, the cascade, the
 * model and the camera run choose the closing dialog. The two display hooks write the base page's
 * progress text into this page's labels and progress bar.
 */
#include "UpdatePage.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSet>
#include <QWizard>

#include "BackendVersions.h"
#include "IOManager.h"
#include "ObxController.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxVersion.h"

// The wizard pointer is null when the parent is not a QWizard, and setWizardButtonsEnabled then
// does nothing. Without backend versions the model stays empty, so the VELOQUBE branch of
// startUpdate is never taken.
UpdatePage::UpdatePage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions)
    : ObxWizardPage(io, parent, appDirPath, versions),
      wizard(qobject_cast<QWizard *>(parent)),
      model(versions ? versions->model : QString()),
      appDir(appDirPath)
{
    ui.setupUi(this);
}

void UpdatePage::showEvent(QShowEvent *event)
{
    ObxWizardPage::showEvent(event);
    // Each time the page is shown the bar starts at zero, so a later visit does not show the last
    // run's value.
    ui.progressBar->setValue(0);
}

void UpdatePage::showWhatInDialog(QString const &text, QString const &mode)
{
    // The mode "+=" appends the text after one space, so "Sending" with "block 3" becomes "Sending
    // block 3". Any other mode replaces the label.
    if (mode == QLatin1String("+="))
        ui.lbl_what->setText(ui.lbl_what->text() + QLatin1Char(' ') + text);
    else
        ui.lbl_what->setText(text);
}

void UpdatePage::showMessageInDialog(QString const &text, int percent, QString const &mode)
{
    if (mode == QLatin1String("+="))
        ui.lbl_message->setText(ui.lbl_message->text() + QLatin1Char(' ') + text);
    else
        ui.lbl_message->setText(text);
    // The percent is applied in both modes, even when the text is only appended.
    ui.progressBar->setValue(percent);
}

// A row runs only when it is ticked and updatable. A slave controller row also needs known backend
// versions with a protocol of at least 1.7 and a non-empty slave address. A row with no controller
// passes once it is ticked and updatable.
bool UpdatePage::rowRunnable(const ObxDisplay *row) const
{
    if (!row->selected || !row->updatePossible())
        return false;
    if (row->controller && row->controller->isSlave
        && (!backendVersions || obxLess(backendVersions->protocol_version, VersionInfo(1, 7, -1))
            || row->controller->slaveAddress.isEmpty()))
        return false;
    return true;
}

// The total uses the same rowRunnable test as the run loop. Camera rows are left out, so camera
// images add nothing to the block total.
void UpdatePage::calcBlocksToUpdate(ObxModuleServer *server)
{
    blocksDone = 0;
    blocksToUpdate = 0;
    for (const ObxDisplay *row : server->listObxDisplay)
        if (row->type != OBX_CAMERA_UPDATE && rowRunnable(row))
            blocksToUpdate += row->updateBlocks.size();
}

void UpdatePage::setWizardButtonsEnabled(bool enabled)
{
    if (!wizard)
        return;
    // Only Back, Next and Cancel are switched. A button the wizard does not have comes back null
    // and is skipped.
    for (QWizard::WizardButton b : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton})
        if (QAbstractButton *button = wizard->button(b))
            button->setEnabled(enabled);
}

void UpdatePage::startUpdate()
{
    QMessageBox notice(QMessageBox::Information, QStringLiteral("Orvena2"),
                       tr("Don't stop the update process until it is finished!"), QMessageBox::Ok, this,
                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // exec blocks until the user confirms, so nothing is sent before the warning is acknowledged.
    notice.exec();

    if (wizard)
        wizard->update();
    setWizardButtonsEnabled(false);

    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, appDir, backendVersions);
    // More than one controller in the catalogue counts as a cascaded system. That choice sets the
    // labels below and the texts of the closing dialog.
    const bool cascade = server->listObxController.size() > 1;
    remainingTime = 0;
    calcBlocksToUpdate(server);

    int sum = 0;
    // A controller whose row failed does not get its later rows: their chain
    // starts from versions it never reached.
    QSet<const ObxController *> failed;
    // Camera rows are neither filtered by rowRunnable nor skipped after a failure: each one always
    // runs, and its result goes into the total.
    for (ObxDisplay *row : server->listObxDisplay) {
        if (row->type == OBX_CAMERA_UPDATE) {
            ui.label_obx->setText(tr("Update cameras"));
            ui.label_obx2->setText(QString());
            sum += do_cam_update(row);
            continue;
        }
        if (!rowRunnable(row) || failed.contains(row->controller))
            continue;
        if (cascade) {
            ui.label_obx->setText(tr("Update Cascaded System"));
            ui.label_obx2->setText((row->controller->isSlave ? tr("slave %1") : tr("master %1"))
                                       .arg(row->controller->hostname));
        } else {
            ui.label_obx->setText(tr("Update Controller %1").arg(row->controller ? row->controller->hostname
                                                                                  : QString()));
            ui.label_obx2->setText(QString());
        }
        const int result = do_obx_update(row);
        // A row with no controller that fails inserts a null key, so later rows with no controller
        // are skipped as well.
        if (result != 0)
            failed.insert(row->controller);
        sum += result;
    }
    // The page itself is enabled again here, while the wizard buttons stay locked until the end of
    // the function.
    setEnabled(true);

    // Everything the end of the run needs of the catalogue is taken now: once
    // the main window has shut the modules down, the catalogue is gone.
    const bool cameraRun = server->isCameraUpdate();
    const bool veloqube = model == QLatin1String("VELOQUBE");

    // Results are summed, so the camera text appears only when the total is exactly -300. Any
    // other nonzero total, including a mix of failures, gets the general message.
    if (sum != 0) {
        QMessageBox::critical(this, QStringLiteral("Orvena2"),
                              (sum == -300 ? tr("Camera update failed!\n") : tr("Update failed!\n"))
                                  + tr("Please restart the Controller and try again."),
                              QMessageBox::Ok);
    } else if (backendVersions && !obxLess(backendVersions->protocol_version, VersionInfo(0, 17, -1))) {
        QString text, info;
        if (cascade) {
            text = tr("The Cascaded system is updated successfully and must be restarted.");
            info = tr("Do you want to restart the Cascaded System now?\n(This restart may take a few minutes. Do "
                      "not switch off the Cascaded System during restart.)\n\n");
        } else if (veloqube) {
            text = tr("The VELOQUBE is updated successfully and must be restarted.");
            info = tr("Do you want to shut down the VELOQUBE now?\n\nAfter pressing yes, please wait until the "
                      "VELOQUBE power LED turns off,\nthen manually power cycle the VELOQUBE.");
        } else if (cameraRun) {
            text = tr("The cameras are updated successfully and must be restarted manually!");
            info = tr("Please turn off the Controller and any connected POE+ switches.");
        } else {
            text = tr("The Controller is updated successfully and must be restarted.");
            info = tr("Do you want to restart the Controller now?\n(This restart may take a few minutes. Do not "
                      "switch off the Controller during restart.)\n\n");
        }
        // The closing note is added only to the yes/no boxes, because only their Yes answer closes
        // the application.
        if (!cameraRun && !veloqube)
            info += tr("If yes Orvena2 will be closed");
        QMessageBox box(QMessageBox::Information, QStringLiteral("Orvena2"), text, QMessageBox::NoButton, this);
        box.setInformativeText(info);
        // The camera box has only Ok, so exec never returns Yes there and the run always goes to
        // the finish page.
        if (cameraRun) {
            box.setStandardButtons(QMessageBox::Ok);
        } else {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
        }
        if (box.exec() == QMessageBox::Yes) {
            if (ioManager) {
                // The main window is told first, then the Controller is sent one system command:
                // shutdown for VELOQUBE, reboot otherwise. The reply buffer is not read
                // afterwards.
                ioManager->transmit_message("Main_Window", "ObxUpateModule", 1, "AppReadyToShutdown");
                char reply[200];
                ioManager->execute_cmd(reply, "%s", veloqube ? "orvena2 system shutdown" : "orvena2 system reboot");
            }
            emit sendShowFeature();
            emit closeTheApplication();
        } else {
            emit go_to_finish_page();
        }
    } else {
        QMessageBox::information(this, QStringLiteral("Orvena2"),
                                 (cascade ? tr("The Cascaded System is updated successfully.\n")
                                          : tr("The Controller is updated successfully.\n"))
                                     + tr("Please restart the Controller.\n") + tr("Orvena2 will be closed now."),
                                 QMessageBox::Ok);
        if (ioManager)
            ioManager->transmit_message("Main_Window", "ObxUpateModule", 1, "AppReadyToShutdown");
        emit closeTheApplication();
    }
    // Reached after every branch, so the buttons are unlocked again even when the application has
    // been asked to close.
    setWizardButtonsEnabled(true);
}
