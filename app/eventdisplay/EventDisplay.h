#ifndef EVENTDISPLAY_H
#define EVENTDISPLAY_H

#include <QMutex>
#include <QString>
#include <QWidget>

#include "MessageReceiver.h"

class IOManager;
class QHideEvent;
class QShowEvent;
class QTimer;
class TextBrowser;

// The main window's log pane. Shows the Controller's queued messages
// ("orvena2 getmsg") and every message sent to the bus receiver "standard",
// one time-stamped line each, and appends every shown line to the day's
// event log ("events-yyyy-MM-dd_<host>.log").
class EventDisplay : public QWidget, public MessageReceiver
{
    Q_OBJECT
public:
    EventDisplay(IOManager *link, QString userLogFolder, QString appLogFolder, QString hostName,
                 QWidget *parent = nullptr);
    ~EventDisplay() override;

    int transmit_message(int type, const char *sender, const char *text) override;

    void addText(QString text, QString prefix);
    void onWriteTextToLogFile(const QString &text);
    void writeTextToLogFile(const QString &text, const QString &folder);
    void deleteOldLogFiles(const QString &folder);
    void stop_polling();

    // The host name as it is used in file names: it can never leave the
    // log folder.
    static QString safeHostName(const QString &hostName);

public slots:
    void get_msg();
    void onDeleteOldLogFiles();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TextBrowser *textBrowser;
    QMutex pollGuard;
    IOManager *link;
    QTimer *pollTimer;
    QTimer *cleanupTimer;
    QString userLogFolder;
    QString appLogFolder;
    QString filePrefix;
    QString fileSuffix;
    QString hostName;
};

#endif
