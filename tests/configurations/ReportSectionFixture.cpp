/*
 * Sets up a sim from the report seed with chosen parameters pinned or made to fail, then builds an
 * ExportConfiguration over the link. Each call to run writes one section to a fresh file and
 * returns its lines, and wire then holds what that section sent.
 */
#include "ReportSectionFixture.h"

#include "IOManagerUdpTcp.h"
#include "ReportTestSupport.h"
#include "SimFixture.h"

bool SectionFixture::start(const QString &protocol, const Overrides &overrides)
{
    if (!link.start({"--seed", reporttest::reportSeed()}))
        return false;
    if (!protocol.isEmpty())
        link.sim->setParam("system protocol_version", "v" + protocol);
    versions = makeVersions(protocol);
    for (const auto &o : overrides) {
        if (o.second == QLatin1String("!err")) {
            if (!link.sim->fault("error orvena2 err -5 \"refused\" @ orvena2 get " + o.first))
                return false;
        } else if (o.second == QLatin1String("!silent")) {
            if (!link.sim->fault("silence @ orvena2 get " + o.first))
                return false;
        } else if (o.second.startsWith(QLatin1String("!reply "))) {
            // mid(7) strips the 7-character "!reply " prefix, so "!reply -3 x" injects the fault
            // "error -3 x".
            if (!link.sim->fault("error " + o.second.mid(7) + " @ orvena2 get " + o.first))
                return false;
        } else if (!link.sim->setParam(o.first, o.second)) {
            return false;
        }
    }
    writer.reset(new ExportConfiguration(link.io.get(), nullptr, &versions));
    writer->setNetworkSource(&reporttest::fixedNetwork);
    return true;
}

QStringList SectionFixture::run(Section section)
{
    // Each run writes a new numbered file (section1.txt, section2.txt, ...), so one fixture can
    // run several sections without overwriting earlier output.
    const QString path = dir.path() + QStringLiteral("/section%1.txt").arg(++runs_);
    writer->setReportPath(path);
    // Clearing the log first makes wire_ hold only the lines sent by this section.
    link.sim->clearLog();
    section(writer.get());
    wire_ = link.sim->receivedLines();
    return reporttest::fileLines(path);
}

SectionFixture::Overrides pins(const QStringList &lines)
{
    SectionFixture::Overrides out;
    for (const QString &l : lines) {
        // Splits at the first " = ": "a = b = c" gives ("a", "b = c").
        const int at = l.indexOf(QStringLiteral(" = "));
        out.append(qMakePair(l.left(at), l.mid(at + 3)));
    }
    return out;
}
