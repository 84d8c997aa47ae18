/*
 * Implements the helpers shared by the configuration dialogs: a bus announcement, command timeout
 * setup, unique time stamps, checks of field and command text, quote removal and a line-length
 * check. WaitCursor restores the override cursor exactly once.
 */
#include "ConfigUtil.h"

#include <QApplication>
#include <QDateTime>
#include <QRegExp>
#include <QThread>

#include "IOManager.h"

namespace ConfigUtil {

// The '+' means a match needs at least one character; the escaped '-' is literal, and the blank is
// allowed.
const char *const kAllowedCharacters = "[0-9a-zA-Z_+=.,;:/\\- ]+";

void announceActiveConfigurationChanged(IOManager *io)
{
    if (io)
        io->transmit_message("GlobalEvent", "ConfigurationModule", 1, "ActiveConfigurationChanged");
}

void configureNextCommand(IOManager *io, int timeoutMs, bool noErrorBox)
{
    if (io->isCmdPending())
        return;
    io->configure_next_cmd(false, timeoutMs, noErrorBox);
}

QString uniqueTimeStamp()
{
    static QString last;
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmssz"));
    // 'z' adds milliseconds; the loop polls every 200 microseconds until the stamp differs from
    // the last one.
    while (stamp == last) {
        QThread::usleep(200);
        stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmssz"));
    }
    last = stamp;
    return stamp;
}

bool isAllowedFieldText(const QString &text)
{
    if (text.isEmpty())
        return true;
    return QRegExp(QString::fromLatin1(kAllowedCharacters)).exactMatch(text);
}

bool isSafeCommandValue(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Example: a tab, 'é', '"' or '\' each make the text unsafe; the empty text is safe.
        if (u < 0x20 || u > 0x7e || u == '"' || u == '\'' || u == '\\')
            return false;
    }
    return true;
}

QString withoutDoubleQuotes(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('"'));
    return t;
}

bool fitsSetLine(const QByteArray &parameterText)
{
    // 12 counts the bytes of "orvena2 set "; with a kMaxLine of 200, a parameter text of up to 188
    // bytes fits.
    return 12 + parameterText.size() <= IOManager::kMaxLine; // "orvena2 set "
}

} // namespace ConfigUtil

WaitCursor::WaitCursor() : active(true)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    release();
}

// active makes a second release, including the one from the destructor, do nothing.
void WaitCursor::release()
{
    if (active) {
        QApplication::restoreOverrideCursor();
        active = false;
    }
}
