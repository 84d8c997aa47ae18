/*
 * Declares the modal administration dialog for finger tracking, whose tool box pages (settings,
 * target library, custom calibration, hand calibration, tactile, tactile test) all show the same
 * hands model, modelSelectedHands, laid out by HandColumn. Each page has its own table of hands
 * and its own setup, update and column-width methods, and it keeps the hand row last chosen in
 * that page's slot of lastHandRow. When the dialog writes to the hands model itself, it holds a
 * ModelUpdate guard so that onModelItemChanged can tell those writes apart from the operator's
 * edits. Four timers drive the periodic work: the calibration picture, target measurement, tracked
 * state and tactile device polling, and stopAllTimer is there to halt them together.
 */
#ifndef FINGERTRACKINGADMINISTRATIONDLG_H
#define FINGERTRACKINGADMINISTRATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QTimer>

#include "BodyLoadDlg.h"
#include "BodySaveDlg.h"
#include "CheckboxDelegate.h"
#include "FingertrackingGeo.h"
#include "SliderDelegate.h"
#include "TargetList.h"
#include "ui_FingertrackingAdministrationDlg.h"

class IOManager;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class GeometryDeleteDlg;
class GeometryLoadDlg;
class GeometrySaveDlg;
struct BackendVersions;
struct bex_body6dcal_type;

// The finger tracking administration: one modal dialog whose pages all work
// on the same hands, the Controller's fingertracking bodies (row r is body
// r+1, shown as "H<r+1>").
class FingertrackingAdministrationDlg : public QDialog
{
    Q_OBJECT
public:
    // Columns of the hands model.
    enum HandColumn {
        // HandColumns comes after the last real column, so it equals the column count, 11, and can
        // size the model. ColHandId is fixed at 0, and each name after it takes the next index.
        ColHandId = 0, ColName, ColGeometry, ColSimulate, ColModel, ColSerial, ColGain, ColTargetLib,
        ColCal, ColIsCal, ColFingers, HandColumns
    };
    // Pages of the tool box.
    enum Page { PageSettings = 0, PageTargetLibrary, PageCustomCal, PageHandCal, PageTactile, PageTactileTest, Pages };

    // The IOManager link and the BackendVersions pointer are stored as given in link and versions,
    // and parent is kept in parentWindow.
    FingertrackingAdministrationDlg(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~FingertrackingAdministrationDlg() override;

    // The generated widgets are public, so anyone holding the dialog can reach them directly.
    Ui_FingertrackingAdministrationDlgClass ui;

    void updateModule();
    void enableDialog(bool enable);
    bool is_config_locked() const;
    bool isFingerTrackingAvailable() const;
    bool isBexWpanAvailable() const;
    void stopAllTimer();
    void set_tableViews_columnwidth();
    void setupModelSelectedHands();
    // Every result is returned through a reference parameter; the single input is the hand row.
    void setInfosFromObx(int row, QString &name, QString &geometry, QString &description, bool &simulate5Fingers,
                         int &fingers, QString &model, QString &serial, QString &targetLibraryId, double &gain);
    void set_model_selected_hands_to_tableviews();
    void setLastSelectionOfAllViews();
    void updateStatusCalibrated_ft();
    QString getModelText(const QString &vendor, const QString &model) const;

    // Settings page.
    int update_spinBox_numberOfHands();
    void update_max_num_fingertracking_warning();
    void setupModelAvailableGeometries();
    void updateModelAvailableGeometries();
    bool getGeoInfosFromObx_ft(FingertrackingGeo &geo, int t);
    int getBodyIdForHandGeo(const char *geometry, int count) const;
    void update_tableView_availableGeometries_ft();
    // hand is a reference parameter, so the result carries both a yes/no answer and a row;
    // exceptHand names the row the caller wants left out of the search.
    bool handGeoExistsToDifferentHand_ft(int &hand, const QString &geometry, int exceptHand);
    // cal is filled through its reference; the bool return tells whether that succeeded.
    bool getMarkersFromHandGeometry_ft(const QString &geometry, bex_body6dcal_type &cal);
    void setAssignmentHandgeometryToBody(const char *geometry);
    void setup_tableView_selectedHands_ft();
    void update_tableView_selectedHands_ft();
    void set_tableView_selectedHands_ft_columnwidth();
    void activate_pushButton_select_ft();
    void activate_pushButton_deselect_ft();
    void activate_pushButton_delete_ft();
    // Takes the model to act on as a parameter, so one method can serve any of the dialog's
    // models.
    void enableDisabledItems(QStandardItemModel *model, bool enable);
    void changeLongName(int row);

    // Hand geometry calibration page.
    void setup_tableView_selectedHands_ftc();
    void update_tableView_selectedHands_ftc();
    void set_tableView_selectedHands_ftc_columnwidth();
    void update_comboBox_geoName_ftc();
    void update_comboBox_fingerSet_ftc();
    void update_label_picture_ftc();
    void update_radioButtons_left_right_ftc();
    void update_checkBox_3_5_ftc();
    void do_frame_ftc_set_enabled(bool enable);
    void changeSimulate5Fingers(int row);
    // Returns an int status, not a bool, so callers get more than pass or fail.
    int doCalibration_ftc();

    // Target library page.
    void setupModelTargets_tl();
    void setup_tableView_selectedHands_tl();
    void fillTargetList_tl();
    void updateModelTargets_tl();
    void update_tableView_targets_tl();
    void updateStatusCalibrated_tl();
    void update_tableView_selectedHands_tl();
    void set_tableView_selectedHands_tl_columnwidth();
    void set_tableView_targets_tl_columnwidth();
    void activate_pushButton_select_tl();
    void activate_pushButton_deselect_tl();
    QString getAssignedHandGeoForHandId(int row);
    bool storedHandGeoFitsToHand(int row, const QString &geometry);
    void deleteTargetInDifferentSlotIfExists_tl(int row, const QString &shortName);
    void showMessageFoundTargets_tl();

    // Custom body calibration page.
    void setup_tableView_selectedHands_bc();
    void update_tableView_selectedHands_bc();
    void set_tableView_selectedHands_bc_columnwidth();
    void enableBodyCalWidgets_bc();
    void updateStatusCalibrated_bc();
    void writeToFile(const QString &line);
    // Hand bodies from target library targets; not bound to a control.
    void calibrateTheFingertrackingBodies(const QStringList &targets);
    // needed is the input; bodies and freeBodies are written back through references alongside the
    // bool result.
    bool checkNumberForNew(int needed, int &bodies, int &freeBodies);
    // The body count is returned through bodies as well as the int result.
    int getNumberOfFreeSlots(int &bodies);
    // Takes a list of bodies plus a type string, so a single call can act on many bodies.
    void deleteOldCalibrations(const QList<int> &bodies, const QString &type);

    // Tactile page.
    void setupModelAvailableTactileDevices();
    void setup_tableView_selectedHands_tf();
    void update_tableView_tactileDevices_tf();
    void update_tableView_selectedHands_tf();
    void set_tableView_selectedHands_tf_columnwidth();
    void set_tableView_tactileDevices_tf_columnwidth();
    void updateTactileSettings();
    bool isTactileAvailable() const;
    void setStatecheckBox_tfActive(bool available);
    void enableTactileWidgets_tf();
    void activate_pushButton_select_tf();
    void activate_pushButton_deselect_tf();
    void disconnectBodyIfAlreadyAssigned_tf(int row);
    // A tactile device is identified by its vendor, model and serial together, never by a single
    // field.
    void disconnectDeviceIfAlreadyAssigned_tf(const QString &vendor, const QString &model, const QString &serial);
    void enableTactileFeedbackGain_tf();
    void set_tactile_feedback_gain_to_obx(int row);

    // Tactile test page.
    void setup_tableView_selectedHands_tt();
    void update_tableView_selectedHands_tt();
    void set_tableView_selectedHands_tt_columnwidth();
    void enableTactileTestWidgets_tt();
    void testFinger(int finger) const;

    // All four models start as null pointers; any code that can run before they are created has to
    // check for null.
    QStandardItemModel *modelSelectedHands = nullptr;
    QStandardItemModel *modelAvailableGeometries = nullptr;
    QStandardItemModel *modelAvailableTactileDevices = nullptr;
    QStandardItemModel *modelTargets_tl = nullptr;
    // These three are held by value, so they are built and destroyed together with the dialog.
    TargetList targetList_tl;
    BodyLoadDlg bodyLoadDlg;
    BodySaveDlg bodySaveDlg;

    // For tests: state the operator sees only indirectly.
    bool configLocked() const { return configurationLocked; }
    bool fingerTrackingAvailable() const { return fingertrackingAvailable; }
    bool pictureTimerActive() const { return pictureTimer.isActive(); }
    bool trackedTimerActive() const { return trackedTimer.isActive(); }
    bool tactileTimerActive() const { return tactileTimer.isActive(); }
    bool measurementTimerActive() const { return measurementTimer.isActive(); }
    // The interval accessors report whatever each timer is currently set to, not the figures
    // written in the field comments.
    int measurementTimerInterval() const { return measurementTimer.interval(); }
    int trackedTimerInterval() const { return trackedTimer.interval(); }
    int tactileTimerInterval() const { return tactileTimer.interval(); }
    int foundTargets() const { return foundTargets_tl; }
    // Reports the picture index, which starts at 3.
    int pictureCounter() const { return pictureIndex_ftc; }

public slots:
    // These slots return an int, matching the result style of QDialog::exec.
    int update_and_exec();
    int update_and_exec_page_settings();
    int update_and_exec_page_calibration();
    void updateModelSelectedHands();
    void updateModelTactileDevices();
    void doMeasurement_tl();
    void updateTrackedAndAcceptStatus_tl();
    // Both of these override QDialog's versions, so closing the dialog by either route passes
    // through the dialog's own code.
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onShowDlg();
    void onModelItemChanged(QStandardItem *item);
    void on_toolBox_currentChanged(int index);
    void on_pushButton_exit_clicked();
    void update_image_ftc();

    void on_spinBox_numberOfHands_valueChanged(int n);
    void on_tableView_availableGeometries_ft_clicked(const QModelIndex &index);
    void on_pushButton_select_ft_clicked();
    void on_pushButton_deselect_ft_clicked();
    void on_tableView_selectedHands_ft_clicked(const QModelIndex &index);
    void on_pushButton_load_ft_clicked();
    void on_pushButton_save_ft_clicked();
    void on_pushButton_delete_ft_clicked();

    void on_comboBox_geoName_ftc_currentIndexChanged(int index);
    void on_comboBox_fingerSet_ftc_currentIndexChanged(int index);
    void on_radioButton_left_ftc_toggled(bool checked);
    void on_tableView_selectedHands_ftc_clicked(const QModelIndex &index);
    void on_pushButton_help_ftc_clicked();
    void on_pushButton_calibrate_ftc_clicked();

    void on_tableView_selectedHands_tl_clicked(const QModelIndex &index);
    void on_tableView_targets_tl_clicked(const QModelIndex &index);
    void on_pushButton_select_tl_clicked();
    void on_pushButton_deselect_tl_clicked();
    void on_pushButton_calibrate_tl_clicked();
    void on_pushButton_cancel_tl_clicked();

    void on_tableView_selectedHands_bc_clicked(const QModelIndex &index);
    void on_pushButton_calibrate_bc_clicked();
    void onCalProgress_bc(double prog, double step_prog);
    void on_pushButton_load_bc_clicked();
    void on_pushButton_save_bc_clicked();

    void on_checkBox_tfActive_stateChanged(int state);
    void on_tableView_selectedHands_tf_clicked(const QModelIndex &index);
    void on_tableView_tactileDevices_tf_clicked(const QModelIndex &index);
    void on_pushButton_select_tf_clicked();
    void on_pushButton_deselect_tf_clicked();

    void on_tableView_selectedHands_tt_clicked(const QModelIndex &index);
    void on_pushButton_handTest_tt_clicked();
    // There are three finger test buttons, and each one passes its own fixed finger number, 1 to
    // 3, to testFinger.
    void on_pushButton_testFinger1_tt_clicked() { testFinger(1); }
    void on_pushButton_testFinger2_tt_clicked() { testFinger(2); }
    void on_pushButton_testFinger3_tt_clicked() { testFinger(3); }

private:
    // The dialog's own changes to the hands model are not the operator's edits.
    struct ModelUpdate {
        // Increments the counter it is bound to, and the destructor decrements it again. Guards
        // can therefore nest: with two live guards the counter is 2, and it drops back to 0 only
        // after both are gone, early returns and exceptions included. c is a reference, so a guard
        // must never outlive the counter it was built on.
        explicit ModelUpdate(int &counter) : c(counter) { ++c; }
        ~ModelUpdate() { --c; }
        int &c;
    };

    void report(const QString &text) const;
    void toggleSimulate(const QModelIndex &index, const char *errorText);
    // Maps a page index to that page's table of hands.
    QTableView *handsTable(int page) const;
    void selectRow(QTableView *view, int row);
    // The static helpers get the table as a parameter and touch no dialog state.
    static void showHandColumns(QTableView *t);
    static void fitNameColumn(QTableView *t);
    void refreshAfterAssignment(int handRow, int geometryRow);
    void refreshAfterTactileChange(int settingsRow);
    // The slider delegate is passed in, which lets the same column setup work for any tactile
    // hands table.
    static void showTactileHandColumns(QTableView *t, QAbstractItemDelegate *slider);
    static void fitTactileHandColumns(QTableView *t);
    int currentRow(QTableView *view) const;
    void setHandCell(int row, int column, const QVariant &value);
    // Unlike setHandCell, this returns a bool, and it takes an error text for the failure case.
    bool setHandCellChecked(int row, int column, const QVariant &value, const char *error);
    void endMeasurement_tl();
    // Takes the text by value and returns the result, so the caller's string is left as it was.
    static QString withoutQuotes(QString text);

    IOManager *link;
    BackendVersions *versions;
    QWidget *parentWindow;
    // Both delegates are members held by value, so they live exactly as long as the dialog and its
    // tables.
    CheckboxDelegate checkboxDelegate;
    SliderDelegate sliderDelegate;

    bool configurationLocked = false;
    bool fingertrackingAvailable = false;
    bool spinBoxReady = false;
    // While the dialog itself fills the hands model, its item changes are not edits.
    int modelUpdates = 0;
    // One remembered hand row per Page entry; Pages is 6, which matches the six zeros in the
    // initializer, so adding a page means adding an initializer value.
    int lastHandRow[Pages] = {0, 0, 0, 0, 0, 0};
    int lastGeometryRow = 0;

    QIcon iconLock, iconGreen, iconYellow, iconRed, iconGreenStone, iconYellowStone, iconRedStone;
    // These three sub-dialogs start out null and are reached only through these pointers.
    GeometrySaveDlg *geometrySaveDlg = nullptr;
    GeometryLoadDlg *geometryLoadDlg = nullptr;
    GeometryDeleteDlg *geometryDeleteDlg = nullptr;

    QTimer pictureTimer;     // hand calibration animation, 400 ms
    QTimer measurementTimer; // target library measurement, 600 ms
    QTimer trackedTimer;     // target library tracked state, 603 ms
    QTimer tactileTimer;     // tactile devices, 5000 ms
    // The index starts at 3 and is visible to tests through pictureCounter.
    int pictureIndex_ftc = 3;
    QString homeDir;
    QString lastLoadDir_bc;            // directory of the last loaded body file
    double lastProgress_bc = 0;        // progress at the last marker count shown
    int lastMarkerCount_bc = -1;       // the count shown, -1 before the first
    int lastDeviceRow_tf = 0;
    int foundTargets_tl = 0;
    bool checkBoxGuard_tf = false;     // the operator's toggles only
};

#endif
