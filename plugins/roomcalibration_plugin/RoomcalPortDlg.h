#ifndef ROOMCALPORTDLG_H
#define ROOMCALPORTDLG_H

#include "ui_RoomcalPortDlg.h"

#include <QDialog>
#include <QStringList>

class IOManager;
class QResizeEvent;

// Copies the room calibration of the active configuration into other
// configurations: captures each camera's "tracking room" line, makes each
// selected configuration active, sends the lines there and returns to the
// configuration it started from.
class RoomcalPortDlg : public QDialog
{
    Q_OBJECT
public:
    RoomcalPortDlg(QWidget *parent, IOManager *iom);
    ~RoomcalPortDlg() override;

    int update_and_exec();

    Ui_RoomcalPortDlgClass ui;
    const QStringList &capturedRoomcal() const { return roomcal; }

private slots:
    void on_pushButton_apply_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_configs_cellClicked(int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTable();
    bool getActiveRoomcal();
    bool setActiveRoomcalToConfig(const QString &id);
    QString getConfigDescFromTable(const QString &id);
    void enableDialog(bool enable);
    void activateApplyButton();
    void uncheckConfigSelection();
    void setupTable();
    void resizeTableColumns();
    void sendEvent(const QString &text);

    IOManager *ioManager;
    QStringList roomcal;
};

#endif
