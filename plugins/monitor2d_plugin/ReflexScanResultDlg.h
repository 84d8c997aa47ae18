#ifndef REFLEXSCANRESULTDLG_H
#define REFLEXSCANRESULTDLG_H

#include "ui_ReflexScanResultDlg.h"

#include <QDialog>

class IOManager;
class MonitorModeMaster;

// The non-modal question after a reflex scan: accept the scanned areas or not.
class ReflexScanResultDlg : public QDialog, public Ui::ReflexScanResultDlg
{
    Q_OBJECT
public:
    ReflexScanResultDlg(IOManager *io, MonitorModeMaster *parent);

public slots:
    int update_and_exec();

private:
    IOManager *io;
};

#endif
