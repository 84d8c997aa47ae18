#ifndef IPDIALOG_H
#define IPDIALOG_H

#include <QDialog>
#include <QString>

#include "ui_IpDialog.h"

class TrackboxSelection;
class QKeyEvent;
class QMouseEvent;

// The connect dialog: decides which Controller the front end talks to and
// checks with single-datagram queries, before any command link exists, that it
// answers as the expected host and grants access.
class IpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit IpDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~IpDialog() override;

    void set_last_trackbox_hostname(QString hostname, unsigned short port);
    void set_last_trackbox_ip(QString ip, unsigned short port);
    void set_last_trackbox_mac(QString mac, unsigned short port);
    void setFixHostname(const QString &hostname);
    void setFixSubnet(const QString &subnet);
    void setTrackboxSelection(int selection);
    void setIsCascade(bool cascade);

    int start_and_exec();

    QString get_hostname() const { return m_hostname; }
    QString get_mac() const { return m_mac; }
    unsigned short get_port() const { return m_port; }
    // The given address, or the dialog's address when 0, as dotted text.
    QString get_ip_str(unsigned int ip = 0) const;
    QString fixHostname() const;
    QString fixSubnet() const;
    int getTrackboxSelection() const;

    // One single-datagram query; true and value replaced when a reply from
    // that address began with the prefix.
    bool receiveTrackboxParam(void *socket, unsigned int ip, QString command, QString prefix,
                              QString &value);

    TrackboxSelection *selectionDialog() const { return m_selection; }
    // How long failure paths pause so the operator can read the text.
    static void setFailurePauseMs(int ms);

public slots:
    int try_connect();
    int try_connect_2();
    void doWakeOnLan();
    void setTrackbox(QString hostname);
    void setTrackboxPort(unsigned int port);
    void setTrackboxIp(unsigned int ip);
    void setTrackboxMac(QString mac);

signals:
    void sig_connect_successful();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void on_pushButton_connect_clicked();
    void on_pushButton_other_clicked();
    void on_pushButton_wol_clicked();
    void on_pushButton_exit_clicked();

private:
    void appendText(const QString &text);
    void addText(const QString &text);
    void showProgress();
    void failurePause();
    void runSelectionDialog();
    void runWakeOnLan(bool retryWithTryConnect2);
    QString fitName(const QString &name, const QFont &font) const;

    Ui::IpDialogClass ui;
    QString m_hostname;
    QString m_ipText;
    QString m_mac;
    unsigned int m_ip = 0;
    int m_firstCheck = 1;
    unsigned short m_port = 50105;
    TrackboxSelection *m_selection = nullptr;
    bool m_wake = false;
    bool m_cascade = false;
    unsigned int m_failedIp = 0;
};

#endif
