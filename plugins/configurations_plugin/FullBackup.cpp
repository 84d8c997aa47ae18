/*
 * Moves a Controller's full backup between the Controller and an XML file. receiveFromController
 * fills the members with host name, serial, versions, model, cascade slaves, network and time
 * settings, active configuration, and every configuration as one chunked byte stream; writeToFile
 * then stores them. readFromFile fills the same members from a file, after which
 * canCommitToController and commitToController restore them onto the connected Controller. Reading
 * and writing share the members, so a commit sends whatever the last receive or read left there.
 * The reader refuses any element the writer does not produce.
 */
#include "FullBackup.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

#include <cstring>
#include <functional>

#include "BackendVersions.h"
#include "ConfigUtil.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "chunk_transfer.h"

namespace {

// "d%02d" and "t%02d" number the lists; longer lists are no answer of a Controller.
constexpr int kMaxListItems = 999;

// How a model is written into the file: the all-in-one system as "20",
// every other model as "0".
QString modelAsWritten(const QString &model)
{
    // Only the model mapped to "20" comes back under its own name when the file is read; every
    // other model reads back as "0".
    return model == QLatin1String("VELOQUBE") ? QStringLiteral("20") : QStringLiteral("0");
}

// Reads the text of the element whose start the reader stands on, up to its
// end element. With `cdata` the text must be one or more CDATA sections.
bool readTextElement(QXmlStreamReader &xml, QString *value, bool cdata = false)
{
    // Joins every text event up to the end element, so text split across events or over several
    // CDATA sections arrives whole. A child element, a comment or any other non-text event refuses
    // the element, as does a document that ends first. An empty element gives an empty value,
    // except with cdata, where at least one section is required.
    QString text;
    bool sawText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (cdata && !sawText)
                return false;
            *value = text;
            return true;
        }
        if (!xml.isCharacters() || (cdata && !xml.isCDATA()))
            return false;
        text += xml.text();
        sawText = true;
    }
    return false;
}

bool isOneWord(const QString &text)
{
    // Empty text fails; only the space character is tested as a separator.
    return !text.isEmpty() && !text.contains(QLatin1Char(' '));
}

// A network setting as the Controller gives it out may be enclosed in one
// pair of double quotes (an empty one is ""); it goes back exactly so. Inside,
// control characters and quotes are refused, and so is what 8-bit text cannot
// carry.
bool isRestorableSetting(const QString &text)
{
    // Only the inner part is tested. A quoted "" leaves nothing and passes, while a lone '"' is
    // not a pair, is tested whole and fails on the quote. Allowed are characters 0x20 to 0x7e and
    // 0xa0 to 0xff, except both kinds of quote.
    QString inner = text;
    if (inner.size() >= 2 && inner.startsWith(QLatin1Char('"')) && inner.endsWith(QLatin1Char('"')))
        inner = inner.mid(1, inner.size() - 2);
    for (const QChar c : inner) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff || u == '"' || u == '\'')
            return false;
    }
    return true;
}

} // namespace

FullBackup::FullBackup(IOManager *io, BackendVersions *versions)
    : io_manager(io), backend_versions(versions)
{
}

FullBackup::~FullBackup() = default;

// ---- Controller side ----

bool FullBackup::getText(const char *parameter, QString *value)
{
    // On failure, *value is left unchanged. The last byte is forced to zero so that a full reply
    // still ends.
    char reply[IOManager::kReplySize] = {0};
    if (io_manager->get_par(reply, "%s", parameter) != 0)
        return false;
    reply[sizeof reply - 1] = '\0';
    *value = controllerText(reply);
    return true;
}

// Runs a configured command without error box; true when it was answered "orvena2 ok".
bool FullBackup::runConfigured(int timeoutMs, const char *format, const QByteArray &argument)
{
    char reply[IOManager::kReplySize] = {0};
    ConfigUtil::configureNextCommand(io_manager, timeoutMs, true);
    // A failed call and any reply other than the exact success text both count as false.
    if (io_manager->execute_cmd(reply, format, argument.constData()) != 0)
        return false;
    reply[sizeof reply - 1] = '\0';
    return std::strcmp(reply, "orvena2 ok") == 0;
}

bool FullBackup::download_list_of_slaves(QVector<Slave> &list)
{
    // The list is cleared first, and after a failure it holds whatever was read up to that point.
    // A count above kMaxListItems refuses the list, and a count of 0 or below gives an empty list
    // and true. Items are requested as d01, d02 and so on, up to the count.
    list.clear();
    int count = 0;
    if (io_manager->get_par_i(&count, "cascade number_of_connected_slaves") != 0 || count > kMaxListItems)
        return false;
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize] = {0};
        if (io_manager->get_par(value, "cascade connected_slave d%02d", i) != 0)
            return false;
        value[sizeof value - 1] = '\0';
        list.append(Slave{controllerText(value)});
    }
    return true;
}

bool FullBackup::download_list_of_configs(QStringList &list)
{
    // Same scheme as the slave list, with items t01, t02 and so on.
    list.clear();
    int count = 0;
    if (io_manager->get_par_i(&count, "config number_of_configs") != 0 || count > kMaxListItems)
        return false;
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize] = {0};
        if (io_manager->get_par(value, "config config t%02d", i) != 0)
            return false;
        value[sizeof value - 1] = '\0';
        list.append(controllerText(value));
    }
    return true;
}

bool FullBackup::download_list_of_configs_for_import(QStringList &list)
{
    char value[IOManager::kReplySize] = {0};
    if (io_manager->get_par(value, "system import available") != 0)
        return false;
    value[sizeof value - 1] = '\0';
    // The reply is expected as a count followed by the word config; any other second word refuses
    // it. A count that is not a number is taken as 0, which gives an empty list and true.
    const QStringList fields = controllerText(value).split(QLatin1Char(' '));
    if (fields.value(1) != QLatin1String("config"))
        return false;
    bool ok = false;
    int count = fields.value(0).toInt(&ok, 10);
    if (!ok)
        count = 0;
    if (count > kMaxListItems)
        return false;

    // Below protocol 1.17, the base part is left out of the import list.
    const bool baseImported = backend_versions && backend_versions->protocol_version >= VersionInfo(1, 17, -1);
    list.clear();
    for (int k = 1; k <= count; ++k) {
        // A missing item would otherwise be lost from the restore unnoticed.
        if (io_manager->get_par(value, "system import item i%02d", k) != 0)
            return false;
        value[sizeof value - 1] = '\0';
        QString id = controllerText(value);
        // An item may carry a quoted name after its identifier, as in abc 'name'; only the text
        // before the space and quote is kept, giving abc.
        const int cut = id.indexOf(QLatin1String(" '"));
        if (cut >= 0)
            id.truncate(cut);
        if (!baseImported && id == QLatin1String("__base"))
            continue;
        list.append(id);
    }
    return true;
}

int FullBackup::download_all_configurations_into_buffer()
{
    // Returns 0 with config_data holding the stream, and -1 when the Controller reports no
    // configurations or cannot be asked. A failed chunk download returns -22 and empties the
    // buffer. Any earlier download on the Controller is cancelled first.
    config_data.clear();
    io_manager->set_par("system download cancel");
    int count = 0;
    if (io_manager->get_par_i(&count, "config number_of_configs") != 0 || count <= 0)
        return -1;
    // A count above kMaxListItems is cut down rather than refused.
    count = qMin(count, kMaxListItems);

    // The stream begins with the Controller's base part.
    ConfigUtil::configureNextCommand(io_manager, 7000, true);
    io_manager->set_par("system download prepare config %s", "__base");
    for (int i = 1; i <= count; ++i) {
        char id[IOManager::kReplySize] = {0};
        // An identifier that cannot be read is skipped: the stream then lacks that configuration,
        // but the backup goes on.
        if (io_manager->get_par(id, "config config t%02d", i) != 0)
            continue;
        id[sizeof id - 1] = '\0';
        ConfigUtil::configureNextCommand(io_manager, 7000, true);
        io_manager->set_par("system download prepare config %s", id);
    }

    if (chunk_download_buffer(io_manager, &config_data) != 0) {
        config_data.clear();
        return -22;
    }
    return 0;
}

int FullBackup::upload_all_configurations_to_obx()
{
    // Sends config_data exactly as it was downloaded or read from the file; any error code becomes
    // -1.
    return chunk_upload_buffer(io_manager, config_data) == 0 ? 0 : -1;
}

bool FullBackup::receiveFromController()
{
    // The steps stop at the first failure and return false, leaving the members filled up to that
    // point. Without backend_versions, the versions and model keep the values they had.
    if (!getText("system hostname", &host_name) || !getText("system controller_serial", &serial_number))
        return false;
    if (backend_versions) {
        pt_version = backend_versions->system_version;
        ct_version = backend_versions->controller_version;
        model = backend_versions->model;
    }
    if (!download_list_of_slaves(slave_list))
        return false;
    if (!getText("system net", &net_setting) || !getText("system domainname", &domain_name)
        || !getText("system nameserver", &name_server) || !getText("system ntp_server", &ntp_server)
        || !getText("config active_config", &active_config))
        return false;
    return download_all_configurations_into_buffer() == 0;
}

bool FullBackup::canCommitToController()
{
    // Restoring needs the connected Controller's controller and system versions to be at least
    // those in the backup, and the same model class. Without version data, nothing may be
    // committed.
    if (!backend_versions)
        return false;
    // The file keeps the model only as "20" or "0": compare in that form, so
    // that a backup goes back onto the Controller it was made on.
    return backend_versions->controller_version >= ct_version && backend_versions->system_version >= pt_version
           && modelAsWritten(backend_versions->model) == modelAsWritten(model);
}

bool FullBackup::valuesAreSendable(bool withNetwork, QString *problem) const
{
    // Each value that commitToController will put into a command line is tested in a fixed order,
    // and problem receives the label of the first one that fails. Identifiers must be one word
    // accepted by ConfigUtil::isSafeCommandValue, and settings must pass isRestorableSetting. Each
    // value's length plus its lineStart must fit within IOManager::kMaxLine. With withNetwork
    // false, the host name and network setting are not tested, since they are not sent.
    struct Check {
        QString what;
        QString value;
        int lineStart; // length of the command line before the value
        bool oneWord;  // an identifier: one word, never empty
    };
    QVector<Check> checks;
    if (withNetwork) {
        checks.append({QStringLiteral("host name"), host_name, 28, true});
        // An empty network setting would leave the Controller unreachable.
        if (net_setting.trimmed().isEmpty()) {
            if (problem)
                *problem = QStringLiteral("network setting");
            return false;
        }
        checks.append({QStringLiteral("network setting"), net_setting, 23, false});
    }
    checks.append({QStringLiteral("domain name"), domain_name, 30, false});
    checks.append({QStringLiteral("name server"), name_server, 30, false});
    checks.append({QStringLiteral("time server"), ntp_server, 30, false});
    for (const Slave &slave : slave_list)
        checks.append({QStringLiteral("cascade slave"), slave.id, 34, true});
    // An empty active configuration is allowed; commitToController then skips activating one.
    if (!active_config.isEmpty())
        checks.append({QStringLiteral("active configuration"), active_config, 33, true});

    for (const Check &c : qAsConst(checks)) {
        const bool safe = c.oneWord ? ConfigUtil::isSafeCommandValue(c.value) && isOneWord(c.value)
                                    : isRestorableSetting(c.value);
        const bool ok = safe && c.lineStart + c.value.size() <= IOManager::kMaxLine;
        if (!ok) {
            if (problem)
                *problem = c.what;
            return false;
        }
    }
    return true;
}

bool FullBackup::commitToController(bool withNetwork)
{
    // Values from a file go into command lines: nothing is sent unless all are clean.
    if (!valuesAreSendable(withNetwork, nullptr))
        return false;

    // Network settings go first, then the name and time servers. Any failed set stops the commit,
    // and the later steps are not run.
    if (withNetwork) {
        if (io_manager->set_par("system hostname %s", controllerBytes(host_name).constData()) != 0
            || io_manager->set_par("system net %s", controllerBytes(net_setting).constData()) != 0)
            return false;
    }
    if (io_manager->set_par("system domainname %s", controllerBytes(domain_name).constData()) != 0
        || io_manager->set_par("system nameserver %s", controllerBytes(name_server).constData()) != 0
        || io_manager->set_par("system ntp_server %s", controllerBytes(ntp_server).constData()) != 0)
        return false;

    // The backup's slave list is compared with the Controller's current one: slaves only on the
    // Controller are removed, and slaves only in the backup are added.
    QVector<Slave> current;
    if (!download_list_of_slaves(current))
        return false;
    for (const Slave &slave : qAsConst(current)) {
        if (slave_list.contains(slave))
            continue;
        // A current slave whose id fails the one-word or isSafeCommandValue test stops the commit
        // instead of going into a command line.
        if (!isOneWord(slave.id) || !ConfigUtil::isSafeCommandValue(slave.id))
            return false;
        if (!runConfigured(8000, "orvena2 cascade sub_slave %s", controllerBytes(slave.id)))
            return false;
    }
    for (const Slave &slave : qAsConst(slave_list)) {
        if (current.contains(slave))
            continue;
        const QByteArray id = controllerBytes(slave.id);
        char reply[IOManager::kReplySize] = {0};
        ConfigUtil::configureNextCommand(io_manager, 8000, true);
        // A slave that cannot be added directly is added as scanned and then tried once more. Only
        // a failed call stops the commit; a refusal on the second try is just logged as an event
        // line.
        if (io_manager->execute_cmd(reply, "orvena2 cascade add_slave %s", id.constData()) != 0)
            return false;
        reply[sizeof reply - 1] = '\0';
        if (std::strcmp(reply, "orvena2 ok") == 0)
            continue;
        if (io_manager->execute_cmd(reply, "orvena2 cascade add_scanned_slave %s", id.constData()) != 0)
            return false;
        ConfigUtil::configureNextCommand(io_manager, 8000, true);
        if (io_manager->execute_cmd(reply, "orvena2 cascade add_slave %s", id.constData()) != 0)
            return false;
        reply[sizeof reply - 1] = '\0';
        if (std::strcmp(reply, "orvena2 ok") != 0)
            sendEventLine(io_manager, QStringLiteral("unable to reconnect slave '%1'").arg(slave.id));
    }

    QStringList existing;
    // The Controller's configuration list is taken before the upload, so it shows which imported
    // ids already exist and must be deleted before they are imported.
    if (!download_list_of_configs(existing))
        return false;
    if (upload_all_configurations_to_obx() != 0)
        return false;
    QStringList imports;
    if (!download_list_of_configs_for_import(imports))
        return false;
    // Every import id is tested before the first delete, so a bad id stops the commit with no
    // configuration removed.
    for (const QString &id : qAsConst(imports)) {
        if (!isOneWord(id) || !ConfigUtil::isSafeCommandValue(id))
            return false;
    }
    for (const QString &id : qAsConst(imports)) {
        const QByteArray bytes = controllerBytes(id);
        if (existing.contains(id) && !runConfigured(6000, "orvena2 config delete_config %s", bytes))
            return false;
        ConfigUtil::configureNextCommand(io_manager, 6000, false);
        if (io_manager->set_par("system import config %s", bytes.constData()) != 0)
            return false;
    }

    // Make the configuration that was active when the backup was made active again.
    if (!active_config.isEmpty()
        && io_manager->set_par("config active_config %s", controllerBytes(active_config).constData()) != 0)
        sendEventLine(io_manager, QStringLiteral("Error: Unable to activate configuration '%1'").arg(active_config));

    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    return true;
}

// ---- file side ----

bool FullBackup::writeToFile(QString path)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so an XML error or a
    // failed commit leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab per level
    xml.writeStartDocument();
    // Sections are written in the order the file lays them out; the reader accepts them in any
    // order.
    xml.writeStartElement(QStringLiteral("BEX"));
    write_BEXFileInfo_toFile(xml);
    write_BEXControllerInfo_toFile(xml);
    write_BEXBackupInfo_toFile(xml);
    write_BEXBackupData_toFile(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FullBackup::write_BEXFileInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("BEXFileInfo"));
    xml.writeTextElement(QStringLiteral("filetype"), QStringLiteral("BEXBackup"));
    xml.writeTextElement(QStringLiteral("version"), QStringLiteral("v1.0.0"));
    xml.writeEndElement();
    return true;
}

bool FullBackup::write_BEXControllerInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("BEXControllerInfo"));
    xml.writeTextElement(QStringLiteral("name"), host_name);
    xml.writeTextElement(QStringLiteral("serial"), serial_number);
    xml.writeTextElement(QStringLiteral("ptVersion"), pt_version.toString());
    xml.writeTextElement(QStringLiteral("ctVersion"), ct_version.toString());
    xml.writeTextElement(QStringLiteral("systemModel"), modelAsWritten(model));
    xml.writeEndElement();
    return true;
}

bool FullBackup::write_BEXBackupInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("BEXBackupInfo"));
    xml.writeTextElement(QStringLiteral("type"), QStringLiteral("OBXFull"));
    xml.writeTextElement(QStringLiteral("version"), QStringLiteral("v1.0.0"));
    // The creation time is written in ISO 8601 form; the reader accepts the element but ignores
    // its value.
    xml.writeTextElement(QStringLiteral("creationDate"), QDateTime::currentDateTime().toString(Qt::ISODate));
    xml.writeEndElement();
    return true;
}

bool FullBackup::write_BEXBackupData_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("BEXBackupData"));
    xml.writeTextElement(QStringLiteral("net"), net_setting);
    xml.writeTextElement(QStringLiteral("domain"), domain_name);
    xml.writeTextElement(QStringLiteral("nameServer"), name_server);
    xml.writeTextElement(QStringLiteral("ntpServer"), ntp_server);
    xml.writeStartElement(QStringLiteral("slaves"));
    for (const Slave &slave : qAsConst(slave_list))
        xml.writeTextElement(QStringLiteral("slave"), slave.id);
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("activeConfig"), active_config);
    xml.writeStartElement(QStringLiteral("configData"));
    // The configuration stream goes in as Base64 inside a CDATA section. Base64 contains no ]]>,
    // so the section cannot end early.
    xml.writeCDATA(QString::fromLatin1(config_data.toBase64()));
    xml.writeEndElement();
    xml.writeEndElement();
    return true;
}

bool FullBackup::readFromFile(QString path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // Only the slave list is emptied, because the reader appends to it. Every other member keeps
    // its previous value unless the file sets it.
    slave_list.clear();
    QXmlStreamReader xml(&file);
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each root element found is read whole, and a section it refuses ends the read with
        // false.
        if (xml.isStartElement() && xml.name() == QLatin1String("BEX")) {
            sawRoot = true;
            if (!read_BEXInfo_fromFile(xml))
                return false;
        }
    }
    // A document that breaks off or holds no backup is no backup, even if
    // some of it was read.
    return sawRoot && !xml.hasError();
}

namespace {

// Walks the children of the element whose start was just read, up to its
// end: each child start element goes to visit, which reads the child whole.
// False when visit refuses a child or the document ends before the element.
bool forEachChild(QXmlStreamReader &xml, QLatin1String element,
                  const std::function<bool(const QString &name)> &visit)
{
    // Ends with true at the end element of the given name. Text, comments and other events between
    // children are passed over; only start elements reach visit.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == element)
            return true;
        if (xml.isStartElement() && !visit(xml.name().toString()))
            return false;
    }
    return false;
}

// Version 1.0.0 is the only file and backup version there is.
bool isVersionOne(const QString &text)
{
    // True only when VersionInfo::fromString reads the text as major 1, minor 0, patch 0.
    const VersionInfo v = VersionInfo::fromString(text);
    return v.major == 1 && v.minor == 0 && v.patch == 0;
}

} // namespace

bool FullBackup::read_BEXInfo_fromFile(QXmlStreamReader &xml)
{
    // An unknown section refuses the whole file. A known section that refuses is logged by name
    // before the refusal passes up.
    return forEachChild(xml, QLatin1String("BEX"), [&](const QString &name) {
        bool ok;
        if (name == QLatin1String("BEXFileInfo"))
            ok = read_BEXFileInfo_fromFile(xml);
        else if (name == QLatin1String("BEXControllerInfo"))
            ok = read_BEXControllerInfo_fromFile(xml);
        else if (name == QLatin1String("BEXBackupInfo"))
            ok = read_BEXBackupInfo_fromFile(xml);
        else if (name == QLatin1String("BEXBackupData"))
            ok = read_BEXBackupData_fromFile(xml);
        else {
            qDebug() << "Invalid BEX token " << name;
            return false;
        }
        if (!ok)
            qDebug() << QStringLiteral("read_%1_fromFile() failed").arg(name);
        return ok;
    });
}

bool FullBackup::read_BEXFileInfo_fromFile(QXmlStreamReader &xml)
{
    // The file type must be the exact token the writer uses, and the version must be 1.0.0; any
    // other child refuses the file.
    return forEachChild(xml, QLatin1String("BEXFileInfo"), [&](const QString &name) {
        QString text;
        if (!readTextElement(xml, &text))
            return false;
        if (name == QLatin1String("filetype"))
            return text == QLatin1String("BEXBackup");
        if (name == QLatin1String("version"))
            return isVersionOne(text);
        qDebug() << "Invalid BEXFileInfo token " << name;
        return false;
    });
}

bool FullBackup::read_BEXControllerInfo_fromFile(QXmlStreamReader &xml)
{
    // Values overwrite the members directly, so a refusal midway leaves the earlier ones changed.
    // "20" becomes the model name that modelAsWritten maps to it; any other text, such as "0", is
    // kept as it stands.
    return forEachChild(xml, QLatin1String("BEXControllerInfo"), [&](const QString &name) {
        QString text;
        if (!readTextElement(xml, &text))
            return false;
        // parsed turns false only when a version text cannot be read, and that refuses the file.
        bool parsed = true;
        if (name == QLatin1String("name"))
            host_name = text;
        else if (name == QLatin1String("serial"))
            serial_number = text;
        else if (name == QLatin1String("ptVersion"))
            pt_version = VersionInfo::fromString(text, &parsed);
        else if (name == QLatin1String("ctVersion"))
            ct_version = VersionInfo::fromString(text, &parsed);
        else if (name == QLatin1String("systemModel"))
            model = text == QLatin1String("20") ? QStringLiteral("VELOQUBE") : text;
        else {
            qDebug() << "Invalid BEXControllerInfo token " << name;
            return false;
        }
        return parsed;
    });
}

bool FullBackup::read_BEXBackupInfo_fromFile(QXmlStreamReader &xml)
{
    // creationDate is accepted with any text and is not stored.
    return forEachChild(xml, QLatin1String("BEXBackupInfo"), [&](const QString &name) {
        QString text;
        if (!readTextElement(xml, &text))
            return false;
        if (name == QLatin1String("type"))
            return text == QLatin1String("OBXFull");
        if (name == QLatin1String("version"))
            return isVersionOne(text);
        if (name == QLatin1String("creationDate"))
            return true;
        qDebug() << "Invalid BEXBackupInfo token " << name;
        return false;
    });
}

bool FullBackup::read_BEXBackupData_fromFile(QXmlStreamReader &xml)
{
    return forEachChild(xml, QLatin1String("BEXBackupData"), [&](const QString &name) {
        // slaves is a nested list, so it goes to its own reader before any text is read.
        if (name == QLatin1String("slaves"))
            return read_BEXBackupData_slaves_fromFile(xml);
        QString text;
        if (name == QLatin1String("configData")) {
            // configData must be CDATA, and its Base64 text is decoded straight into config_data.
            if (!readTextElement(xml, &text, true))
                return false;
            config_data = QByteArray::fromBase64(text.toLatin1());
            return true;
        }
        if (!readTextElement(xml, &text))
            return false;
        if (name == QLatin1String("net"))
            net_setting = text;
        else if (name == QLatin1String("domain"))
            domain_name = text;
        else if (name == QLatin1String("nameServer"))
            name_server = text;
        else if (name == QLatin1String("ntpServer"))
            ntp_server = text;
        else if (name == QLatin1String("activeConfig"))
            active_config = text;
        else {
            qDebug() << "Invalid BEXBackupData token " << name;
            return false;
        }
        return true;
    });
}

bool FullBackup::read_BEXBackupData_slaves_fromFile(QXmlStreamReader &xml)
{
    // Each slave child's text is appended in file order. An empty element adds an empty id, which
    // valuesAreSendable later refuses.
    return forEachChild(xml, QLatin1String("slaves"), [&](const QString &name) {
        if (name != QLatin1String("slave")) {
            qDebug() << "Invalid slaves token " << name;
            return false;
        }
        QString text;
        if (!readTextElement(xml, &text))
            return false;
        slave_list.append(Slave{text});
        return true;
    });
}
