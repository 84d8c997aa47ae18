#ifndef FILTERDIALOG_H
#define FILTERDIALOG_H

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

struct BackendVersions;
class IOManager;
class PresetInfo;
class QComboBox;
class Ui_FilterDialog;

// Switches and tunes the Controller's six-DOF output filter of one standard
// or Navrod body. Every change goes to the Controller at once; there is no
// Apply or Cancel.
//
// One object serves one opening, and construction already reads the
// Controller's presets and limits:
//     FilterDialog dlg(iom, parentWidget, backendVersions);
//     dlg.update_and_exec(type, bodyIndex);   // type 0 standard, 1 Navrod;
//                                            // bodyIndex zero-based, < 0 all calibrated bodies
//     // re-read what the caller shows of the body's filter; then destroy the dialog
class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    // parent may be null: the dialog then takes the application's window icon.
    FilterDialog(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~FilterDialog() override;

public slots:
    // Checks availability and lock, fills the dialog and runs it modally.
    // Always ends rejected (0): callers use it to wait for the dialog's end.
    int update_and_exec(int iTabIndex = 0, int iBodyindex = -1);

private slots:
    void on_comboBox_body_currentIndexChanged(int index);
    void on_checkBox_active_stateChanged(int state);
    void on_comboBox_preset_currentIndexChanged(int index);
    void on_doubleSpinBox_strength_editingFinished();
    void on_spinBox_prediction_editingFinished();
    void on_comboBox_mode_currentIndexChanged(int index);
    void on_pushButton_help_clicked();
    void on_pushButton_exit_clicked();

private:
    // Construction
    void setup_combobox_preset_info();
    void setup_spinBox_strength();
    void setup_spinBox_prediction();
    void setup_comboBox_mode();
    // Opening and per-body reads
    void getConfigLocked();
    void enableDialog(bool enabled, int type);
    void update_comboBox_body(int type, int index);
    void update_checkbox_active();
    void activate_checkbox_active(QString body);
    void update_combobox_preset();
    void update_combobox_preset_list_01();
    void fill_list_combobox_preset();
    void update_combobox_preset_list_02();
    void update_doubleSpinBox_strength();
    void activate_controls_strength();
    void update_spinBox_prediction();
    void update_comboBox_mode();
    void update_comboBox_mode_list_02();

    // The reads of the current body from the given one on: 2 active state,
    // 3 preset, 4 strength, 5 prediction, 6 mode.
    void update_body_values(int fromStep);
    struct OfferedList;
    void update_offered_list(QComboBox *box, const OfferedList &list);
    QString currentBody() const;
    QString currentPreset() const;
    bool protocolAtLeast(int major, int minor) const;
    void sendError(const QString &text);

    Ui_FilterDialog *ui;
    IOManager *iom;
    BackendVersions *backend_versions;
    bool ready;
    QMap<QString, bool> hybrid_bodies;
    QList<PresetInfo *> preset_infos;
    bool config_locked;
};

#endif
