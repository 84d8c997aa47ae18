#ifndef FULLBACKUP_H
#define FULLBACKUP_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "VersionInfo.h"

class BackendVersions;
class IOManager;
class QXmlStreamReader;
class QXmlStreamWriter;

// One cascade slave of a Controller.
struct Slave
{
    QString id;
    bool operator==(const Slave &other) const { return id == other.id; }
};

// A full backup of one Controller in memory: identity, versions, network
// settings, cascade slaves, active configuration and the export stream of all
// its configurations. Filled from the Controller or a file, written to a file
// or put back onto a Controller.
class FullBackup
{
public:
    FullBackup(IOManager *io, BackendVersions *versions);
    virtual ~FullBackup();

    bool receiveFromController();
    bool canCommitToController();
    bool commitToController(bool withNetwork);
    bool writeToFile(QString path);
    bool readFromFile(QString path);

    // Whether every value that a restore sends is one clean command value;
    // `problem` names the first that is not. Checked before anything is sent.
    bool valuesAreSendable(bool withNetwork, QString *problem) const;

    bool download_list_of_slaves(QVector<Slave> &list);
    bool download_list_of_configs(QStringList &list);
    bool download_list_of_configs_for_import(QStringList &list);
    int download_all_configurations_into_buffer();
    int upload_all_configurations_to_obx();

    // Read access for the dialogs and the tests.
    QString hostName() const { return host_name; }
    QString serialNumber() const { return serial_number; }
    VersionInfo ptVersion() const { return pt_version; }
    VersionInfo ctVersion() const { return ct_version; }
    QString modelText() const { return model; }
    QVector<Slave> slaves() const { return slave_list; }
    QString netSetting() const { return net_setting; }
    QString domainName() const { return domain_name; }
    QString nameServer() const { return name_server; }
    QString ntpServer() const { return ntp_server; }
    QString activeConfig() const { return active_config; }
    QByteArray configData() const { return config_data; }

private:
    bool read_BEXInfo_fromFile(QXmlStreamReader &xml);
    bool read_BEXFileInfo_fromFile(QXmlStreamReader &xml);
    bool read_BEXControllerInfo_fromFile(QXmlStreamReader &xml);
    bool read_BEXBackupInfo_fromFile(QXmlStreamReader &xml);
    bool read_BEXBackupData_fromFile(QXmlStreamReader &xml);
    bool read_BEXBackupData_slaves_fromFile(QXmlStreamReader &xml);
    bool write_BEXFileInfo_toFile(QXmlStreamWriter &xml);
    bool write_BEXControllerInfo_toFile(QXmlStreamWriter &xml);
    bool write_BEXBackupInfo_toFile(QXmlStreamWriter &xml);
    bool write_BEXBackupData_toFile(QXmlStreamWriter &xml);

    bool getText(const char *parameter, QString *value);
    bool runConfigured(int timeoutMs, const char *format, const QByteArray &argument);

    IOManager *io_manager;
    BackendVersions *backend_versions;
    QString host_name;
    QString serial_number;
    VersionInfo pt_version;
    VersionInfo ct_version;
    QString model;
    QVector<Slave> slave_list;
    QString net_setting;
    QString domain_name;
    QString name_server;
    QString ntp_server;
    QString active_config;
    QByteArray config_data;
};

#endif
