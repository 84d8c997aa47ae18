/*
 * Declares the sync card dialog, whose code is split between the opening and mode handling and the
 * direct-settings handling; both work on the same public members. The tracking flag gates the
 * change slots, so changed records only edits made after the widgets are filled, and the locked
 * flag keeps the editable widgets and OK disabled. previousSettings holds the snapshot taken on
 * opening, and actualSettings the one taken from the widgets on OK or Cancel. Records are added
 * only through recordZero, so each list holds at most one record, with card index 0.
 */
#ifndef SYNCCARDDIALOG_H
#define SYNCCARDDIALOG_H

#include <QDialog>
#include <QIcon>
#include <QList>

#include "DoubleSpinboxDelegate.h"
#include "Synccard.h"
#include "ui_SynccardDialog.h"

class BackendVersions;
class IOManager;
class QTimer;

// The Controller's sync cards and the sync mode: one of the Controller's
// modes, or "direct settings" of the first card (source, frequency, divisor
// and per-channel output delays). A source change is sent at once and undone
// by Cancel; everything else is sent on OK.
class SynccardDialog : public QDialog
{
    Q_OBJECT
public:
    SynccardDialog(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~SynccardDialog() override;

    Ui_synccarddialog ui;
    // Created without a parent and deleted in the destructor.
    QTimer *pollTimer;
    IOManager *link;
    // May be null, and then atLeast answers false.
    BackendVersions *versions;
    QWidget *parentWidget;
    DoubleSpinboxDelegate channelDelegate;
    // While false, the change slots leave changed alone. It is false while the widgets are filled
    // and once OK or Cancel begins.
    bool tracking;
    bool changed;
    QList<Synccard *> actualSettings;
    QList<Synccard *> previousSettings;
    // Read at each opening. While true, the editable widgets and OK stay disabled.
    bool locked;
    QIcon lockIcon;

    void updateControlsDirectSettings();
    void storePreviousSettings();
    void storeActualDirectSettingsToSynccardList();
    int saveDirectSettings();
    int setSourceToObx(QString source);

public slots:
    int update_and_exec();
    void accept() override;
    void reject() override;
    void poll_input_frequency();

private slots:
    void on_comboBox_modes_currentIndexChanged(QString text);
    void on_comboBox_source_currentIndexChanged(int index);
    void on_doubleSpinBox_frequency_valueChanged(double);
    void on_spinBox_externalDivisor_valueChanged(int);
    void on_tableWidget_channels_cellChanged(int, int);

private:
    bool is_config_locked();
    bool isSynccardAvailable();
    void disableDialog(bool disable);
    void disableDetails(bool disable);
    void showDetails(bool show);
    void updateWidthContols();
    void setup_tableWidget_synccards();
    void setup_tableWidget_channels();
    int update_comboBox_modes();
    int update_and_exec_prot_version_0_8();
    int update_and_exec_prot_version_0_13();
    void update_comboBox_source();
    void update_doubleSpinBox_frequency();
    void update_spinBox_externalDivisor();
    void update_tableWidget_channels();

    void report(const QString &text);
    bool atLeast(int major, int minor) const;
    bool cardSelected() const;
    QString cardD01Model() const;
    int readModes();
    void addMode(const QString &name);
    int selectActiveMode(bool noneIsDirect);
    // Returns the record with card index 0. If there is none, it appends one only when create is
    // true and otherwise returns null.
    static Synccard *recordZero(QList<Synccard *> &list, bool create);
    static void clearSettings(QList<Synccard *> &list);
    void showChangeFailed();
};

#endif
