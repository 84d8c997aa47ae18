#ifndef GEOMETRYDELETEDLG_H
#define GEOMETRYDELETEDLG_H

#include <QDialog>

#include "ui_GeometryDeleteDlg.h"

class IOManager;
class QStandardItemModel;
struct BackendVersions;

// Deletes hand geometries on the Controller, one at a time, from the
// administration dialog's table of geometries; after each deletion that
// dialog rebuilds its hands (its updateModelSelectedHands() slot).
class GeometryDeleteDlg : public QDialog
{
    Q_OBJECT
public:
    GeometryDeleteDlg(IOManager *link, BackendVersions *versions, QWidget *parent);

    void set_model(QStandardItemModel *model);
    int update_and_exec();

private slots:
    void on_pushButton_delete_clicked();
    void on_tableView_clicked(const QModelIndex &index);
    void on_pushButton_exit_clicked();

private:
    void setupTableView();
    void activate_pushButton_delete();

    Ui_GeometryDeleteDlgClass ui;
    IOManager *ioManager;
    BackendVersions *versions;
    QStandardItemModel *model = nullptr;
    QWidget *owner;
};

#endif
