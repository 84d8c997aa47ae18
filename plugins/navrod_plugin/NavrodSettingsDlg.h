/*
 * Declares the Navrod settings dialog, the Device record kept for each slot and the
 * NavrodAssignment journal entry. assignedDevices holds one Device per slot, and the dialog reads
 * and changes these through IOManager parameter calls. Sync groups and flash intensity are read
 * per slot by updateTargetParameterDevice, and only when the backend protocol is at least 1.3.
 * SliderCalculator turns one slider position into a flash intensity for every slot, and
 * sliderDefinesFlash records whether the slider position matches the devices' current values.
 * assignmentJournal keeps one NavrodAssignment per slot, so that cancel can undo the selects and
 * deselects made since opening.
 */
#ifndef NAVRODSETTINGSDLG_H
#define NAVRODSETTINGSDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>

struct BackendVersions;
class IOManager;
class SliderCalculator;
class Ui_NavrodSettingsDlgClass;

// One device slot, or one candidate device of the available table.
struct Device
{
    int id = 0;                 // slot index from 0
    QString vendor;
    QString model_intern;
    QString model = QStringLiteral("none");
    QString serial;             // radio serial or serial-port word
    // True only when the device answered yes to has_target_parameter and all four values below
    // could be read; updateTargetParameterDevice sets it.
    bool hasTargetParameter = false;
    // These four stay -1 while the slot has no target parameters or a read failed. When they are
    // filled, syncGroups and flashIntensity are kept no higher than their maxima.
    int maxSyncGroups = -1;
    int syncGroups = -1;
    int maxFlashIntensity = -1;
    int flashIntensity = -1;

    // Slot name shown to the user, counting from 1: id 0 gives F1, id 9 gives F10.
    QString sId() const { return QStringLiteral("F%1").arg(id + 1); }
    void reset();
    bool isNavrod1() const { return model_intern == QLatin1String("0x0010"); }
};

// What select and deselect did to one slot in this opening, for cancel.
// The device found in the slot at opening (removed) is kept apart from a
// device put in later (assigned), so a later select never loses it.
struct NavrodAssignment
{
    bool changed = false;
    bool deviceAssigned = false;
    bool deviceRemoved = false;
    QString vendor;             // the removed (original) device
    QString model_intern;
    QString serial;
    QString assignedVendor;     // the device put in
    QString assignedModel_intern;
    QString assignedSerial;
};

// The Navrod settings: number of slots, which device sits in which slot,
// sync groups and flash intensity, and the Navrod options. Slot count and
// assignments go to the Controller at once (cancel undoes them); the rest
// by OK.
class NavrodSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    NavrodSettingsDlg(IOManager *manager, QWidget *parent, BackendVersions *versions);
    ~NavrodSettingsDlg() override;

    // ---- devices and assignment
    void onShowDlg();
    void onHideDlg();
    bool is_config_locked();
    void setupTableAvailableNavrods();
    void setupTableAssignedNavrods();
    void updateTableAvailableNavrods();
    void updateTableAssignedNavrods();
    void insertRows(const QString &key, const QString &vendor, const QString &model_intern, const QString &serial,
                    const QString &model, const QString &port, int row);
    void getNavrod1Values(QString &key, QString &vendor, QString &model_intern, QString &serial, QString &model,
                          QString &port, int index);
    void getNavrod2Values(QString &key, QString &vendor, QString &model_intern, QString &serial, QString &model,
                          int index);
    bool setInfosFromObx(Device *slot);
    void setupAssignedNavrodsProxy();
    void setTableAssignedNavrodsColumnWidth();
    void setTableAvailableNavrodsColumnWidth();
    void setSelection_tablewidget_assignedNavrods();
    void setSelection_tablewidget_availableNavrods();
    void activateSelectButton();
    void activateDeselectButton();
    int update_spinBox_numNavrods_Maximum();
    void update_spinBox_numNavrods();
    void update_max_navrod_num_warning();
    void setAssignment(Device *slot);
    int disconnectDeviceIfAlreadyAssigned(const QString &vendor, const QString &model_intern, const QString &serial);
    bool is_assignment_changed(int &slot) const;
    void update_whether_assignment_changed(int slot);

    // ---- radio devices, sync groups, flash intensity
    bool isRadioTransceiverAvailable();
    void updateTargetParameterDevice(Device *slot);
    void updateTargetParameters();
    // Each of these four returns the device value for Navrod n, which counts from 1 and goes out
    // as two digits. A failed read is reported and returns -1.
    int get_sync_group(int n);
    int get_max_sync_group(int n);
    int get_flash_intensity(int n);
    int get_max_flash_intensity(int n);
    // Both setters first read the device value and write only if it differs. A failed read counts
    // as 0.
    void set_sync_group(int n, int value);
    void set_flash_intensity(int n, int value);
    // Sends only values that lie within the slot's cached maxima and differ from its cached
    // values. Slots without target parameters are left alone.
    void setTargetParameter(Device *slot, int syncGroups, int flashIntensity);
    // Reads the device's sync-group value only on the first call. Later calls return the spin box,
    // so the user's choice stands.
    int getSyncGroups(int n);
    void enableExtendedControls();
    void update_horizontalSlider_flashintensity();

    // ---- options, OK and cancel
    void update_checkBox_6dofFilter();
    void set6DofFilter();
    void update_checkBox_oldOutputFormat();
    void setOldOutputFormat();
    void activateOutput(const QString &format);
    void update_checkBox_activateMuf();
    void setMultiUserNavrod(bool on);
    bool isMultiUserWithHeadAvailable();
    void update_checkBox_useHeadTarget();
    void setUseHeadTarget(bool on);
    void enable_veloqube_widget(bool veloqube);
    void check_veloqube_default_settings();

    // ---- for the tests
    Ui_NavrodSettingsDlgClass *form() const { return ui; }
    // These accessors expose internal state to tests. pollTimer returns the timer itself, so a
    // test can drive it.
    const QList<Device *> &slotRecords() const { return assignedDevices; }
    const QList<NavrodAssignment *> &journal() const { return assignmentJournal; }
    SliderCalculator *sliderCalculator() const { return calculator; }
    bool sliderStandsForFlash() const { return sliderDefinesFlash; }
    bool isConfigLocked() const { return configLocked; }
    QTimer &pollTimer() { return devicesTimer; }

public slots:
    int update_and_exec();
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_spinBox_numNavrods_valueChanged(int iNewNumberOfNavrods);
    void on_tablewidget_assignedNavrods_cellClicked(int row, int column);
    void on_tablewidget_availableNavrods_cellClicked(int row, int column);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_horizontalSlider_flashintensity_sliderPressed();
    void on_horizontalSlider_flashintensity_valueChanged(int value);
    void on_spinBox_syncGroups_valueChanged(int value);
    void onTimer();
    void on_checkBox_6dofFilter_stateChanged(int state);
    void on_checkBox_oldOutputFormat_stateChanged(int state);
    void on_checkBox_activateMuf_stateChanged(int state);
    void on_checkBox_useHeadTarget_stateChanged(int state);
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    // Compares against the backend protocol version in versions. The target-parameter reads need
    // at least 1.3.
    bool protocolAtLeast(int major, int minor) const;
    void report(const QString &text);
    // get_par into a QString; false on failure.
    bool readText(QString &value, const QByteArray &parameter);
    bool sendAssignment(int number, const QString &vendor, const QString &model_intern, const QString &serial);
    bool sendSet(const QByteArray &parameterAndValue);
    QString modelDescription(const QString &vendor, const QString &model_intern);
    static QString keyOf(const QString &vendor, const QString &model_intern, const QString &serial, bool padSerial);
    void resizeJournal(int count);
    void refillAfterSlotChange();
    void finish();

    Ui_NavrodSettingsDlgClass *ui;
    IOManager *manager;
    BackendVersions *versions;
    QWidget *parentWidget;
    QTimer devicesTimer;
    // One Device per slot, indexed by Device::id. Only the first spinBox_numNavrods entries are
    // walked as active slots.
    QList<Device *> assignedDevices;
    QList<Device *> initialAssignment;
    SliderCalculator *calculator;
    bool initialised = false;
    bool assignmentModified = false;
    int numNavrodsAtShow = 0;
    int initialNumNavrods = 0;
    // Set by getSyncGroups after its first device read, so later calls keep the spin box value.
    bool syncGroupsReadOnce = false;
    int initialSyncGroups = 1;
    bool initialMultiUser = false;
    bool initialHeadTargets = false;
    bool initialOldOutputFormat = false;
    int selectedAssignedRow = 0;
    int selectedAvailableRow = 0;
    // False when the devices' current flash values match no slider position, which leaves the
    // slider at 0 without standing for them. Pressing or moving the slider makes it true again.
    bool sliderDefinesFlash = true;
    // While this is set, enableExtendedControls keeps the sync-group and flash widgets disabled.
    bool configLocked = false;
    QIcon lockIcon;
    QList<NavrodAssignment *> assignmentJournal;
    int lastAcceptedNumNavrods = 0;
};

#endif
