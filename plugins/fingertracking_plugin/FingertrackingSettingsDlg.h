/*
 * Declares the finger tracking settings dialog, which owns the hand geometry and tactile pages and
 * gives callers those pages and the lock state. Each showing goes through update_and_exec(), which
 * refreshes all state before exec(). The Cancel button, the close button and Escape all end in
 * reject().
 */
#ifndef FINGERTRACKINGSETTINGSDLG_H
#define FINGERTRACKINGSETTINGSDLG_H

#include <QDialog>
#include <QIcon>

#include "ui_FingertrackingSettingsDlg.h"

class GeometrySettings;
class IOManager;
class TactileSettings;
struct BackendVersions;

// How many hands the Controller tracks, with the hand geometry and tactile
// pages. The number of hands applies at once and is set back on Cancel.
class FingertrackingSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    FingertrackingSettingsDlg(IOManager *link, QWidget *parent, BackendVersions *versions);

    Ui_FingertrackingSettingsDlgClass ui;

    bool isFingerTrackingAvailable();
    bool is_config_locked();
    void update_spinBox_numberOfHands();
    void update_max_num_fingertracking_warning();
    void enableDialog(bool on);
    // Takes any data and always returns 0.
    int set_ascii_data(const char *, const char *) { return 0; }

    GeometrySettings *geometryPage() const { return geometrySettings; }
    TactileSettings *tactilePage() const { return tactileSettings; }
    bool isLocked() const { return locked; }

public slots:
    int update_and_exec();
    void accept() override;
    void reject() override;

private slots:
    void on_spinBox_numberOfHands_valueChanged(int n);
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked() { reject(); }

private:
    void report(const QString &text);

    IOManager *link;
    BackendVersions *versions;
    QWidget *parentWindow;
    GeometrySettings *geometrySettings;
    TactileSettings *tactileSettings;
    // False while the dialog sets the spin box itself, so that the change is not sent to the
    // Controller.
    bool reacting = false;
    int handsAtOpening = 0;
    // Set by a user edit of the hand count; it makes reject() restore handsAtOpening.
    bool handsChanged = false;
    bool locked = false;
    QIcon lockIcon;
};

#endif
