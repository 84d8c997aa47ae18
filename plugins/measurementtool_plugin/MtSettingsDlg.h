/*
 * Declares the dialog that edits measurement tool settings. It is a QDialog and also a Requester,
 * but it gives that interface's ASCII-data and measurement start/stop callbacks empty bodies. It
 * holds the IOManager and BackendVersions pointers it is constructed with. The private helpers
 * come in groups: readers named ...FromObx plus readMeasurementParameters, setup and update
 * helpers for each table, list and spin box, and writeToolTipDiameterToObx. Edited state sits
 * beside what it was at opening: numToolsAtOpen and numRefsAtOpen next to numTools and numRefs,
 * refOfToolKept next to refOfTool, and the kept... values for the point measurement parameters.
 */
#ifndef MTSETTINGSDLG_H
#define MTSETTINGSDLG_H

#include "DoubleSpinboxDelegate.h"
#include "Requester.h"
#include "ui_MtSettingsDlg.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>

struct BackendVersions;
class IOManager;
class QKeyEvent;

// The measurement tool settings: numbers of tools and references (sent at
// once, restored by cancel), the reference and radio device of each tool,
// tip diameters, the point measurement parameters and the output format
// (collected and sent by OK).
class MtSettingsDlg : public QDialog, public Requester
{
    Q_OBJECT
public:
    struct MtRadioDevice {
        QString vendor;
        QString model_intern;   // the model word the Controller uses in commands
        QString serial;         // at least five digits, zero-padded
        QString model_desc;     // shown to the operator
        // Only vendor, internal model and serial decide emptiness, so a device that has nothing
        // but a description still counts as empty.
        bool isEmpty() const { return vendor.isEmpty() && model_intern.isEmpty() && serial.isEmpty(); }
        // model_desc is ignored, so two records that differ only in their shown description count
        // as the same device.
        bool sameDevice(const MtRadioDevice &o) const
        {
            return vendor == o.vendor && model_intern == o.model_intern && serial == o.serial;
        }
    };

    MtSettingsDlg(IOManager *manager, QWidget *parent, BackendVersions *versions);
    ~MtSettingsDlg() override;

    // The Requester hooks do nothing here: ASCII data is dropped and 0 is returned, and
    // measurement start and stop leave the dialog unchanged.
    int set_ascii_data(const char *, const char *) override { return 0; }
    void set_mea_started() override {}
    void set_mea_stopped() override {}

    // Gives callers mutable access to the generated form, so they can change widgets directly.
    Ui_MtSettingsDlgClass &form() { return ui; }

public slots:
    int update_and_exec();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onShowDlg();
    void on_spinBox_noOfMeaBodies_valueChanged(int iNewNumberOfMeaBodies);
    void on_spinBox_noOfRefBodies_valueChanged(int iNewNumberOfRefBodies);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_tableWidget_meaBodies_cellClicked(int row, int column);
    void on_tableWidget_refBodies_cellClicked(int row, int column);
    void on_tableWidget_availableMt_cellClicked(int row, int column);
    void on_tabWidget_currentChanged(int index);
    void on_doubleSpinBox_duration_valueChanged(double value);
    void on_doubleSpinBox_tipTolerance_valueChanged(double value);
    void on_spinBox_startAngle_valueChanged(int value);
    void on_doubleSpinBox_startLeadTime_valueChanged(double value);
    void on_checkBox_startSimulation_stateChanged(int state);
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void updateTableDevices();

private:
    void enableDialog(bool available);
    bool is_config_locked();
    bool isMtAvailable();
    void updateSpinBoxNoOfMeaBodies();
    void updateSpinBoxNoOfRefBodies();
    void update_max_body_num_warning();
    int getRefIdFromObx(int index);
    void setupListAssingmentsMeaToRef();
    // The next tool's reference and radio device as the Controller holds them.
    void appendToolAssignment();
    void setupTableMeaBodies();
    void updateTableMeaBodies(bool atOpening);
    QString getRefBodyForMeaBody(int index) const;
    void setupTableRefBodies();
    void updateTableRefBodies();
    // The row is passed by reference, so the caller's stored selection, such as selectedToolRow or
    // selectedRightRow, can be changed by the call.
    void setSelection_tableWidget(QTableWidget *table, int &row);
    void activateSelectButton();
    void activateDeSelectButton();
    void refreshAfterAssignment();

    void getMtDeviceValues(int index, MtRadioDevice &device);
    int getAssignedMtDeviceFromObx(int index, MtRadioDevice &device);
    void getMtDeviceDesc(MtRadioDevice &device);
    void setupTablesDevices();
    MtRadioDevice deviceOfRow(int row) const;

    double getToolTipDiameterFromObx(int tool);
    double getToolTipDiameter(int index) const;
    void setupListToolTipDiameter();
    void updateListToolTipDiameter();
    void writeToolTipDiameterToObx();

    void updateDoubleSpinboxDuration();
    void updateDoubleSpinBoxTipTolerance();
    void updateCheckBoxStartSimulation();
    void updateSpinBoxStartAngle();
    void updateDoubleSpinBoxStartLeadTime();
    void readMeasurementParameters();
    void setActualStartMeaSimuValues();
    void setDefaultStartMeaSimuValues();
    void showStartMeaSimuValues(double duration, double tipTolerance, bool simulation, double startAngle,
                                double leadTime);
    void enableControls(bool on);
    void enableStartSimulationControls(bool on);
    void updateCheckBoxUseOldOutputFormat();
    void onHideDlg();

    bool atLeast(int major, int minor) const;
    void report(const QString &text);
    bool readDouble(const char *format, int tool, double *value);
    double readFirstToolValue(const char *format, double fallback, const QString &error);

    Ui_MtSettingsDlgClass ui;
    IOManager *manager;
    BackendVersions *versions;
    QWidget *parentWidget;
    bool initialised = false;
    // The ...AtOpen counts are the values the dialog opened with. numTools and numRefs are the
    // current ones, and maxTools and maxRefs hold their limits.
    int numToolsAtOpen = 0;
    int numTools = 0;
    int maxTools = 0;
    int numRefsAtOpen = 0;
    int numRefs = 0;
    int maxRefs = 0;
    QList<int> refOfTool;
    // A second copy of the tool-to-reference list, kept apart from the one being edited.
    QList<int> refOfToolKept;
    QList<MtRadioDevice> deviceOfTool;
    QList<double> tipDiameters;
    // Starting values until anything is read: duration 1.0, tip tolerance 1.5, no start
    // simulation, start angle 30.0, lead time 0.2.
    double keptDuration = 1.0;
    double keptTipTolerance = 1.5;
    bool keptStartSimulation = false;
    double keptStartAngle = 30.0;
    double keptLeadTime = 0.2;
    // Both selections start at row 0.
    int selectedToolRow = 0;
    int selectedRightRow = 0;
    bool configLocked = false;
    QIcon lockIcon;
    DoubleSpinboxDelegate delegate;
    QTimer devicesTimer;
};

#endif
