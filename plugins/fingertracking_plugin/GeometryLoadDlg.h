#ifndef GEOMETRYLOADDLG_H
#define GEOMETRYLOADDLG_H

#include <QDialog>
#include <QList>
#include <QStringList>

#include "FingertrackingGeo.h"
#include "ui_GeometryLoadDlg.h"

class IOManager;
struct BackendVersions;

// Loads hand geometries from a file: uploads the file's bytes as chunk text,
// lists the geometries the Controller found in them and imports the chosen ones.
class GeometryLoadDlg : public QDialog
{
    Q_OBJECT
public:
    GeometryLoadDlg(IOManager *link, BackendVersions *versions, QWidget *parent);

    void set_existing_geometry(QList<FingertrackingGeo *> geometries);
    int update_and_exec();

    // One entry of the import list: id 'handedness' x 'fingers' x 'name'.
    static FingertrackingGeo parseImportItem(const QString &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();

private:
    int upload_geometry_file(const QString &path);
    void setupTableWidget();
    void updateTableWidget();
    void load_geometry(const QList<FingertrackingGeo> &selected);
    QStringList delete_duplicate_geometry(const QList<FingertrackingGeo> &selected,
                                          const QList<FingertrackingGeo> &existing);
    void report(const QString &text);

    Ui_GeometryLoadDlgClass ui;
    IOManager *ioManager;
    BackendVersions *versions;
    QWidget *parentWidget_;
    QString lastDir;
    QList<FingertrackingGeo> importItems;
    QList<FingertrackingGeo> existingGeometries;
};

#endif
