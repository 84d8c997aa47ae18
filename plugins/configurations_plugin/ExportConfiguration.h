#ifndef EXPORTCONFIGURATION_H
#define EXPORTCONFIGURATION_H

#include <QAbstractSocket>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdarg>
#include <functional>
#include <initializer_list>

class BackendVersions;
class ConfigurationsMessagereceiver;
class IOManager;
class QWidget;

#if defined(__GNUC__)
#define REPORT_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define REPORT_PRINTF(fmt, first)
#endif

// One stored configuration as the report lists it.
struct ConfigurationInfo
{
    QString description;
    QString owner;
    bool has_password;
};

// One body type of the body calibration section with its number of bodies.
struct BodyTypeCount
{
    QString type;
    int count;
};

// What the network section reports of the workstation. The section reads it
// through a replaceable source so that a report can be checked against a
// known machine.
struct ReportNetworkAddress
{
    QString ip;
    QAbstractSocket::NetworkLayerProtocol protocol;
    QString netmask;
};

struct ReportNetworkInterface
{
    QString name;
    bool valid;
    QList<ReportNetworkAddress> addresses;
};

struct ReportNetworkFacts
{
    QString domainName;
    QString hostName;
    QList<ReportNetworkInterface> interfaces;
};

// The system report writer. Owns the bus receiver "ConfigurationsModule" and
// keeps what the main window tells at start-up (the front end's version with
// its loaded modules, the time of the last front-end update) for the report.
// Every section is one method writing through writeToFile, one call a line.
class ExportConfiguration : public QObject
{
    Q_OBJECT

public:
    using NetworkSource = std::function<ReportNetworkFacts()>;

    ExportConfiguration(IOManager *ioManager, QWidget *parent, BackendVersions *versions);

    void initMessageReceiver();
    void about_to_exit();

    // Writes the whole report to `path`. Lines go to `writePath` when one is
    // given (a temporary file that the caller puts in place afterwards); the
    // report still names `path`. True when the location was writable and
    // every line was appended.
    bool exportConfigurations(const QString &path, bool showMessage, bool deleteFirst,
                              const QString &writePath = QString());
    void writeToFile(const QString &line);
    void deleteFileIfExists();
    QString getFilename();

    QString getModuleParentVersion() const { return moduleParentVersion; }
    QDateTime getLastFeUpdateDate() const { return lastFeUpdateDate; }
    QString getReportPath() const { return reportPath; }
    QString getLastUpdateDate() const;

    // Where the sections write when one of them runs alone.
    void setReportPath(const QString &path);
    void setNetworkSource(NetworkSource source) { networkSource = std::move(source); }
    static ReportNetworkFacts systemNetworkFacts();
    const QMap<QString, QString> &targetLibMap() const { return map_TLibTargets; }

    // The sections, in the order of the report.
    void writeHeader();
    void exportVersionInfo();
    void exportFrontendModuleInfo();
    void exportBackendModuleInfo();
    void exportControllerSettings();
    void exportNetworkInfo();
    void exportConfigurationInfo();
    void exportHardwareInfo();
    void exportCascadeInfo();
    void exportCameraSettings();
    void exportSynccardSettings();
    void exportBexRadioInfo();
    void exportTrackingSettings();
    void exportBodyAdministration();
    void exportOutputSettings();
    void exportNavrodSettings();
    void exportMeasurementToolSettings();
    void exportRoomCalibration();
    void exportRoomAdjustment();
    void exportBodyCalibration();
    void exportFingerTrackingSettings();
    void exportTactileSettings();
    void exportInertialSettings();

    // Parts of the sections.
    void exportSystemOverview();
    void exportSystemOverviewFirstSummary(QString *coordinateType);
    void exportSystemOverviewCameras(const QString &coordinateType);
    void exportSystemOverviewCalBodies();
    void writeBodyLineToFile(const char *type);
    QString getBodyCalibrationStatus(const char *type, int number);
    QString getTargetLibShortnameFromBody(const char *type, int number);
    void fill_map_TLibTargets();
    static void powerwallToNormal(double *position, double *rotation);
    static void angles_equals_zxz(double *angles, const double *rotation);
    void exportCpuTemperature();
    QList<ConfigurationInfo> getConfigInformations();
    static QString translateString(const QString &key);
    void exportBodyAdministrationStandartTargets();
    void exportBodyAdministrationNavrods();
    void exportBodyAdministrationMeatools();
    void exportBodyAdministrationMeatoolReferences();
    void exportBodyAdministrationFingertracking();
    void exportTargetTypes();
    void exportBodyInformations(QList<BodyTypeCount> &types);
    void exportBodyFile(const char *type, int number);
    void exportFixedAnglesInformations(QString type, int number);
    void export6DofFilterInformations(QString type, int number);
    void exportBexRadioInfoTransceivers();
    void exportBexRadioInfoDevices();
    void exportRoomCalibrationStaticCameras();
    void exportCameraHasValidRoomCalibrationData();
    void exportRoomCalibrationReference();
    void exportCameraHasRoomCalibrationReference(int cameras);
    void exportRoomCalibrationCameraResidualsIdent();
    void exportMissingCamerasOfActualRoomCal();
    void exportCameraCoordinates();
    void exportCameraRotations();
    void exportHandgeometry(QString *id, int index);
    void exportThimblesets();
    void exportHandgeometryAssignments(int hands, int geometries);
    void exportTrackingFrequencySettings();

    // Counts from the Controller that drive loops are bounded by this.
    static constexpr int kMaxCount = 999;

public slots:
    void onSendModulParentVersion(QString text);
    void onreceiveLastFeUpdateDate(QString text);

private:
    // True when the Controller's protocol is at least major.minor (patch ignored).
    bool gate(int major, int minor) const;

    // Queries: the parameter words are formatted here and sent as one
    // argument. Controller text that would go into them with a double quote
    // or a control character is not sent (-31).
    int qText(QString *value, const char *format, ...) REPORT_PRINTF(3, 4);
    int qInt(int *value, const char *format, ...) REPORT_PRINTF(3, 4);
    int qDouble(double *value, const char *format, ...) REPORT_PRINTF(3, 4);
    int qYN(bool *value, const char *format, ...) REPORT_PRINTF(3, 4);
    int qDoubles(double *values, int count, const char *format, ...) REPORT_PRINTF(4, 5);
    static int formatParam(char *out, int size, const char *format, va_list args);
    // A whole query line through execute_cmd; the reply counts only when it
    // begins with the echoed parameter ("orvena2 set <words> "), else -32.
    int qLine(QString *reply, const char *format, ...) REPORT_PRINTF(3, 4);
    // One block of camera settings; false when it ended early.
    bool exportCameraBlock(int camera);
    void exportRadioEntries(bool transceivers);
    void exportInertialEntry(const char *kind, int number);
    // The camera's room pose for the adjustment tables; false (and the line
    // that says why) when it has none.
    bool cameraRoomPose(int camera, QString *pose);
    // The number of cameras for the room tables; 0 (and the line that says
    // why) when it cannot be read.
    int roomTableCameras();
    // "c01      | <answer>" for each camera, under a title.
    void cameraStatusTable(const QString &title, const char *format, int cameras);
    // "<label>no" (or its error) and an empty line when `query` does not
    // answer yes; "<label>yes" otherwise when sayYes.
    bool availableLine(const QString &label, const char *query, bool sayYes);
    // A bounded count that writes nothing; 0 when it cannot be read.
    int quietCount(const char *query);
    // A body's calibration cell: "not calibrated", "Custom" or "Target
    // library" (its target library name is asked from protocol 1.libMinor).
    QString bodyCalibration(const char *type, int n, int libMinor);
    // A body's filter cell: its preset's description, or "not active".
    QString bodyFilter(const char *type, int n);
    // The "too old" lines when the Controller's protocol is below major.minor.
    bool supported(int major, int minor);

    // One line of a section: "<label><answer><unit>", or "<errorLabel>Error
    // <code>" when the query fails. A row the Controller's protocol is too old
    // for is not asked and writes nothing.
    struct Row {
        const char *label;
        const char *query;                // parameter words with the caller's arguments
        int major = 0;                    // the protocol the row needs; 0.0: any
        int minor = 0;
        const char *errorLabel = nullptr; // nullptr: the label
        bool number = false;              // asked as a double, written "%g"
        const char *unit = nullptr;       // after the answer
    };
    static constexpr int kNotAsked = 1;

    template <typename... Args>
    int rowValue(QString *value, const Row &row, Args... args)
    {
        if ((row.major != 0 || row.minor != 0) && !gate(row.major, row.minor))
            return kNotAsked;
        int result = 0;
        if (row.number) {
            double number = 0;
            result = qDouble(&number, row.query, args...);
            if (result == 0)
                *value = numberText(number);
        } else {
            result = qText(value, row.query, args...);
        }
        writeRow(row, result, *value);
        return result;
    }
    template <typename... Args>
    int line(const Row &row, Args... args)
    {
        QString value;
        return rowValue(&value, row, args...);
    }
    template <typename... Args>
    void lines(std::initializer_list<Row> rows, Args... args)
    {
        for (const Row &row : rows)
            line(row, args...);
    }
    // A count row: "<label><count>"; the count is bounded, 0 when it failed.
    template <typename... Args>
    int countLine(int *count, const Row &row, Args... args)
    {
        const int result = qInt(count, row.query, args...);
        writeRow(row, result, QString::number(*count));
        *count = result == 0 ? qBound(0, *count, int(kMaxCount)) : 0;
        return result;
    }
    void writeRow(const Row &row, int result, const QString &value);
    static QString numberText(double value);
    // One radio or inertial entry: vendor, model and serial of "<bus> <kind>
    // dNN", then its rows asked with kind, vendor, model and serial; false
    // when it ended early.
    bool deviceEntry(const char *bus, const char *kind, int number, int labelWidth, const Row *rows, int rowCount);

    void w(const QString &line) { writeToFile(line); }

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    ConfigurationsMessagereceiver *messageReceiver;
    QString reportPath;
    QString moduleParentVersion;
    QDateTime lastFeUpdateDate;
    QMap<QString, QString> map_TLibTargets;

    QString writePath;       // where the lines go (reportPath unless the caller gave a temporary file)
    bool lineLost = false;   // a line could not be appended during this export
    NetworkSource networkSource;
};

#endif
