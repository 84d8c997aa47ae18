/*
 * Wizard page that has the Controller carry out and verify its BIOS update behind a busy progress
 * bar, then closes the wizard whatever the outcome. Showing the page starts doUpdate half a second
 * later through a single-shot timer. The running flag keeps a second show event from starting
 * another run while one is going. isBiosUpdateAvailable asks the Controller once and caches a
 * successful answer in availability: -1 unknown, 0 none, 1 available.
 */
#include "BiosUpdatePage.h"

#include <QMessageBox>
#include <QTimer>
#include <QWizard>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "ObxSupport.h"
#include "ObxVersion.h"

namespace {
bool biosCapable(const BackendVersions *v)
{
    // Requires a protocol version of at least 1.11; with no version data this is false.
    return v && !obxLess(v->protocol_version, VersionInfo(1, 11, -1));
}
}

BiosUpdatePage::BiosUpdatePage(IOManager *link, QWidget *wizard, BackendVersions *versions)
    : QWizardPage(wizard), ioManager(link), backendVersions(versions), wizardWidget(wizard), availability(-1),
      running(false)
{
    setupUi(this);
    setTitle(tr("Verifying update"));
    setFinalPage(true);
    label_noswitchoff->setStyleSheet(QStringLiteral("QLabel {color: red;font-weight: 600;} "));
    if (versions && versions->model == QLatin1String("VELOQUBE"))
        label_noswitchoff->setText(tr("During this process you must NOT switch off the VELOQUBE!!!"));
    else
        label_noswitchoff->setText(tr("During this process you must NOT switch off the OBX!!!"));
}

bool BiosUpdatePage::isBiosUpdateAvailable()
{
    if (availability == 0 || availability == 1)
        return availability == 1;
    if (!biosCapable(backendVersions) || !ioManager)
        return false;
    char value[200];
    if (ioManager->get_par(value, "system bios_update available") != 0)
        return false;
    // Quotes are removed first, so both 'none' and none count as no update.
    const QString rest = controllerText(value).remove(QLatin1Char('\''));
    availability = rest == QLatin1String("none") ? 0 : 1;
    return availability == 1;
}

void BiosUpdatePage::showEvent(QShowEvent *event)
{
    QWizardPage::showEvent(event);
    if (running)
        return;
    // A maximum of 0 turns the Qt progress bar into a busy indicator.
    progressBar->setMaximum(0);
    progressBar->setValue(0);
    running = true;
    QTimer::singleShot(500, this, &BiosUpdatePage::doUpdate);
}

void BiosUpdatePage::doUpdate()
{
    label_status->setText(tr("Verifying ..."));
    // Without a capable protocol nothing is sent, and the wizard is accepted at once.
    if (biosCapable(backendVersions)) {
        int result = -1;
        if (ioManager) {
            ioManager->configure_next_cmd(true, 30000, true);
            result = ioManager->set_par("system bios_update");
            // A result of 1 means the command is still running. The page then waits for it,
            // keeping user input and socket notifiers out of the event loop; 0 means success.
            if (result == 1)
                result = ioManager->wait_async_execute_cmd(
                    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        }
        if (result != 0) {
            // A range of 0 to 1 at value 0 stops the busy animation and shows an empty bar.
            progressBar->setMaximum(1);
            progressBar->setValue(0);
            label_status->setText(tr("Verification failed!!!"));
            QMessageBox box(QMessageBox::Critical, tr("Error"),
                            tr("Verifying last update failed!") + QLatin1Char('\n') + obxSupportSentence(),
                            QMessageBox::Ok, this);
            box.setDefaultButton(QMessageBox::Ok);
            box.exec();
        } else {
            label_status->setText(tr("Verification successful!"));
        }
    }
    // Cleared before accept, so a later show can start a new run.
    running = false;
    if (QWizard *w = qobject_cast<QWizard *>(wizardWidget))
        w->accept();
}
