/*
 * Wires the dialog's accept and reject results to the master's acceptReflexScan and
 * rejectReflexScan, and shows it without blocking.
 */
#include "ReflexScanResultDlg.h"

#include "MonitorModeMaster.h"

ReflexScanResultDlg::ReflexScanResultDlg(IOManager *io, MonitorModeMaster *parent) : QDialog(parent), io(io)
{
    setupUi(this);
    connect(this, &QDialog::accepted, parent, &MonitorModeMaster::acceptReflexScan);
    connect(this, &QDialog::rejected, parent, &MonitorModeMaster::rejectReflexScan);
}

int ReflexScanResultDlg::update_and_exec()
{
    setModal(false);
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
    // Returns 0 at once; the answer arrives later through accepted or rejected.
    return 0;
}
