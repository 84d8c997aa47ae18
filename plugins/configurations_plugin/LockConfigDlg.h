/*
 * Declares the password-lock dialog. It holds the IOManager link, the id shown in its label, and
 * one validator shared by both password fields.
 */
#ifndef LOCKCONFIGDLG_H
#define LOCKCONFIGDLG_H

#include <QDialog>
#include <QString>

#include "ui_LockConfigDlg.h"

class IOManager;
class QValidator;

// Protects the active configuration with a password.
class LockConfigDlg : public QDialog
{
    Q_OBJECT

public:
    LockConfigDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::LockConfigurationDialog ui;
    IOManager *io_manager;
    QString config_id;
    QValidator *validator;
};

#endif
