/*
 * Writes a plain-text report of Controller settings and host facts. exportConfigurations checks
 * that the target takes lines and then calls each section writer in a fixed order. Every line
 * passes through writeToFile, which opens the file anew and records any loss in lineLost, the
 * basis of the return value. Section writers read the Controller through the q* helpers, which
 * format a parameter, refuse quotes and control characters, and only then query IOManager; gate
 * and supported test the Controller protocol version. A bus receiver stores the module parent
 * version and the last frontend update date for the report.
 */
#include "ExportConfiguration.h"

#include "ReportText.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHostInfo>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

#include "BackendVersions.h"
#include "ConfigurationsMessagereceiver.h"
#include "IOManager.h"

// Both paths start at configuration.txt in the home directory, and networkSource starts as
// systemNetworkFacts.
ExportConfiguration::ExportConfiguration(IOManager *ioManager, QWidget *parent, BackendVersions *versions)
    : QObject(parent),
      ioManager(ioManager),
      backendVersions(versions),
      parentWidget(parent),
      messageReceiver(nullptr),
      reportPath(QDir::homePath() + QStringLiteral("/configuration.txt")),
      networkSource(&ExportConfiguration::systemNetworkFacts)
{
    writePath = reportPath;
    initMessageReceiver();
}

void ExportConfiguration::initMessageReceiver()
{
    // The receiver is a child of this object and listens under the name "ConfigurationsModule"
    // until about_to_exit unsubscribes it.
    messageReceiver = new ConfigurationsMessagereceiver(this, ioManager);
    messageReceiver->subscribe(ioManager, {"ConfigurationsModule"});
    connect(messageReceiver, &ConfigurationsMessagereceiver::sendModuleParentVersion, this,
            &ExportConfiguration::onSendModulParentVersion);
    connect(messageReceiver, &ConfigurationsMessagereceiver::receiveLastFeUpdateDate, this,
            &ExportConfiguration::onreceiveLastFeUpdateDate);
}

void ExportConfiguration::about_to_exit()
{
    if (messageReceiver)
        messageReceiver->unsubscribe();
}

void ExportConfiguration::onSendModulParentVersion(QString text)
{
    moduleParentVersion = text;
}

void ExportConfiguration::onreceiveLastFeUpdateDate(QString text)
{
    // Text that does not parse leaves an invalid date, which getLastUpdateDate reports as
    // "unknown".
    lastFeUpdateDate = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'hh:mm:ss"));
}

QString ExportConfiguration::getLastUpdateDate() const
{
    if (!lastFeUpdateDate.isValid())
        return QStringLiteral("unknown");
    return lastFeUpdateDate.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

void ExportConfiguration::setReportPath(const QString &path)
{
    reportPath = path;
    writePath = path;
}

// Example: path "a.txt" with an empty target writes to a.txt. With target "b.txt", lines go to
// b.txt, while reportPath, the next default in getFilename, becomes a.txt. An empty path returns
// false without changing anything.
bool ExportConfiguration::exportConfigurations(const QString &path, bool showMessage, bool deleteFirst,
                                               const QString &target)
{
    if (path.isEmpty())
        return false;
    reportPath = path;
    writePath = target.isEmpty() ? path : target;
    // lineLost is reset for each export.
    lineLost = false;

    // Only tests that the location takes lines; every line opens the file anew.
    QFile probe(writePath, parentWidget);
    // The probe opens in append mode, so existing content stays unless deleteFirst removes the
    // file. Failure here warns and returns false before any line is written.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QMessageBox::warning(parentWidget, tr("Log Settings"),
                             tr("You don't have the rights to write to this location.\n Please choose another location."),
                             QMessageBox::Ok);
        return false;
    }
    if (deleteFirst)
        deleteFileIfExists();

    // The order of these calls is the order of the sections in the report.
    writeHeader();
    exportVersionInfo();
    exportFrontendModuleInfo();
    exportBackendModuleInfo();
    exportControllerSettings();
    exportNetworkInfo();
    exportConfigurationInfo();
    exportHardwareInfo();
    exportCascadeInfo();
    exportCameraSettings();
    exportSynccardSettings();
    exportBexRadioInfo();
    exportTrackingSettings();
    exportBodyAdministration();
    exportOutputSettings();
    exportNavrodSettings();
    exportMeasurementToolSettings();
    exportRoomCalibration();
    exportRoomAdjustment();
    exportBodyCalibration();
    exportFingerTrackingSettings();
    exportTactileSettings();
    exportInertialSettings();
    probe.close();

    // The message is shown whenever showMessage is set; only the return value tells a caller
    // whether any line was lost.
    if (showMessage)
        QMessageBox::information(parentWidget, tr("Log Settings"),
                                 tr("Informations successfully written to the file\n%1").arg(path), QMessageBox::Ok);
    return !lineLost;
}

// Each line opens, writes and closes the file. A failure at any of those steps sets lineLost,
// which stays set until the next export.
void ExportConfiguration::writeToFile(const QString &line)
{
    QFile file(writePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        lineLost = true;
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << line << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok)
        lineLost = true;
    file.close();
    if (file.error() != QFileDevice::NoError)
        lineLost = true;
}

void ExportConfiguration::deleteFileIfExists()
{
    // Removes the current writePath, not reportPath.
    if (QFile::exists(writePath))
        QFile::remove(writePath);
}

QString ExportConfiguration::getFilename()
{
    return QFileDialog::getSaveFileName(parentWidget, tr("Log settings"), reportPath, tr("Text files (*.txt *.*)"));
}

// Collects domain and host name and, for each interface, its name, its validity and every address
// with protocol and netmask.
ReportNetworkFacts ExportConfiguration::systemNetworkFacts()
{
    ReportNetworkFacts facts;
    facts.domainName = QHostInfo::localDomainName();
    facts.hostName = QHostInfo::localHostName();
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        ReportNetworkInterface entry;
        entry.name = iface.humanReadableName();
        entry.valid = iface.isValid();
        const QList<QNetworkAddressEntry> addresses = iface.addressEntries();
        for (const QNetworkAddressEntry &a : addresses)
            entry.addresses.append(ReportNetworkAddress{a.ip().toString(), a.ip().protocol(), a.netmask().toString()});
        facts.interfaces.append(entry);
    }
    return facts;
}

// Example: a Controller at protocol 2.5 passes gate(2,3) and gate(1,9) but not gate(2,6) or
// gate(3,0). Missing versions or a negative major fail.
bool ExportConfiguration::gate(int major, int minor) const
{
    if (!backendVersions)
        return false;
    const int maj = backendVersions->protocol_version.major;
    const int min = backendVersions->protocol_version.minor;
    if (maj < 0)
        return false;
    return maj > major || (maj == major && min >= minor);
}

bool ExportConfiguration::supported(int major, int minor)
{
    if (gate(major, minor))
        return true;
    // A refused section leaves a note line and a blank line in the report.
    w(QStringLiteral("Version of Controller is too old."));
    w(QString());
    return false;
}

// Example: on result 0, label "Rate: ", value "100" and unit " Hz" give "Rate: 100 Hz". Any other
// result writes an error line under errorLabel, or under label when errorLabel is null.
void ExportConfiguration::writeRow(const Row &row, int result, const QString &value)
{
    if (result != 0) {
        w(report::errorText(QLatin1String(row.errorLabel ? row.errorLabel : row.label), result));
        return;
    }
    QString text = QLatin1String(row.label) + value;
    if (row.unit)
        text += QLatin1String(row.unit);
    w(text);
}

QString ExportConfiguration::numberText(double value)
{
    return report::gnum(value);
}

int ExportConfiguration::formatParam(char *out, int size, const char *format, va_list args)
{
    // vsnprintf returns the length the full text needs, so n >= size means the text was cut: with
    // size 201, a 201-character text is refused. Errors give -31, and 0 means out holds the whole
    // text.
    const int n = std::vsnprintf(out, size_t(size), format, args);
    if (n < 0 || n >= size)
        return -31;
    // Words taken from Controller replies go into these parameters: a quote or
    // a control character would change what the command says.
    for (const char *p = out; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Single quotes and backslashes pass here; only double quotes, bytes below 0x20 and DEL
        // are refused.
        if (c == '"' || c < 0x20 || c == 0x7f)
            return -31;
    }
    return 0;
}

// Declares param in the calling function's scope and formats that function's variadic arguments
// after format into it. On a formatting error it returns that error from the calling function, and
// it returns -222 when there is no ioManager. It works only inside a variadic function whose last
// named parameter is format.
#define REPORT_FORMAT_PARAM(param, format)                           \
    char param[IOManager::kMaxLine + 1];                             \
    {                                                                \
        va_list args;                                                \
        va_start(args, format);                                      \
        const int bad = formatParam(param, sizeof param, format, args); \
        va_end(args);                                                \
        if (bad)                                                     \
            return bad;                                              \
        if (!ioManager)                                              \
            return -222;                                             \
    }

int ExportConfiguration::qText(QString *value, const char *format, ...)
{
    REPORT_FORMAT_PARAM(param, format)
    char buffer[IOManager::kReplySize] = {0};
    // The formatted text is passed as a "%s" argument, so a '%' in it is not read as a format a
    // second time.
    const int result = ioManager->get_par(buffer, "%s", param);
    if (result == 0) {
        buffer[sizeof buffer - 1] = '\0';
        *value = report::fromController(buffer);
    }
    return result;
}

int ExportConfiguration::qInt(int *value, const char *format, ...)
{
    REPORT_FORMAT_PARAM(param, format)
    return ioManager->get_par_i(value, "%s", param);
}

int ExportConfiguration::qDouble(double *value, const char *format, ...)
{
    REPORT_FORMAT_PARAM(param, format)
    return ioManager->get_par_d(value, "%s", param);
}

int ExportConfiguration::qYN(bool *value, const char *format, ...)
{
    REPORT_FORMAT_PARAM(param, format)
    return ioManager->get_par_yn(value, "%s", param);
}

int ExportConfiguration::qDoubles(double *values, int count, const char *format, ...)
{
    REPORT_FORMAT_PARAM(param, format)
    return ioManager->get_par_dd(values, count, "%s", param);
}

// Sends a whole command line rather than a parameter, and hands back the reply only when it
// answers that line.
int ExportConfiguration::qLine(QString *reply, const char *format, ...)
{
    REPORT_FORMAT_PARAM(line, format)
    char buffer[IOManager::kReplySize] = {0};
    const int result = ioManager->execute_cmd(buffer, "%s", line);
    if (result != 0)
        return result;
    buffer[sizeof buffer - 1] = '\0';
    // "orvena2 get <words>" is answered by "orvena2 set <words> <value>"; an
    // error reply must not be read as values.
    QByteArray expected(line);
    // Example: "orvena2 get config desc" expects a reply starting with "orvena2 set config desc ";
    // replace(8, 3, ...) swaps the three characters after "orvena2 ". Other lines expect their own
    // text echoed.
    if (expected.startsWith("orvena2 get "))
        expected.replace(8, 3, "set");
    // The trailing blank keeps a reply for a longer word, such as "orvena2 set config description
    // ...", from matching "config desc". A mismatch returns -32.
    expected += ' ';
    if (qstrncmp(buffer, expected.constData(), uint(expected.size())) != 0)
        return -32;
    *reply = report::fromController(buffer);
    return 0;
}

#undef REPORT_FORMAT_PARAM
