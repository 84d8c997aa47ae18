/*
 * Provides paths under the source tree, a fixed set of network facts, masking of run-dependent
 * text and golden-file comparison for the report tests. A generated report is masked with mask and
 * the result passed to matchesGolden, while fileLines reads the per-section files. The source tree
 * comes from ORVENA_SOURCE_DIR and defaults to the current directory.
 */
#include "ReportTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace reporttest {

const char *const kModuleMessage =
    "v2.14.1 2026-01-15|configurations;v2.0.1|Monitor2d;2.3|calprogress;1.0;beta|camerasettings;2.1|Synccard";
const char *const kUpdateMessage = "2026-01-20T08:09:10";

QString sourceDir()
{
    const QByteArray dir = qgetenv("ORVENA_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir);
}

QString reportSeed() { return sourceDir() + QStringLiteral("/tests/configurations/report-seed.txt"); }

QString goldenPath(const QString &name) { return sourceDir() + QStringLiteral("/tests/configurations/golden/") + name; }

ReportNetworkFacts fixedNetwork()
{
    ReportNetworkFacts facts;
    facts.domainName = QStringLiteral("example.lan");
    facts.hostName = QStringLiteral("workstation7");
    // The interfaces cover the network section's edge cases: a loopback with both IPv4 and IPv6,
    // one with the flag false and no addresses, an address that is a single blank, a scoped IPv6
    // address with an empty netmask, and one with the flag true but no addresses.
    facts.interfaces.append(ReportNetworkInterface{
        QStringLiteral("lo"),
        true,
        {ReportNetworkAddress{QStringLiteral("127.0.0.1"), QAbstractSocket::IPv4Protocol, QStringLiteral("255.0.0.0")},
         ReportNetworkAddress{QStringLiteral("::1"), QAbstractSocket::IPv6Protocol,
                              QStringLiteral("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")}}});
    facts.interfaces.append(ReportNetworkInterface{QStringLiteral("tun0"), false, {}});
    facts.interfaces.append(ReportNetworkInterface{
        QStringLiteral("eth0"),
        true,
        {ReportNetworkAddress{QStringLiteral("192.168.10.12"), QAbstractSocket::IPv4Protocol,
                              QStringLiteral("255.255.255.0")},
         ReportNetworkAddress{QStringLiteral(" "), QAbstractSocket::IPv4Protocol, QStringLiteral("255.0.0.0")},
         ReportNetworkAddress{QStringLiteral("fe80::1c2d:3eff:fe4f:5a6b%eth0-with-a-long-scope-name"),
                              QAbstractSocket::IPv6Protocol, QString()}}});
    facts.interfaces.append(ReportNetworkInterface{QStringLiteral("wlan0"), true, {}});
    return facts;
}

QByteArray mask(QByteArray text, const QStringList &days, const QString &tempDir)
{
    // Skipped when empty; the temporary folder is replaced before the installation path.
    if (!tempDir.isEmpty())
        text.replace(tempDir.toUtf8(), "<TMP>");
    text.replace(QCoreApplication::applicationFilePath().toUtf8(), "<INSTALL>");
    QString s = QString::fromUtf8(text);
    // Multiline anchors make this match a whole line. The date is kept and only the clock time
    // becomes <TIME>; the days loop below may then turn that date into <DATE> as well.
    s.replace(QRegularExpression(QStringLiteral("^Generation time: (\\d{4}-\\d\\d-\\d\\d)T\\d\\d:\\d\\d:\\d\\d$"),
                                 QRegularExpression::MultilineOption),
              QStringLiteral("Generation time: \\1T<TIME>"));
    for (const QString &day : days)
        s.replace(day, QStringLiteral("<DATE>"));
    return s.toUtf8();
}

bool matchesGolden(const QByteArray &actual, const QString &name, QString *why)
{
    const QString path = goldenPath(name);
    if (qgetenv("ORVENA_UPDATE_GOLDEN") == "1") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        // A failed write is not reported, because the check fails in update mode either way.
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        *why = QStringLiteral("golden %1 rewritten: read each changed line before committing it, then run again").arg(path);
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no golden file %1 (make it with ORVENA_UPDATE_GOLDEN=1)").arg(path);
        return false;
    }
    const QByteArray expected = in.readAll();
    if (expected == actual)
        return true;
    // On mismatch, the first differing line is reported and numbered from 1. value() yields an
    // empty line past the end, so the shorter side shows [] there.
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (int i = 0; i < qMax(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i)) {
            *why = QStringLiteral("%1 line %2:\n  expected: [%3]\n  actual:   [%4]")
                       .arg(name)
                       .arg(i + 1)
                       .arg(QString::fromUtf8(e.value(i)), QString::fromUtf8(a.value(i)));
            break;
        }
    }
    return false;
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty list, just as an empty one does.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.isEmpty())
        return {};
    // Only one trailing newline is dropped: "a\nb\n" gives [a, b], while "a\n\n" gives [a, ""].
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace reporttest
