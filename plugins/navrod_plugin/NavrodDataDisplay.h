#ifndef NAVRODDATADISPLAY_H
#define NAVRODDATADISPLAY_H

#include "NavrodLines.h"
#include "Requester.h"

#include <QList>
#include <QMutex>
#include <QTimer>
#include <QWidget>

#include <vector>

struct BackendVersions;
class IOManager;
class BexTableWidget;
class Ui_NavrodDataDisplayClass;

// The "Navrod Display" dock's widget: one row per Navrod device with its
// tracking state, the multi-user head, the buttons, the joystick, the filter
// state and the pose. Lines are parsed in the link's dispatch thread under
// the data lock taken with a try (a busy lock drops the line); the GUI
// thread redraws every 100 ms with the lock taken blocking.
class NavrodDataDisplay : public QWidget, public Requester
{
    Q_OBJECT
public:
    NavrodDataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~NavrodDataDisplay() override;

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    void about_to_exit();

    void getNumNavrods();
    void setInfoNavrodsCalibrated();
    void setInfoNavrodsAssigned();
    void getMultiuserNavrodInfos();
    void setInfoFilterActive();
    void setInfoAllMuhCalibrated();
    bool allNavrodsCalibrated() const;
    bool isBodyFilterActive(int device);

    // Under the data lock (dispatch thread); 0 or -1.
    int parse6df2(char *line);
    int parseOldFormat6df(char *line);
    int parseMuhData(char *line);

    void setupTableWidget();
    void updateDisplay();

    // ---- for the tests
    BexTableWidget *table() const;
    QTimer &viewTimer() { return timer; }
    int numNavrods() const { return numDevices; }
    bool isMultiUserActive() const { return muActive; }
    bool isMultiUserHeadActive() const { return muhActive; }
    bool isHeadTracked() const { return headTracked; }
    int largestButtonCount() const { return maxButtons; }
    const QList<bool> &calibratedList() const { return listCalibrated; }
    std::vector<orvena_navrod_type> records();

public slots:
    void onUpdateFilterActiveStatus(int iBodyIdx);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onUpdateDataDisplay();

private:
    bool protocolAtLeast(int major, int minor) const;
    void sendError(const QString &text);
    bool askYes(const char *format, int n);
    // The three flag lists follow the records: one entry per device slot.
    void sizeFlagLists(int n);
    static bool flagAt(const QList<bool> &list, int i) { return i >= 0 && i < list.size() && list.at(i); }

    Ui_NavrodDataDisplayClass *ui;
    BackendVersions *beVersions;
    IOManager *iom;
    QMutex lock;
    QTimer timer;
    std::vector<char> lineBuffer;
    std::vector<orvena_navrod_type> navrods;
    bool muActive = false;
    bool muhActive = false;
    bool headTracked = false;
    bool allMuhCalibrated = false;
    int numDevices = 0;
    QList<bool> listCalibrated;
    QList<bool> listAssigned;
    QList<bool> listFilterActive;
    int maxButtons = 0;
    bool registered = false;
};

#endif
