#ifndef EXPORTCONFIGURATION_H
#define EXPORTCONFIGURATION_H

#include <QDateTime>
#include <QObject>
#include <QString>

class BackendVersions;
class ConfigurationsMessagereceiver;
class IOManager;
class QWidget;

// The system report writer. Owns the bus receiver "ConfigurationsModule" and
// keeps what the main window tells at start-up (the front end's version with
// its loaded modules, the time of the last front-end update) for the report.
class ExportConfiguration : public QObject
{
    Q_OBJECT

public:
    ExportConfiguration(IOManager *ioManager, QWidget *parent, BackendVersions *versions);

    void initMessageReceiver();
    void about_to_exit();

    QString getModuleParentVersion() const { return moduleParentVersion; }
    QDateTime getLastFeUpdateDate() const { return lastFeUpdateDate; }
    QString getReportPath() const { return reportPath; }

public slots:
    void onSendModulParentVersion(QString text);
    void onreceiveLastFeUpdateDate(QString text);

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    ConfigurationsMessagereceiver *messageReceiver;
    QString reportPath;
    QString moduleParentVersion;
    QDateTime lastFeUpdateDate;
};

#endif
