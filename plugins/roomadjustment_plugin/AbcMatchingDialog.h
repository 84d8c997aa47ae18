// Room adjustment based on reference points: the operator types or loads
// points in an object's coordinates, measures the same points with a
// tip-calibrated measurement tool, and the dialog fits the rigid
// transformation between the two lists. OK hands it to the fine tab.
//
// Tracking-data lines arrive on the link's dispatch thread (set_ascii_data);
// they are parsed there with the dialog's own parser and their results reach
// the GUI thread only through queued signals that carry the values. The fit
// of larger point sets runs on a worker thread; the latest edit wins.
#pragma once

#include "MatchingEvaluation.h"
#include "TipMeasurement.h"
#include "bsMatrix.h"
#include "bsVector.h"
#include "ui_AbcMatchingDialog.h"

#include <QDialog>
#include <QMetaType>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class IOManager;
struct BackendVersions;
class QTableWidget;
class QTableWidgetItem;

Q_DECLARE_METATYPE(bsVector)
Q_DECLARE_METATYPE(bsMatrix)

class AbcMatchingDialog : public QDialog, private TipMeasurementListener
{
    Q_OBJECT
public:
    AbcMatchingDialog(IOManager *io, BackendVersions *versions, QWidget *parent = nullptr);
    ~AbcMatchingDialog() override;

    // Dispatch thread: one tracking-data line; -2 when it is rejected
    // (malformed, or too long for the line buffer), else 0.
    int set_ascii_data(const char *key, const char *line);

    unsigned int getRPCount() const { return unsigned(refPoints.size()); }
    bsVector getRP(unsigned int i) const { return i < refPoints.size() ? refPoints[i] : bsVector(); }
    unsigned int getMPCount() const { return unsigned(meaPoints.size()); }
    bsVector getMP(unsigned int i) const { return i < meaPoints.size() ? meaPoints[i] : bsVector(); }
    const bsMatrix &getTrafo() const { return trafoMatrix; }
    // Whether a fit is still being computed on the worker thread.
    bool isEvaluating() const { return evaluating; }

    // Adds a reference row from program code (loading, tests).
    void addPoint_tableWidget_referencePoints(const bsVector &p);

public slots:
    int update_and_exec();
    void apply();

signals:
    void startTipMea();
    void applyTrafoRequest(bsMatrix);
    void do_updateProgressbar(double);
    void do_addMeasuredPoint(bsVector);
    void do_setTrafoText(QString);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    void done(int result) override;

private slots:
    void showTrackingStatus();
    void updateProgressbar(double seconds);
    void addMeasuredPoint(bsVector mean);
    void setTrafoText(const QString &text);

    void on_w_measureButton_clicked();
    void on_w_applyButton_clicked();
    void on_w_closeButton_clicked();
    void on_pushButton_help_clicked();
    void on_w_loadButton_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_addRefPoint_clicked();
    void on_pushButton_removeRefPoint_clicked();
    void on_tableWidget_referencePoints_itemChanged(QTableWidgetItem *item);
    void on_tableWidget_referencePoints_cellClicked(int row, int column);
    void on_tableWidget_measuredPoints_itemSelectionChanged();
    void on_w_removeButton_clicked();
    void on_pushButton_clearMeaPoints_clicked();
    void on_w_orderCheckBox_toggled(bool checked);
    void on_comboBox_meatool_currentIndexChanged(int index);

private:
    bool isMeaToolAvailable();
    void update_comboBox_meatool();
    void load();
    void checkTrafo();
    void applyResult(int generation, const MatchingResult &result);
    void enableApply(bool enable);
    void updateRefPointsVector();
    void updateRefButtons();
    void updateMeaButtons();
    void addRow(QTableWidget *table, const bsVector &p);
    void setRow(QTableWidget *table, int row, const bsVector &p);
    void reportError(const QString &text);

    // Dispatch thread: the measurement's results, handed on as queued signals.
    void tipStartRequested() override;
    void tipProgress(double seconds) override;
    void tipMeasured(const bsVector &mean) override;
    void tipMoved(double variance, double deviation) override;
    void tipTooShort() override;

    Ui_AbcMatchingDialogClass ui;
    IOManager *io;
    BackendVersions *versions;

    TipMeasurement measurement;   // analysed only while the dialog is shown
    bool toolAvailable = false;
    QTimer statusTimer;
    bool editingEnabled = false;
    int toolComboIndex = 0;

    bsMatrix trafoMatrix;
    std::vector<bsVector> refPoints;
    std::vector<bsVector> meaPoints;

    // The fit: one worker; each edit takes a new generation and a running
    // fit of an older one stops at its next assignment.
    QThreadPool evaluator;
    std::shared_ptr<std::atomic<int>> evaluationGeneration;
    int generation = 0;
    bool evaluating = false;
};
