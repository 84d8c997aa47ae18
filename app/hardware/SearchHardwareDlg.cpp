/*
 * Runs the Controller's hardware search as a modal dialog. OK sends "orvena2 reinit" with the
 * time-out from calcTimeoutSeconds, a one-second timer then waits for the reply, and the outcome
 * goes out as an event line. While searching, both buttons are disabled and reject does nothing,
 * so only onTimer's accept ends the dialog.
 */
#include "SearchHardwareDlg.h"
#include "ui_SearchHardwareDlg.h"

#include <QEventLoop>
#include <QTimer>

#include <cstring>

#include "EventLine.h"
#include "IOManager.h"

SearchHardwareDlg::SearchHardwareDlg(QWidget *parent, IOManager *iom)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      ui(new Ui::SearchHardwareDlgClass),
      iom(iom),
      timeoutSeconds(15),
      sendResult(0),
      searching(false)
{
    reply[0] = '\0';
    ui->setupUi(this);
    calcTimeoutSeconds();
}

SearchHardwareDlg::~SearchHardwareDlg()
{
    delete ui;
}

void SearchHardwareDlg::calcTimeoutSeconds()
{
    // The base is 15 s, plus 30 with connected slaves and 45 when "cascade wol_slaves" is "yes":
    // at most 15 + 30 + 45 = 90 s. A failed query adds nothing.
    timeoutSeconds = 15;

    int slaves = 0;
    if (iom->get_par_i(&slaves, "cascade number_of_connected_slaves") == 0 && slaves > 0)
        timeoutSeconds += 30;

    char value[256];
    value[0] = '\0';
    if (iom->get_par(value, "cascade wol_slaves") == 0) {
        value[sizeof(value) - 1] = '\0';
        if (std::strcmp(value, "yes") == 0)
            timeoutSeconds += 45;
    }

    ui->label_4->setText(tr("This may take up to %1 seconds!").arg(timeoutSeconds));
}

int SearchHardwareDlg::update_and_exec()
{
    ui->label_searching->setText(QString());
    ui->progressBar->setMaximum(1);
    ui->progressBar->setEnabled(false);
    ui->pushButton_ok->setEnabled(true);
    ui->pushButton_cancel->setEnabled(true);
    return exec();
}

void SearchHardwareDlg::on_pushButton_ok_clicked()
{
    searching = true;
    setCursor(Qt::WaitCursor);
    ui->label_searching->setText(tr("Searching..."));
    // With maximum 0 and minimum 0, the bar becomes a busy indicator.
    ui->progressBar->setMaximum(0);
    ui->progressBar->setEnabled(true);
    ui->pushButton_ok->setEnabled(false);
    ui->pushButton_cancel->setEnabled(false);

    // The time-out is passed in milliseconds, for example 90 s as 90000.
    iom->configure_next_cmd(true, timeoutSeconds * 1000, false);
    reply[0] = '\0';
    sendResult = iom->execute_cmd(reply, "orvena2 reinit");

    // The wait happens in onTimer, after control has returned to the event loop.
    QTimer::singleShot(1000, this, &SearchHardwareDlg::onTimer);
}

void SearchHardwareDlg::onTimer()
{
    int result = sendResult;
    // Only a command that went out is waited for; a send that failed has
    // nothing outstanding and counts as a failed search.
    if (sendResult == 1)
        result = iom->wait_async_execute_cmd(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    reply[sizeof(reply) - 1] = '\0';

    // Success needs both a 0 result and the exact reply "orvena2 ok".
    if (result == 0 && std::strcmp(reply, "orvena2 ok") == 0)
        sendEventLine(iom, "Search for new hardware...done");
    else
        sendEventLine(iom, "Error: Unable search for new hardware");

    setCursor(Qt::ArrowCursor);
    searching = false;
    // The dialog is accepted in both cases, so searchAndAnnounce also announces after a failed
    // search.
    accept();
}

void SearchHardwareDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void SearchHardwareDlg::reject()
{
    // Once the search runs, the dialog waits for its outcome: leaving earlier
    // would leave the asynchronous command without anyone to complete it.
    if (searching)
        return;
    QDialog::reject();
}

int SearchHardwareDlg::searchAndAnnounce(QWidget *parent, IOManager *iom)
{
    SearchHardwareDlg dialog(parent, iom);
    const int result = dialog.update_and_exec();
    // Only an accepted dialog is announced; Cancel before the search starts returns Rejected.
    if (result == QDialog::Accepted)
        iom->transmit_message("GlobalEvent", "Orvena2", 2, "");
    return result;
}
