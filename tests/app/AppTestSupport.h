// Helpers of the main window's tests: a temporary application directory with
// the shipped files, a bus recorder, and running a main window against the
// stand-in Controller in this process.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "MainWindow.h"
#include "MessageReceiver.h"
#include "SimFixture.h"
#include "TempHome.h"

class IOManager;

// A temporary application directory: config/default-preferences.xml, the
// shipped orvena.layout and an empty plugins folder. The main window takes
// its shipped files and plug-ins from it while the object lives.
class AppDir
{
public:
    explicit AppDir(bool withLayout = true, bool withDefaults = true);
    ~AppDir();
    QString path() const { return dir_.path(); }
    QString pluginsPath() const { return dir_.path() + "/plugins"; }
    // Copies a built test plug-in into plugins/ under the given file name.
    bool addPlugin(const QString &builtName, const QString &asName);
    bool writeFile(const QString &relative, const QByteArray &bytes);

private:
    QTemporaryDir dir_;
};

// Records every message delivered to the names it was registered under.
class BusRecorder : public MessageReceiver
{
public:
    struct Message {
        QString receiver;
        int type;
        QString sender;
        QString text;
    };
    BusRecorder(IOManager *link, const QStringList &names);
    ~BusRecorder();
    int transmit_message(int type, const char *sender, const char *text) override;
    QList<Message> messages;
    QStringList texts(const QString &receiver) const;

private:
    // One recorder object per name, so the receiver name is known.
    struct Tap : MessageReceiver {
        BusRecorder *owner = nullptr;
        QString name;
        int transmit_message(int type, const char *sender, const char *text) override;
    };
    IOManager *link_;
    std::vector<std::unique_ptr<Tap>> taps_;
};

// Builds a main window; returns null and the exit code when the start-up
// gave up.
std::unique_ptr<MainWindow> startMainWindow(const QString &cmdline, int *abortedWith = nullptr);

class ModalAnswerer;
class QDockWidget;

// The docks of the main window (not the ones a module keeps for later).
QList<QDockWidget *> docksOf(MainWindow *w);

// The program with every plug-in the build made, started on a stand-in
// Controller as an operator starts it: the forms a first start opens (the
// release notes) are closed, and each message box shown is recorded and
// answered. Uses the HOME there is.
class FullProgram
{
public:
    FullProgram();
    ~FullProgram();   // closes the window: the orderly end
    // False when the plug-ins cannot be installed or the start-up gave up.
    bool start(const QString &address);
    MainWindow *window() const { return w_.get(); }
    // "title: text" of each message box shown so far.
    QStringList boxes() const { return boxes_; }

private:
    std::unique_ptr<AppDir> app_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<MainWindow> w_;
    QStringList boxes_;
};

// A fresh home folder, the stand-in with the demo system, and the full
// program on it.
struct DemoProgram {
    TempHome home;
    SimFixture sim;
    FullProgram program;
    MainWindow *w = nullptr;
    // False when the stand-in or the program did not start; else the
    // program's layouts have settled.
    bool start();
};

// The directory of the built test plug-ins.
QString testPluginDir();

// The per-user preferences file of a main window of this version.
QString userPrefsPath();
QString userLayoutPath();

// Writes per-user preferences naming the last Controller (for -directstart).
void writeLastTrackbox(const QString &ip, const QString &hostname, const QString &extra = QString());

// Lines the sim received since its log was cleared, without the status polls.
QStringList withoutPolls(const QStringList &lines);
