#ifndef INERTIALSTATUSBAR_H
#define INERTIALSTATUSBAR_H

#include <QIcon>
#include <QToolBar>

class IOManager;
class QAction;
class QTimer;
class QToolButton;
class TemperatureBar;
struct BackendVersions;

// The main window's inertial tool bar: whether the Controller offers
// inertial tracking, and the sensors' warm-up (start/stop and its progress).
// Polls on its own timers in the GUI thread.
class InertialStatusBar : public QToolBar
{
    Q_OBJECT
public:
    InertialStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions);

    void about_to_exit();
    bool is_inertial_available();
    bool is_warmup_active();

    QToolButton *warmupButton() const { return pushButton_startWarmup; }
    TemperatureBar *progressBar() const { return m_progressBar; }
    QAction *progressAction() const { return m_progressAction; }
    QTimer *progressTimer() const { return m_progressTimer; }
    QTimer *statusTimer() const { return m_statusTimer; }

private slots:
    void update_status();
    void update_progress();
    void on_pushButton_startWarmup_clicked();

private:
    void startShowingRun();

    IOManager *m_io;
    BackendVersions *m_versions;
    QTimer *m_progressTimer = nullptr;
    QTimer *m_statusTimer = nullptr;
    QIcon m_icon;
    QToolButton *pushButton_startWarmup = nullptr;
    TemperatureBar *m_progressBar = nullptr;
    QAction *m_progressAction = nullptr;
};

#endif
