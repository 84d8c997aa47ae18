// The "Target Library" page of the body calibration dialog: the Controller's
// library of predefined targets by group, their calibrated and tracked states,
// a measurement run that finds targets, and the calibration of bodies from
// the accepted ones.
#ifndef TARGETLIBRARY_H
#define TARGETLIBRARY_H

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include "TargetList.h"
#include "ui_TargetLibrary.h"

class IOManager;
struct BackendVersions;
class QHideEvent;
class QShowEvent;

// One group of the library: its name and the ids of its members as the
// Controller gives them.
struct GroupMember
{
    QString name;
    QStringList members;
};

// Owns its groups; the last one is always the synthetic found-targets group.
class TargetGroups
{
public:
    TargetGroups() = default;
    ~TargetGroups() { clear(); }
    TargetGroups(const TargetGroups &) = delete;
    TargetGroups &operator=(const TargetGroups &) = delete;

    void append(GroupMember *g) { m_groups.append(g); }
    void clear()
    {
        qDeleteAll(m_groups);
        m_groups.clear();
    }
    int count() const { return m_groups.size(); }
    GroupMember *at(int i) const { return m_groups.at(i); }

private:
    QList<GroupMember *> m_groups;
};

class TargetLibrary : public QWidget
{
    Q_OBJECT
public:
    // The name of the group that stands for every target currently tracked.
    static const char *const kFoundTargetsGroup;

    // The parent is the dialog frame; its slots try_stop_tracking(),
    // try_start_tracking(), set_pushButton_exit_enabled(bool) and
    // set_only_tab_with_index_enabled(int,bool) are called during runs.
    TargetLibrary(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~TargetLibrary() override;

    // Called by the dialog frame.
    void set_locked(bool locked);
    void enableDialog(bool enable);
    void update_content();

    bool isNextTrackingLibrary() const;
    void enableCalibrateButton(bool enable);
    void enable_if_possible_pushButton_apply(bool enable);
    void setup_content_table();
    void setup_combobox_group();

    // Loaders of the library data.
    void fillTargetList();
    void fillTargetGroups();
    void updateAvailableBodyTypes();
    QString getAlias(const QString &id);

    // Run and calibration of bodies. A body type is (type word, count
    // parameter word, plural description).
    void showMessageFoundTargets();
    bool calibrateTheBodies(const QVector<QString> &bodyType, const QStringList &targetIds);
    bool checkNumberForNew(const QVector<QString> &bodyType, int needed, int &oldCount, int &count);
    int getNumberOfFreeSlots(const QVector<QString> &bodyType, int &count);
    void deleteOldCalibrations(const QList<int> &bodies, const QString &type);

    const TargetList &targetList() const { return m_targets; }
    const TargetGroups &targetGroups() const { return m_groups; }
    const QMap<QString, QVector<QString>> &availableBodyTypes() const { return m_availableBodyTypes; }
    int foundCount() const { return m_foundCount; }
    bool isLocked() const { return m_locked; }

private slots:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void on_comboBox_group_currentIndexChanged(int index);
    void update_content_table(int groupIndex);
    void on_checkBox_selectAll_stateChanged(int state);
    void on_tableWidget_cellClicked(int row, int column);
    void on_pushButton_calibrate_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_cancel_clicked();
    void doMeasurement();
    void updateTrackedAndAcceptStatus();
    void updateStatusCalibrated();

private:
    bool protocolAtLeast(int major, int minor) const;
    void ensureLoaded();
    void report(const QString &text);
    void callFrame(const char *slot);
    void callFrame(const char *slot, bool b);
    void callFrame(const char *slot, int index, bool b);
    int currentGroupIndex() const;
    bool query(QString &value, const char *format, const QString &a = QString(),
               const QString &b = QString());
    bool queryInt(int &value, const char *format, const QString &a = QString(),
                  const QString &b = QString());

    QIcon m_greenIcon;
    QIcon m_redIcon;
    Ui_TargetLibraryClass ui;
    IOManager *m_iom;
    BackendVersions *m_versions;
    QPointer<QWidget> m_frame;
    TargetList m_targets;
    TargetGroups m_groups;
    QTimer m_runTimer;
    QTimer m_statusTimer;
    QList<int> m_savedAcceptStates;
    QMap<QString, QVector<QString>> m_availableBodyTypes;
    bool m_locked = false;
    bool m_reactToSelectAll = true;
    bool m_nextTrackingLibrary = false;
    int m_foundCount = 0;
    bool m_loaded = false;   // the library has been read
};

#endif
