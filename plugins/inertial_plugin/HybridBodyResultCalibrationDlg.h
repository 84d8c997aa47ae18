#ifndef HYBRIDBODYRESULTCALIBRATIONDLG_H
#define HYBRIDBODYRESULTCALIBRATIONDLG_H

#include <QDialog>
#include <QStringList>

#include "ui_HybridBodyResultCalibrationDlg.h"

class IOManager;

// The outcome of a hybrid body's hand-eye calibration: body, sensor,
// residual, sensor delay and (folded) the new rotation matrix. OK takes the
// calibration over on the Controller.
class HybridBodyResultCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    HybridBodyResultCalibrationDlg(IOManager *link, QWidget *parent, QStringList sensor, QString const &name,
                                   QString const &vendor, QString const &model, double residual, double sensorDelay);
    ~HybridBodyResultCalibrationDlg() override;

    void setup_table();
    void update_table();

    Ui_hybridBodyResultCalibrationDialog ui;

public slots:
    int update_and_execute();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_showDetails_clicked();

private:
    IOManager *m_io;
    QWidget *m_parent;
    QStringList m_sensor;
    QString m_name;
    double m_residual;
    double m_sensorDelay;
};

#endif
