// The command line of the main window: options, their canonical order and
// the syntax tests for IP numbers and MAC addresses.

#include "MainWindow.h"

#include <cctype>
#include <cstdio>

#include "HelpCommandLine.h"

namespace {
// The option words are lower case: sortCmdParameters compares them exactly, while parseCmdLine
// compares them after lowering the word.
const QString kDirect = QStringLiteral("-directstart");
const QString kHost = QStringLiteral("-host");
const QString kMeasure = QStringLiteral("-measure");
const QString kWakeup = QStringLiteral("-wakeup");
}

// The match is exact; parseCmdLine passes the lowered word, so "-HELP" counts there.
bool MainWindow::isHelpOption(const QString &word)
{
    static const QStringList help = {QStringLiteral("-help"), QStringLiteral("-h"),
                                     QStringLiteral("-?"),    QStringLiteral("/help"),
                                     QStringLiteral("/h"),    QStringLiteral("/?")};
    return help.contains(word);
}

// The options are copied as parsed; with a help option the help dialog runs, and abortStartup,
// declared noreturn, keeps the start-up from going on.
void MainWindow::parseCmdParameters(const QString &cmdline)
{
    const CmdLineOptions o = parseCmdLine(cmdline);
    opt_directstart = o.directstart;
    opt_host = o.host;
    opt_measure = o.measure;
    opt_wakeup = o.wakeup;
    opt_host_name = o.hostName;
    opt_mac = o.mac;
    if (o.help) {
        HelpCommandLine help(this);
        help.exec();
        abortStartup(0);
    }
}

CmdLineOptions MainWindow::parseCmdLine(const QString &cmdline)
{
    CmdLineOptions o;
    // Splitting on single blanks keeps empty words, so an empty line gives one empty word that
    // matches nothing and two blanks shift the later words to other positions.
    QStringList words = cmdline.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    sortCmdParameters(words);
    if (words.isEmpty())
        return o;

    // Options compare in lower case; host name and MAC address keep theirs.
    auto lower = [&words](int i) { return i < words.size() ? words.at(i).toLower() : QString(); };
    const int n = words.size();
    const QString w0 = lower(0);

    // Accepted forms: "-directstart", then optionally "-measure", or "-wakeup" optionally followed
    // by "-measure".
    if (w0 == kDirect) {
        o.directstart = true;
        if (n > 1) {
            if (lower(1) == kMeasure) {
                o.measure = true;
            } else if (lower(1) == kWakeup) {
                o.wakeup = true;
                if (n > 2 && lower(2) == kMeasure)
                    o.measure = true;
            }
        }
    } else if (w0 == kHost) {
        // The host name is taken as the next word unchecked; isIp is not applied here.
        o.host = true;
        if (n > 1)
            o.hostName = words.at(1);
        if (n > 2) {
            if (lower(2) == kMeasure) {
                o.measure = true;
            } else if (lower(2) == kWakeup) {
                o.wakeup = true;
                // "-wakeup" counts only with a valid MAC after it; otherwise it is dropped and a
                // following "-measure" is not read, e.g. "-host box -wakeup -measure" gives only
                // the host and "box".
                if (n > 3 && isMAC(words.at(3))) {
                    o.mac = words.at(3);
                    if (n > 4 && lower(4) == kMeasure)
                        o.measure = true;
                } else {
                    o.wakeup = false;
                }
            }
        }
    } else if (isHelpOption(w0)) {
        // Help is recognised only as the first word; any other first word leaves every option
        // false.
        o.help = true;
    }
    return o;
}

// Reorders known mixed orders into the canonical one that parseCmdLine reads; the compare is
// case-sensitive, so "-Measure -directstart" stays as given.
void MainWindow::sortCmdParameters(QStringList &words)
{
    const int n = words.size();
    if (n < 2)
        return;
    if (n == 2) {
        // Example: "-measure -directstart" becomes "-directstart -measure".
        if ((words.at(0) == kMeasure || words.at(0) == kWakeup) && words.at(1) == kDirect)
            words.swapItemsAt(0, 1);
        return;
    }
    if (n == 3) {
        // Example: "-measure -host box" becomes "-host box -measure".
        if (words.at(0) == kMeasure && words.at(1) == kHost) {
            words = QStringList{words.at(1), words.at(2), words.at(0)};
        } else if (words.contains(kDirect) && words.contains(kWakeup) && words.contains(kMeasure)) {
            words = QStringList{kDirect, kWakeup, kMeasure};
        }
        return;
    }
    if (n == 4) {
        // Example: "-wakeup MAC -host box" becomes "-host box -wakeup MAC".
        if (words.at(0) == kWakeup && words.at(2) == kHost)
            words = QStringList{words.at(2), words.at(3), words.at(0), words.at(1)};
        return;
    }
    if (n == 5) {
        const int h = words.indexOf(kHost);
        const int w = words.indexOf(kWakeup);
        const int m = words.indexOf(kMeasure);
        if (h < 0 || w < 0 || m < 0)
            return;
        // Already canonical: "-host name -wakeup MAC -measure".
        if (h == 0 && w == 2 && m == 4)
            return;
        // "-host" or "-wakeup" as the last word has no value after it, so the words stay as they
        // are.
        if (h + 1 > 4 || w + 1 > 4)
            return;
        // Example: "-measure -wakeup MAC -host box" gives h 3, w 1 and m 0, and becomes "-host box
        // -wakeup MAC -measure"; lines of six or more words are never reordered.
        words = QStringList{words.at(h), words.at(h + 1), words.at(w), words.at(w + 1),
                            words.at(m)};
    }
}

bool MainWindow::isIp(const QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok, 10);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}

bool MainWindow::isMAC(const QString &text)
{
    // A colon wins over a dash, so a mixed text such as "aa:bb-cc:dd:ee:ff:00" splits on colons
    // only and fails the part count.
    QChar sep;
    if (text.contains(QLatin1Char(':')))
        sep = QLatin1Char(':');
    else if (text.contains(QLatin1Char('-')))
        sep = QLatin1Char('-');
    else
        return false;
    const QStringList parts = text.split(sep, Qt::KeepEmptyParts);
    if (parts.size() != 6)
        return false;
    for (const QString &p : parts) {
        if (p.size() != 2)
            return false;
        // Two hex digits each: the scan alone would also take a sign or a
        // blank in front of a single digit.
        for (const QChar c : p) {
            if (!isxdigit(static_cast<unsigned char>(c.toLatin1())))
                return false;
        }
    }
    // After the digit checks, sscanf must fill all six bytes; %02X also takes lower-case hex
    // digits, and the bytes themselves are not used further.
    unsigned int b[6];
    const QByteArray latin = text.toLatin1();
    const char *format = sep == QLatin1Char(':') ? "%02X:%02X:%02X:%02X:%02X:%02X"
                                                 : "%02X-%02X-%02X-%02X-%02X-%02X";
    return std::sscanf(latin.constData(), format, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6;
}
