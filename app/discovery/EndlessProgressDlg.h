#ifndef APP_ENDLESSPROGRESSDLG_H
#define APP_ENDLESSPROGRESSDLG_H

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

namespace Ui {
class EndlessProgressDlgClass;
}

// Wakes a Controller in standby: sends the Wake-on-LAN magic packet once to
// the broadcast address of the local subnet that holds the Controller, then
// asks the connect dialog every 15 s to check the Controller again, nine
// times, and closes by itself after the tenth tick.
class EndlessProgressDlg : public QDialog
{
    Q_OBJECT

public:
    EndlessProgressDlg(QString name, QString addressText, unsigned int address, QString mac,
                       QWidget *parent, bool cascaded);
    ~EndlessProgressDlg() override;

    // Sends the packet and runs the dialog; 0 at once when sending failed.
    int update_and_exec();
    // 0 when the packet went out, 1 on failure.
    int wake_obx_on_lan();
    // Host-order broadcast address the packet goes to (all bits set when no
    // local subnet holds the Controller).
    int getBroadcastIp();
    bool get_wake_result();

    // The 102-byte magic packet for a MAC address written as six hexadecimal
    // fields separated by ":"; false (packet untouched) for any other text.
    static bool magicPacket(const QString &mac, QByteArray *packet);

    // Interval of the retry ticks, 15 000 ms; tests run the schedule faster.
    static void setRetryInterval(int ms);
    static int retryInterval();

signals:
    void try_to_connect();

public slots:
    void set_wake_successful();
    void on_pushButton_cancel_clicked();
    void onTimer();

private:
    std::unique_ptr<Ui::EndlessProgressDlgClass> ui;
    QTimer timer;
    QString name;
    QString ip_str;
    unsigned int ip;
    QString mac;
    bool wake_result;
    int tick_count;
    bool is_cascade;
};

#endif
