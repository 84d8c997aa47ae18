/*
 * Runs a modal wait dialog around a slave scan. update_and_exec asks the Controller to start the
 * scan. Only on an exact "orvena2 ok" reply does a 500 ms timer start polling the scanned-slave
 * count. The dialog closes with result 1 once that count is zero or more.
 */
#include "EndlessProgressDlg.h"

#include "EventLine.h"
#include "IOManager.h"

#include <cstring>

EndlessProgressDlg::EndlessProgressDlg(QWidget *parent, IOManager *io)
    : QDialog(parent), ioManager(io)
{
    ui.setupUi(this);
    connect(&pollTimer, &QTimer::timeout, this, &EndlessProgressDlg::onTimer);
}

EndlessProgressDlg::~EndlessProgressDlg()
{
    pollTimer.stop();
}

int EndlessProgressDlg::update_and_exec()
{
    char reply[IOManager::kReplySize] = {0};
    if (ioManager && ioManager->execute_cmd(reply, "orvena2 cascade scan_slaves") == 0
        && std::strcmp(reply, "orvena2 ok") == 0) {
        pollTimer.start(500);
    } else if (ioManager) {
        sendEventLine(ioManager, "Error: Unable to start scan for Controller as slaves");
    }
    // If the scan did not start, the timer never runs and the dialog stays open until the operator
    // closes it.
    return exec();
}

void EndlessProgressDlg::onTimer()
{
    // Starts below zero, so only a count the Controller reports as zero or more ends the wait.
    int count = -1;
    if (ioManager->get_par_i(&count, "cascade number_of_scanned_slaves") != 0) {
        // The timer keeps running after a failed read, so every later tick retries and posts
        // another event line.
        sendEventLine(ioManager, "Error: Unable to get number of slaves");
        return;
    }
    if (count >= 0) {
        pollTimer.stop();
        done(1);
    }
}
