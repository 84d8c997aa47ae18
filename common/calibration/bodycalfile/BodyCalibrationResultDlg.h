#ifndef BODYCALIBRATIONRESULTDLG_H
#define BODYCALIBRATIONRESULTDLG_H

#include <QDialog>
#include <QList>
#include <QString>

#include "bex_body6dcal_type.h"

class IOManager;
struct BackendVersions;
class Ui_BodyCalibrationResultDialog;

// One pair of markers (numbers counted from 1, first < second) and their
// distance in mm.
struct MarkerDist
{
    int first;
    int second;
    double distance;
};

bool isDistanceLess(MarkerDist *a, MarkerDist *b);

// A growable grid of booleans, a list of columns, all false when added.
// Starts with 2 columns of 3 entries; never shrinks.
class TableBools
{
public:
    TableBools();
    // Grows to at least rows x cols.
    void resize(int rows, int cols);
    bool at(int row, int col);
    void setAt(bool value, int row, int col);

private:
    QList<QList<bool>> columns;
};

// Shows a body calibration (a body file's markers or the Controller's new
// calibration) before the operator accepts or rejects it.
class BodyCalibrationResultDlg : public QDialog
{
    Q_OBJECT
public:
    BodyCalibrationResultDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~BodyCalibrationResultDlg() override;

    void set_body_name(QString name);
    void set_body_type(QString type);
    // Shows cal, or the Controller's new calibration when cal is null; 1
    // after OK, 0 after Cancel.
    int update_and_exec(bex_body6dcal_type *cal = nullptr);

    const bex_body6dcal_type &record() const { return body; }
    const QList<MarkerDist *> &distances() const { return markerDistances; }

public slots:
    void on_pushButton_showDetails_clicked();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupTables();
    void readNewCalibration();
    void fillMarkerTable();
    void buildDistances();
    void fillDistanceTable();
    void fillDetailTable(bool emission);
    int markerCount() const;

    Ui_BodyCalibrationResultDialog *ui;
    IOManager *io;               // borrowed
    BackendVersions *versions;   // borrowed
    QString bodyName;
    QString bodyType;
    bex_body6dcal_type body;
    QList<MarkerDist *> markerDistances;   // owned
    bool detailsShown = false;
};

#endif
