#ifndef MTDATADISPLAY_H
#define MTDATADISPLAY_H

#include "Requester.h"
#include "ui_MtDataDisplay.h"

#include <QList>
#include <QMutex>
#include <QTimer>
#include <QWidget>

struct BackendVersions;
class IOManager;
class OrvenaParser;

// The live table of measurement tools and their reference bodies inside the
// "Measurement Tool Display" dock. Lines are parsed on the link's dispatch
// thread under a try-lock (a busy lock drops the line); the GUI thread
// redraws every 200 ms while a measurement runs.
class MtDataDisplay : public QWidget, public Requester
{
    Q_OBJECT
public:
    static constexpr int LineBufferSize = 10240;

    MtDataDisplay(IOManager *manager, QWidget *parent, BackendVersions *versions);
    ~MtDataDisplay() override;

    void about_to_exit();
    void register6dmtRequest(bool on);
    bool isMtAvailable();
    void checkDesiredOutput6dmt();
    void checkActivateChmon6dmt();

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    bool hasParser();
    bool isUpdating() const { return updateTimer.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void set_mea_started_deferred();
    void onUpdateDataDisplay();

private:
    void setupTableWidget6dmt();
    void setupTableWidget6dmtref();
    bool setInfoMeaBodyCalibrated(int index);
    bool setInfoRefBodyCalibrated(int index);
    QString getRefBodyForMeaBody(int index);
    void updateDisplayMeaBodies();
    void updateDisplayRefBodies();
    void showTrackingStatusRefBody(int index);
    static void _matrix2angles(double *angles, const double *rot);
    void setCell(QTableWidget *table, int row, int column, const QString &text);
    void setBackground(QTableWidget *table, int row, int column, const QBrush &brush);
    bool atLeast(int major, int minor) const;

    Ui_MtDataDisplayClass ui;
    BackendVersions *versions;
    IOManager *manager;
    QMutex dataLock;
    QTimer updateTimer;
    char lineBuffer[LineBufferSize];
    QList<int> refOfTool;
    QList<bool> toolCalibrated;
    QList<bool> refCalibrated;
    OrvenaParser *parser = nullptr;
    bool oldFormat = true;
    bool channelsActivated = false;
    bool mtAvailable = false;
    bool registered = false;
    // A start deferred to the event loop acts only while the measurement still runs.
    bool measuring = false;
};

#endif
