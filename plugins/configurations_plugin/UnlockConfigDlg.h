#ifndef UNLOCKCONFIGDLG_H
#define UNLOCKCONFIGDLG_H

#include <QDialog>
#include <QString>

#include "ui_UnlockConfigDlg.h"

class IOManager;
class QValidator;

// Removes the password of the active configuration after the Controller has
// accepted the password or the super password.
class UnlockConfigDlg : public QDialog
{
    Q_OBJECT

public:
    UnlockConfigDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::UnlockConfigurationDialog ui;
    IOManager *io_manager;
    QString config_id;
    QValidator *validator;
};

#endif
