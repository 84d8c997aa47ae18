/*
 * Declares the dialog that edits owner and description of one configuration: update_and_exec loads
 * the fields and runs it, and the OK slot writes them back.
 */
#ifndef EDITCONFIGDLG_H
#define EDITCONFIGDLG_H

#include <QDialog>
#include <QString>

#include "ui_EditConfigDlg.h"

class IOManager;
class QValidator;

// Changes owner and description of a stored configuration.
class EditConfigDlg : public QDialog
{
    Q_OBJECT

public:
    EditConfigDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec(QString config_id);

private slots:
    void on_pushButton_ok_clicked();

private:
    Ui::EditConfigDialog ui;
    IOManager *io_manager;
    QString config_id;
    QValidator *validator;
};

#endif
