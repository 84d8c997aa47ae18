#ifndef RADIOCOMDLG_H
#define RADIOCOMDLG_H

#include <QDialog>
#include <QIcon>

#include "ui_RadioComDlg.h"

class BackendVersions;
class IOManager;
class QTimer;

// The Controller's radio: transceivers, paired devices, channel and PAN ID.
// While open it asks every second whether the device list changed; the
// operator can choose a new channel, whose change a busy dialog waits for.
class RadioComDlg : public QDialog
{
    Q_OBJECT
public:
    RadioComDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~RadioComDlg() override;

    Ui_RadioComDlgClass ui;
    IOManager *io;
    BackendVersions *versions;
    QWidget *parentWidget;
    QTimer *pollTimer;
    bool available;
    bool locked;
    bool detailsShown;
    QIcon lockIcon;

public slots:
    int update_and_exec();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_btn_exit_clicked();
    void on_comboBox_channelNumber_currentIndexChanged(int index);
    void on_pushButton_apply_clicked();
    void on_pushButton_details_clicked();
    void onTimer();
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool isBexWpanAvailable();
    bool is_config_locked();
    void setupTableTranceivers();
    void setupTableDevices();
    void setTableTranceiversColumnWidth();
    void setTableDevicesColumnWidth();
    void updateChannelAndPanid();
    void update_comboBox_channelNumber();
    void updateTableTransceivers();
    void updateTableDevices();
    void showDetails(bool show);

    struct Family;
    void updateTable(QTableWidget *table, const Family &f);
    void report(const QString &text);
    bool atLeast(int major, int minor) const;
    bool tablesGate() const;
    static void setupTable(QTableWidget *table, const QStringList &headers);
    static void setColumnWidths(QTableWidget *table, const QList<double> &fractions);
};

#endif
