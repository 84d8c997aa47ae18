/*
 * Declares the dialog that writes chosen hand geometries into a file. The caller hands over the
 * known geometries through either set_existing_geometry overload, then update_and_exec fills the
 * table and runs the dialog. The selection slots drive the buttons, and Save leads through
 * saveGeometryFile to download_into_file for one path.
 */
#ifndef GEOMETRYSAVEDLG_H
#define GEOMETRYSAVEDLG_H

#include <QDialog>
#include <QList>
#include <QStringList>

#include "FingertrackingGeo.h"
#include "ui_GeometrySaveDlg.h"

class IOManager;
class QStandardItemModel;
struct BackendVersions;

// Saves chosen hand geometries of the Controller into one .dat file: the
// Controller prepares them as one export stream, fetched chunk by chunk.
class GeometrySaveDlg : public QDialog
{
    Q_OBJECT
public:
    GeometrySaveDlg(IOManager *link, BackendVersions *versions, QWidget *parent);

    void set_existing_geometry(QStandardItemModel *model);
    void set_existing_geometry(QList<FingertrackingGeo *> geometries);
    int update_and_exec();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();

private:
    void setupTableWidget();
    bool updateTableWidget();
    void enableDialog(bool on);
    // Takes the identifiers of the chosen rows, not row numbers; download_into_file reports its
    // outcome as an int status.
    void saveGeometryFile(const QStringList &ids);
    int download_into_file(const QString &path);
    void report(const QString &text);

    Ui_GeometrySaveDlgClass ui;
    IOManager *ioManager;
    BackendVersions *versions;
    QString lastDir;
    QList<FingertrackingGeo> geometries;
};

#endif
