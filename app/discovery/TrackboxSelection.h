#ifndef TRACKBOXSELECTION_H
#define TRACKBOXSELECTION_H

#include "trackbox_info_type.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>

#include <memory>

namespace Ui {
class TrackboxSelectionClass;
}

// Lets the operator pick the Controller to connect to: one named by host
// name or address, or one found by a broadcast scan of all local subnets or
// of one chosen subnet. Hands the choice over through four signals, in the
// order host name, port, address, MAC address.
class TrackboxSelection : public QDialog
{
    Q_OBJECT

public:
    explicit TrackboxSelection(QWidget *parent = nullptr);
    ~TrackboxSelection() override;

    int update_and_exec();

    int getTrackboxSelection();
    void setTrackboxSelection(int selection);
    void setFixSubnet(QString subnet);
    // The fixed host of the specific-Controller mode (the host field).
    void setFixHostname(const QString &host);
    QString fixHostname() const;
    // User data of the current subnet entry.
    QString fixSubnet() const;

    QList<trackbox_info_type> getFixTrackboxInfo();
    void initTrackboxStruct(trackbox_info_type &info);
    int getIpSubnet(const QString &text);
    bool isIpAddress(const QString &text);
    bool isLastPartOfIpAllowed(const QString &text);
    void fill_cb_fixSubnet();
    void findAddSelectSubnet(QString text);

signals:
    void trackbox_changed(QString hostname);
    void trackbox_changed_port(unsigned int tbport);
    void trackbox_changed_ip(unsigned int tbip);
    void trackbox_changed_mac(QString mac);

public slots:
    void on_pushButton_update_clicked();
    void on_pushButton_connect_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_doubleClicked(QModelIndex index);
    void on_tableWidget_itemSelectionChanged();
    void onHeaderClicked(int column);
    void on_rb_specificObx_toggled(bool checked);
    void on_txt_fixHostnameOrIp_editingFinished();
    void on_cb_fixSubnet_currentIndexChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Column {
        ColName,
        ColSerial,
        ColAccess,
        ColVersion,
        ColIpNumerical,
        ColIp,
        ColPort,
        ColCascade,
        ColMac,
        ColumnCount
    };

    void sortTable();
    void emitChoice(int nameRow, int detailRow);
    QString cellText(int row, int column) const;

    std::unique_ptr<Ui::TrackboxSelectionClass> ui;
    bool descending;
    int sortColumn;
    QStringList columnTitles;
    QStringList messageList;
    bool updating;
};

#endif
