#ifndef DATADISPLAY_H
#define DATADISPLAY_H

#include "DataDisplayLines.h"
#include "Requester.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <vector>

struct BackendVersions;
class IOManager;
class QDomElement;
class Ui_DataDisplayWidget;

// The "Data Display" dock's widget: the table of standard bodies (with the
// multi-user head row, the filter state and, for hybrid bodies, the inertial
// sensor's ID, battery and temperature) and the table of markers.
//
// Data lines arrive in the link's dispatch thread (set_ascii_data), are
// copied and parsed into records under the data lock, taken with a try: a
// line that meets the lock held by the GUI is dropped, so the dispatch thread
// never waits for drawing. The GUI thread redraws from the records every
// 200 ms with the lock taken blocking.
class DataDisplay : public QWidget, public Requester
{
    Q_OBJECT
public:
    DataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions, QString moduleVersion);
    ~DataDisplay() override;

    // Requester (set_ascii_data: dispatch thread; the others: GUI thread)
    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    // Unregisters from measurement start and stop and writes the preferences.
    void about_to_exit();

    // ---- state, for the module and the tests
    QString bodyKey() const { return use6di ? QStringLiteral("6di") : QStringLiteral("6d"); }
    bool isUsing6di() const { return use6di; }
    bool isFixedAnglePresent() const { return fixedAnglePresent; }
    bool isMuhActive() const { return muhActive; }
    bool isInertialTrackingAvailable() const { return inertialAvailable; }
    bool isHybridBodyAvailable() const { return hybridBodyAvailable; }
    int numStandardBodies() const { return numBodies; }
    const QList<bool> &calibratedRows() const { return listBodiesCalibrated; }
    QString settingsFolder() const { return settingsDir; }
    QString preferencesFile() const;
    QTimer &viewTimer() { return updateTimer; }
    QTimer &inertialTimer() { return inertialTimerObj; }
    int backoffIndex() const { return timeOutIndex; }
    const QList<int> &backoffIntervals() const { return listTimeOuts; }
    bool isBackoffRestartPending() const { return restartTimeOut.load(); }
    std::vector<int> unconfirmedRows();
    QMutex &dataLock() { return lock; }
    // Lines dropped because the GUI held the data lock, since construction.
    unsigned droppedLines() const { return dropped.load(); }
    // Copies of the records, taken under the data lock.
    std::vector<orvena2_body_type> bodyRecords();
    std::vector<orvena2_marker_type> markerRecords();

    // Switches an output channel of the data on at the Controller (event
    // display messages on failure).
    void activateOutput(const char *format);
    void updateUse6di();
    void updateFixedAnglePresent();
    void getNumStandardBodies();
    void getMultiuserHeadtargetInfos();
    bool getInfoAllMuhCalibrated();
    void setInfoBodiesCalibrated();
    QString getBodyDescription(int row);
    QString getBodyFilter(int row);
    int getIndexBodiesFromId(int id) const;

    // The three readers under the data lock (dispatch thread): 0, or -1 for
    // a malformed line; a line met by a held lock is dropped with 0.
    int parse6d(char *line);
    int parse6di(char *line);
    int parse3d(char *line);

    bool isInertialAvailable();
    bool is_hybrid_body_available();
    void setupInertialSensorInfo();
    void initListTimeOuts();
    void loadSettings();
    void readSettings(const QDomElement &element);
    void saveSettings();

public slots:
    void onUpdateFilterActiveStatus(int iBodyIdx);

signals:
    void shallUpdateView6d();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void updateView3d();
    void updateView6d();
    void updateInertialSensorInfo(bool first);
    void timerUpdateInertialSensorInfo();

private:
    void setupTableWidget6di();
    void setupTableWidget3d();
    void setupTableWidgetItems6di();
    void afterBodyLine();
    void sendError(const QString &text);
    bool protocolAtLeast(int major, int minor) const;
    // The first table row that shows a standard body (1 below the multi-user head row).
    int firstBodyRow() const { return muhActive ? 1 : 0; }
    // Standard body number (from 1) of a table row.
    int bodyNumberOfRow(int row) const { return muhActive ? row : row + 1; }
    void startInertialPart();

    Ui_DataDisplayWidget *ui;
    BackendVersions *beVersions;
    IOManager *iom;
    QMutex lock;
    QTimer updateTimer;
    QTimer inertialTimerObj;
    int numBodies = 0;
    bool muhActive = false;
    bool allMuhCalibrated = false;
    bool inertialAvailable = false;
    bool hybridBodyAvailable = false;
    std::atomic<bool> refreshPending{false};
    std::atomic<bool> use6di{false};   // read by the dispatch thread
    bool fixedAnglePresent = false;
    QList<bool> listBodiesCalibrated;
    QList<bool> listHasInertialSensor;
    // Rows whose sensor was not confirmed at the last poll; read by the
    // "6di" reader, so replaced only under the data lock.
    std::vector<int> listUnconfirmedSensorRows;
    std::vector<orvena2_body_type> bodies;
    std::vector<orvena2_marker_type> markers;
    QString settingsDir;
    std::atomic<bool> restartTimeOut{false};
    int timeOutIndex = 0;
    QList<int> listTimeOuts;
    // The dispatch thread's copy of the current line.
    std::vector<char> lineBuffer;
    std::atomic<unsigned> dropped{0};
    bool registered = false;
    QString registeredBodyKey;
};

#endif
