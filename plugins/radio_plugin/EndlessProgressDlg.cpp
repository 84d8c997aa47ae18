/*
 * Waits modally for a radio channel change: update_and_exec starts a 500 ms poll and blocks in
 * exec until onTimer reads a nonzero channel and accepts.
 */
#include "EndlessProgressDlg.h"

#include "EventLine.h"
#include "IOManager.h"

EndlessProgressDlg::EndlessProgressDlg(IOManager *link, QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), io(link)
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
    pollTimer.start(500);
    return exec();
}

void EndlessProgressDlg::onTimer()
{
    int channel = 0;
    // Failed reads are reported on each tick, but polling goes on.
    if (io->get_par_i(&channel, "bexwpan radio_channel") != 0) {
        sendEventLine(io, "Error: Unable to get channel number");
        return;
    }
    if (channel == 0)
        return;
    pollTimer.stop();
    accept();
}
