#ifndef MTHELPDLG_H
#define MTHELPDLG_H

#include "ui_MtHelpDlg.h"

#include <QDialog>

// How the tip calibration moves the tool's body coordinate system.
class MtHelpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MtHelpDlg(QWidget *parent);

private slots:
    void on_pushButton_exit_clicked();

private:
    Ui_MtHelpDlgClass ui;
};

#endif
