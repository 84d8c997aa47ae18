#ifndef RADIO_ENDLESSPROGRESSDLG_H
#define RADIO_ENDLESSPROGRESSDLG_H

#include <QDialog>
#include <QTimer>

#include "ui_EndlessProgressDlg.h"

class IOManager;

// The busy dialog of a radio channel change: polls the channel until the
// Controller reports one again (anything but 0). No time limit; Escape ends it.
class EndlessProgressDlg : public QDialog
{
    Q_OBJECT
public:
    EndlessProgressDlg(IOManager *io, QWidget *parent);
    ~EndlessProgressDlg() override;

    Ui_EndlessProgressDlgClass ui;
    IOManager *io;
    QTimer pollTimer;

public slots:
    int update_and_exec();

private slots:
    void onTimer();
};

#endif
