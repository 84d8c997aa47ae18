#ifndef STARTREFLEXSCANWIDGET_H
#define STARTREFLEXSCANWIDGET_H

#include <QDialog>

class BackendVersions;
class IOManager;
class QAction;
class QLabel;

// Owner of the "&Calibration" menu action that starts the static reflex
// scan: keeps the action's enabled state and status tip in line with the
// cameras and the configuration lock. A dialog that is never shown.
class StartReflexScanWidget : public QDialog
{
    Q_OBJECT
public:
    StartReflexScanWidget(IOManager *io, BackendVersions *versions, QWidget *parent);
    ~StartReflexScanWidget() override;

    QAction *getMenuAction() const { return action; }
    bool is_config_locked();
    bool locked_flag() const { return locked; }

signals:
    void sigStartReflexScan();

public slots:
    int update_and_exec();

private slots:
    void updateMenuAction();

private:
    QLabel *label;
    IOManager *io;
    BackendVersions *versions;
    bool locked = false;
    QAction *action;
};

#endif
