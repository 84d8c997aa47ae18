// Shared pieces of the system report tests: the report seed, a fixed
// workstation network, the start-up messages and golden-file handling.
#pragma once

#include <QString>
#include <QStringList>

#include "ExportConfiguration.h"

namespace reporttest {

QString sourceDir();
QString reportSeed();                 // tests/configurations/report-seed.txt
QString goldenPath(const QString &name);

// Fixed facts for the network section.
ReportNetworkFacts fixedNetwork();

// The main window's two start-up messages, as sent on the bus.
extern const char *const kModuleMessage;
extern const char *const kUpdateMessage;

// Masks what varies from run to run: today's date (either of two days, for a
// run across midnight), the generation time, the temporary folder and the
// installation path.
QByteArray mask(QByteArray text, const QStringList &days, const QString &tempDir);

// Compares `actual` with the committed golden file. With ORVENA_UPDATE_GOLDEN=1
// in the environment the golden is rewritten instead (and the check fails so
// that a rewrite is never mistaken for a pass).
bool matchesGolden(const QByteArray &actual, const QString &name, QString *why);

// Lines of a file, without their "\n".
QStringList fileLines(const QString &path);

} // namespace reporttest
