#ifndef NEWCONFIGURATIONDLG_H
#define NEWCONFIGURATIONDLG_H

#include <QDialog>

#include "ui_NewConfigurationDlg.h"

class IOManager;

// Creates a configuration, as a copy of the active one or with default
// values, named by the current date and time.
class NewConfigurationDlg : public QDialog
{
    Q_OBJECT

public:
    NewConfigurationDlg(IOManager *io, QWidget *parent);

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_create_clicked();

private:
    Ui::NewConfigurationDialog ui;
    IOManager *io_manager;
};

#endif
