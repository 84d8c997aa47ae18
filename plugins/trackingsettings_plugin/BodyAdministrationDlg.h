/*
 * Declares the body administration dialog, which keeps one BodyTypeAdministrationTab per tab in
 * order and also holds navrodTab separately for the multi-user query. The current tab index, the
 * selected body type and index, and the availability, multi-user and lock flags are shared state
 * read by the button updates and the start handlers.
 */
#ifndef BODYADMINISTRATIONDLG_H
#define BODYADMINISTRATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>

#include "ui_BodyAdministrationDlg.h"

class BackendVersions;
class BodyAdminMessageReceiver;
class BodyTypeAdministrationTab;
class IOManager;
class NavrodAdministration;

// "Body Administration": one tab per body family; starts the calibration,
// hybrid calibration and adjustment of the selected body in other plug-ins.
class BodyAdministrationDlg : public QDialog
{
    Q_OBJECT
public:
    BodyAdministrationDlg(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~BodyAdministrationDlg() override;

    // Unsubscribes the receiver when one exists.
    void about_to_exit();
    bool is_config_locked();
    // Returns -1 for any tab index other than 0 or 1.
    int getCurrentBodyindex(int tabIndex);
    const QList<BodyTypeAdministrationTab *> &getTabs() const { return tabs; }

    // Public, so other code can reach the generated widgets directly.
    Ui_BodyAdminDialog ui;

public slots:
    int update_and_exec();
    void onAdminTabWidget_selectionChanged(QString btype, int bid);
    void update_config_locked();
    void reject() override;

private slots:
    void on_pushButton_filter_clicked();
    void on_pushButton_calibration_clicked();
    void on_pushButton_hybridCalibration_clicked();
    void on_pushButton_body_adjustment_clicked();
    void on_pushButton_exit_clicked();
    void on_tabWidget_currentChanged(int index);
    void onReceiveReopen();
    void onReceiveBodyCalAvailable();
    void onReceiveBodyAdjustmentAvailable();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initMessageReceiver();
    void update_calibration_button();
    void update_body_adjustment_button();
    void update_body_filter_button();
    void update_body_hybridCalibration_button();
    BodyTypeAdministrationTab *currentTab() const;
    bool systemVersionAtLeast294() const;
    // Hides the dialog, sends the start text and shows the dialog again when
    // no plug-in took it.
    void startOther(const char *receiver, const QString &text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    QList<BodyTypeAdministrationTab *> tabs;
    NavrodAdministration *navrodTab = nullptr;
    // Index into tabs; it follows the widget only while the dialog is visible.
    int currentTabIndex = 0;
    QString currentBodyType;
    // -1 means no body is selected, and the start buttons then send nothing.
    int currentBodyIndex = -1;
    bool bodyCalAvailable = false;
    bool bodyAdjustmentAvailable = false;
    // Refreshed in update_and_exec only for non-VELOQUBE models.
    bool multiUserEnabled = false;
    bool configLocked = false;
    QIcon lockIcon;
    // Created in initMessageReceiver with the dialog as its parent.
    BodyAdminMessageReceiver *receiver = nullptr;
};

#endif
