#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "IOManager.h"
#include "IpDialog.h"
#include "LocalInterfaces.h"
#include "ModalAnswerer.h"
#include "ScreenCheck.h"

AppDir::AppDir(bool withLayout, bool withDefaults)
{
    QDir(dir_.path()).mkpath("plugins");
    QDir(dir_.path()).mkpath("config");
    // The shipped files come from the build output named by ORVENA_BIN_DIR; QFile::copy never
    // overwrites, and the fresh temporary directory holds none of them yet.
    const QString bin = qEnvironmentVariable("ORVENA_BIN_DIR");
    if (withDefaults)
        QFile::copy(bin + "/config/default-preferences.xml",
                    dir_.path() + "/config/default-preferences.xml");
    if (withLayout)
        QFile::copy(bin + "/orvena.layout", dir_.path() + "/orvena.layout");
    // The override is one static setting: the destructor resets it to empty, which also clears it
    // for any other AppDir still alive at that moment.
    MainWindow::setApplicationDirOverride(dir_.path());
    // Failure paths of the connect dialog pause for the operator; not here.
    IpDialog::setFailurePauseMs(20);
    // Should a selection dialog ever scan, it finds no interface to scan:
    // tests never send to a real network.
    LocalInterfaces::setProvider([] { return QList<LocalInterface>(); });
}

AppDir::~AppDir()
{
    MainWindow::setApplicationDirOverride(QString());
}

bool AppDir::addPlugin(const QString &builtName, const QString &asName)
{
    // Fails when plugins/ already holds a file of that name, since QFile::copy does not overwrite.
    return QFile::copy(testPluginDir() + "/" + builtName, pluginsPath() + "/" + asName);
}

bool AppDir::writeFile(const QString &relative, const QByteArray &bytes)
{
    QFile f(dir_.path() + "/" + relative);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure; the file is flushed and closed when f goes out of scope.
    return f.write(bytes) == bytes.size();
}

BusRecorder::BusRecorder(IOManager *link, const QStringList &names) : link_(link)
{
    for (const QString &n : names) {
        // transmit_message carries no receiver name, so each name gets its own Tap registered
        // under it, and the Tap stamps that name on every message it receives.
        auto tap = std::make_unique<Tap>();
        tap->owner = this;
        tap->name = n;
        link_->register_message_receiver(n.toLatin1().constData(), tap.get());
        // The unique_ptr keeps each tap at a fixed address while taps_ grows, so the destructor
        // unregisters the same pointer that was registered.
        taps_.push_back(std::move(tap));
    }
}

BusRecorder::~BusRecorder()
{
    // Dereferences link_, so a recorder has to end before its IOManager does.
    for (auto &tap : taps_)
        link_->unregister_message_receiver(tap->name.toLatin1().constData(), tap.get());
}

// The recorder itself is never registered; messages arrive only through the taps.
int BusRecorder::transmit_message(int, const char *, const char *)
{
    return 0;
}

int BusRecorder::Tap::transmit_message(int type, const char *sender, const char *text)
{
    // Messages from all taps go into one list in delivery order, which the tests compare as
    // ordered lists.
    owner->messages.append({name, type, QString::fromLatin1(sender), QString::fromLatin1(text)});
    return 0;
}

// Keeps the delivery order; a name that was never registered gives an empty list.
QStringList BusRecorder::texts(const QString &receiver) const
{
    QStringList out;
    for (const Message &m : messages) {
        if (m.receiver == receiver)
            out << m.text;
    }
    return out;
}

std::unique_ptr<MainWindow> startMainWindow(const QString &cmdline, int *abortedWith)
{
    // -1 means "not aborted"; it stays -1 when construction succeeds, and any exception other than
    // StartupAborted propagates out of this function.
    if (abortedWith)
        *abortedWith = -1;
    try {
        return std::make_unique<MainWindow>(cmdline);
    } catch (const StartupAborted &a) {
        if (abortedWith)
            *abortedWith = a.exitCode;
    }
    return nullptr;
}

QList<QDockWidget *> docksOf(MainWindow *w)
{
    QList<QDockWidget *> out;
    for (QDockWidget *d : w->findChildren<QDockWidget *>()) {
        // findChildren searches recursively, so docks held by some other widget are found as well;
        // only those whose direct parent is the window count.
        if (d->parentWidget() == w)
            out << d;
    }
    return out;
}

FullProgram::FullProgram()
{
    // Every dialog handed to the answerer is rejected, so the forms of a first start close without
    // input; message boxes are first recorded as "title: text".
    answerer_ = std::make_unique<ModalAnswerer>("QDialog", [this](QWidget *win, int) {
        if (auto *box = qobject_cast<QMessageBox *>(win))
            boxes_ << box->windowTitle() + QStringLiteral(": ") + box->text();
        static_cast<QDialog *>(win)->reject();
        return true;
    });
}

FullProgram::~FullProgram()
{
    // Closing before reset runs the window's close handling first; the window is destroyed before
    // the AppDir, so the directory override is still set while it shuts down.
    if (w_)
        w_->close();
    w_.reset();
    app_.reset();
}

bool FullProgram::start(const QString &address)
{
    // Static and shared by every window, so zeroing it keeps the failed polls of an earlier test
    // from carrying over.
    MainWindow::status_active_err_counter = 0;
    app_ = std::make_unique<AppDir>();
    const QDir built(qEnvironmentVariable("ORVENA_BIN_DIR") + QStringLiteral("/plugins"));
    // Only lib*.so files directly in the build's plugins folder count; finding none makes start
    // fail before any window is built.
    const QStringList plugins = built.entryList({"lib*.so"}, QDir::Files);
    if (plugins.isEmpty())
        return false;
    for (const QString &name : plugins) {
        if (!QFile::copy(built.filePath(name), app_->pluginsPath() + '/' + name))
            return false;
    }
    w_ = startMainWindow("-host " + address);
    // Waits up to 30 s for the window to be shown and exposed.
    return w_ && QTest::qWaitForWindowExposed(w_.get(), 30000);
}

bool DemoProgram::start()
{
    if (!sim.start(SimFixture::demoArgs()) || !program.start(sim.address()))
        return false;
    w = program.window();
    settleLayouts();
    return true;
}

QString testPluginDir()
{
    return QStringLiteral(ORVENA_TEST_PLUGIN_DIR);
}

QString userPrefsPath()
{
    // Built from the current home directory on each call, so a home folder changed by a test is
    // followed.
    return QDir::homePath() + "/.BEX/Orvena2/v2.14.1/config/current-preferences.xml";
}

QString userLayoutPath()
{
    return QDir::homePath() + "/.BEX/Orvena2/v2.14.1/config/orvena.layout";
}

void writeLastTrackbox(const QString &ip, const QString &hostname, const QString &extra)
{
    QDir().mkpath(QFileInfo(userPrefsPath()).path());
    QFile f(userPrefsPath());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // %3 lets a caller add further elements inside ORVENA after LAST_TRACKBOX.
    f.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n"
                    "    <LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"%2\" MAC=\"\"/>\n%3</ORVENA>\n")
                .arg(ip, hostname, extra)
                .toUtf8());
}

QStringList withoutPolls(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines) {
        // Only exact whole-line matches are dropped.
        if (l != "orvena2 get status active" && l != "orvena2 getmsg")
            out << l;
    }
    return out;
}
