/*
 * Keeps a read-only, time-stamped list of Controller and bus messages and writes each shown line
 * to daily log files. A timer calls get_msg, which drains the Controller's message queue through
 * the IOManager, while transmit_message takes bus messages from any thread and routes them to the
 * GUI thread. Both feed addText, which appends to the pane and passes the line to
 * onWriteTextToLogFile for the user folder and, when set, the application folder. A second timer
 * removes old log files once a day, and show and hide events switch the polling rate.
 */
#include "EventDisplay.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "BusText.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "TextBrowser.h"

namespace {
// Poll period in milliseconds: the first while the pane is shown, the second while it is hidden
// and right after construction.
const int kShownPollMs = 100;
const int kHiddenPollMs = 1000;
// One day in milliseconds (24 × 60 × 60 × 1000), the period of the old-file cleanup.
const int kCleanupMs = 86400000;
// Lines kept in the pane; beyond this the document drops its oldest blocks.
const int kMaxLines = 200;
// Log files dated more than this many days before today are removed.
const int kKeptDays = 10;
// "orvena2 msg": the head of a message reply, dropped before showing it.
const int kMessageHeadLength = 11;
}

EventDisplay::EventDisplay(IOManager *link, QString userLogFolder, QString appLogFolder,
                           QString hostName, QWidget *parent)
    : QWidget(parent),
      textBrowser(nullptr),
      link(link),
      pollTimer(nullptr),
      cleanupTimer(nullptr)
{
    QVBoxLayout *layout = new QVBoxLayout(this);
    textBrowser = new TextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    layout->addWidget(textBrowser);

    this->userLogFolder = userLogFolder;
    this->appLogFolder = appLogFolder;
    // Sanitized once here, because every log path is built from it.
    this->hostName = safeHostName(hostName);
    filePrefix = QStringLiteral("events-");
    fileSuffix = QStringLiteral(".log");

    // One drain before the timer starts, so queued messages appear without waiting a full period.
    get_msg();

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    // Starts at the hidden rate; showEvent switches to the faster one when the widget appears.
    pollTimer->setInterval(kHiddenPollMs);
    connect(pollTimer, &QTimer::timeout, this, &EventDisplay::get_msg);
    pollTimer->start();

    textBrowser->setReadOnly(true);
    textBrowser->document()->setMaximumBlockCount(kMaxLines);

    setWhatsThis(tr("This windows shows all Controller warnings and error messages."));

    // Cleanup runs once at construction and then every 24 hours while the object lives.
    onDeleteOldLogFiles();

    cleanupTimer = new QTimer(this);
    cleanupTimer->setObjectName(QStringLiteral("cleanupTimer"));
    cleanupTimer->setInterval(kCleanupMs);
    connect(cleanupTimer, &QTimer::timeout, this, &EventDisplay::onDeleteOldLogFiles);
    cleanupTimer->start();
}

EventDisplay::~EventDisplay() = default;

QString EventDisplay::safeHostName(const QString &hostName)
{
    // Each slash, backslash, control character or NUL becomes '_', and then every ".." becomes
    // "__". For example, "a/../b" becomes "a_.._b" and then "a____b", so the result holds no
    // separator or parent step.
    QString safe;
    safe.reserve(hostName.size());
    for (const QChar c : hostName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c.isNull())
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe.replace(QLatin1String(".."), QLatin1String("__"));
    return safe;
}

int EventDisplay::transmit_message(int type, const char *sender, const char *text)
{
    // The type is ignored, and the result is always 0.
    Q_UNUSED(type);
    // Both filled at once, so a "%2" in the sender's name is not substituted again.
    const QString line = QStringLiteral("(%1) %2").arg(busText(sender), busText(text));
    if (QThread::currentThread() == thread()) {
        addText(line, QString());
    } else {
        // A sender on another thread: the pane is touched only by the GUI thread.
        QMetaObject::invokeMethod(this, [this, line]() { addText(line, QString()); }, Qt::QueuedConnection);
    }
    return 0;
}

void EventDisplay::get_msg()
{
    // tryLock on this non-recursive mutex fails while a drain is still running, so a second call
    // returns at once instead of blocking.
    if (!pollGuard.tryLock())
        return;

    char reply[256];
    // One getmsg per pass. The loop stops when the link is missing or busy, the send fails, or the
    // reply is "orvena2 ok", an error or too short.
    for (;;) {
        if (link == nullptr || link->isCmdPending())
            break;
        reply[0] = '\0';
        const int result = link->execute_cmd(reply, "orvena2 getmsg");
        if (result != 0)
            break;
        // Forces termination in case the reply filled the whole buffer.
        reply[sizeof(reply) - 1] = '\0';
        if (std::strcmp(reply, "orvena2 ok") == 0)
            break;
        // An error reply also arrives with result 0; asking again would get
        // the same answer for ever.
        if (std::strncmp(reply, "orvena2 err", 11) == 0)
            break;
        // Shorter than the head: not a message at all.
        if (std::strlen(reply) < static_cast<size_t>(kMessageHeadLength))
            break;
        // Drops the 11-character head and shows the rest.
        addText(controllerText(reply + kMessageHeadLength), QString());
    }

    pollGuard.unlock();
}

void EventDisplay::addText(QString text, QString prefix)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Empty text adds nothing, but the pane still scrolls to the end.
    if (!text.isEmpty()) {
        // Line layout: the prefix, the local date and time joined by 'T', then ": " and the text.
        const QString line = prefix + now.date().toString(QStringLiteral("yyyy-MM-dd"))
                             + QLatin1Char('T') + now.time().toString(QStringLiteral("hh:mm:ss"))
                             + QStringLiteral(": ") + text;
        // Appended as plain text: the Controller's and the modules' texts are
        // never markup.
        QTextCursor cursor(textBrowser->document());
        cursor.movePosition(QTextCursor::End);
        // A new block is started only after existing content, so the first line has no empty line
        // above it.
        if (!textBrowser->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line);
        onWriteTextToLogFile(line);
    }
    QScrollBar *bar = textBrowser->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void EventDisplay::onWriteTextToLogFile(const QString &text)
{
    // The user folder is always tried; writeTextToLogFile itself skips an empty folder name.
    writeTextToLogFile(text, userLogFolder);
    if (!appLogFolder.isEmpty())
        writeTextToLogFile(text, appLogFolder);
}

void EventDisplay::writeTextToLogFile(const QString &text, const QString &folder)
{
    // An empty name would mean the working directory.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // A missing folder is created with its parents; if that fails, the line is not written.
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        return;

    // The date in the name is taken when the line is written, so lines after midnight go to the
    // next day's file.
    const QString path = folder + QLatin1Char('/') + filePrefix
                         + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                         + QLatin1Char('_') + hostName + fileSuffix;
    QFile file(path);
    // If the file cannot be opened, the line is dropped without notice; Append keeps the day's
    // earlier lines.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream << text << '\n';
    stream.flush();
    file.close();
}

void EventDisplay::onDeleteOldLogFiles()
{
    deleteOldLogFiles(userLogFolder);
    if (!appLogFolder.isEmpty())
        deleteOldLogFiles(appLogFolder);
}

void EventDisplay::deleteOldLogFiles(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;

    // Only our own files: the pattern is matched case-sensitively.
    const QStringList names = dir.entryList(QStringList(filePrefix + QLatin1Char('*') + fileSuffix),
                                            QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    // The limit is today minus 10 days, and datePart takes the ten characters after the prefix. A
    // file dated eleven days back sorts below the limit and is removed, while one dated exactly
    // ten days back equals it and stays.
    const QString limit = QDate::currentDate().addDays(-kKeptDays).toString(QStringLiteral("yyyy-MM-dd"));
    for (const QString &name : names) {
        // A textual comparison: the date in the name sorts like the date.
        const QString datePart = name.mid(filePrefix.length(), limit.length());
        if (datePart < limit)
            dir.remove(name);
    }
}

void EventDisplay::stop_polling()
{
    // Only polling stops; the cleanup timer keeps running.
    pollTimer->stop();
}

void EventDisplay::showEvent(QShowEvent *event)
{
    pollTimer->setInterval(kShownPollMs);
    QWidget::showEvent(event);
}

void EventDisplay::hideEvent(QHideEvent *event)
{
    pollTimer->setInterval(kHiddenPollMs);
    QWidget::hideEvent(event);
}
