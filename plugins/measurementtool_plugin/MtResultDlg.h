#ifndef MTRESULTDLG_H
#define MTRESULTDLG_H

#include "ui_MtResultDlg.h"

#include <QDialog>

class IOManager;

// The result of a tip calibration: tool, its reference and the tip residual;
// Accept makes the Controller keep the new calibration.
class MtResultDlg : public QDialog
{
    Q_OBJECT
public:
    MtResultDlg(IOManager *manager, QWidget *parent);

    Ui_MtResultDlgClass &form() { return ui; }

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_cancel_clicked();
    void on_pushButton_accept_clicked();

private:
    void report(const QString &text);

    Ui_MtResultDlgClass ui;
    IOManager *manager;
};

#endif
