#ifndef CASCADE_ENDLESSPROGRESSDLG_H
#define CASCADE_ENDLESSPROGRESSDLG_H

#include <QDialog>
#include <QTimer>

#include "ui_EndlessProgressDlg.h"

class IOManager;

// The busy dialog in front of the cascade settings while the master scans
// the LAN for slave candidates; it starts the scan and closes once the master
// reports a number of scanned slaves.
class EndlessProgressDlg : public QDialog
{
    Q_OBJECT
public:
    EndlessProgressDlg(QWidget *parent, IOManager *ioManager);
    ~EndlessProgressDlg() override;

    Ui_EndlessProgressDlgClass ui;
    IOManager *ioManager;
    QTimer pollTimer;

public slots:
    int update_and_exec();

private slots:
    void onTimer();
};

#endif
