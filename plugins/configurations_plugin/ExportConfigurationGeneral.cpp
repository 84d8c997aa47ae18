// The report's general sections: versions and modules, Controller
// settings, the workstation's network, configurations, hardware, cascade.
#include "ExportConfiguration.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <algorithm>

#include "ReportText.h"

using namespace report;

namespace {

const QString kTooOld = QStringLiteral("Version of Controller is too old.");

// Sorted as the report lists modules and components: by UTF-16 code units.
QStringList sortedEntries(QStringList entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

// One line per entry: the part before `separator`, padded to the longest such
// part plus one, then the rest of the entry.
QStringList columnLines(const QStringList &entries, QChar separator)
{
    int width = 0;
    for (const QString &e : entries)
        width = qMax(width, e.section(separator, 0, 0).size());
    QStringList lines;
    for (const QString &e : entries) {
        const int at = e.indexOf(separator);
        const QString head = at < 0 ? e : e.left(at);
        const QString rest = at < 0 ? QString() : e.mid(at + 1);
        lines << padRight(head, width + 1) + rest;
    }
    return lines;
}

// Right-justified with full stops in front.
QString dotted(const QString &text) { return text.rightJustified(45, QLatin1Char('.')); }

} // namespace

// ---------------------------------------------------------------- versions

void ExportConfiguration::exportVersionInfo()
{
    auto line = [&](const QString &label, const QString &value) { w(padRight(label, 24) + QStringLiteral(": ") + value); };
    auto query = [&](const char *param, const QString &label) {
        QString value;
        const int result = qText(&value, "%s", param);
        if (result == 0)
            line(label, value);
        else
            w(errorText(padRight(label, 24) + QStringLiteral(": "), result));
    };

    w(QStringLiteral("[Version info]"));
    line(QStringLiteral("Orvena2 Frontend"), moduleParentVersion.section(QLatin1Char('|'), 0, 0));
    line(QStringLiteral("Installation path"), QCoreApplication::applicationFilePath());
    line(QStringLiteral("Date of Frontend update"), getLastUpdateDate());
    if (!gate(0, 8)) {
        w(kTooOld);
        w(QString());
        return;
    }
    query("system version", QStringLiteral("Orvena2 Backend"));
    query("system version_copyright", QStringLiteral("Copyright"));
    if (gate(0, 12))
        query("system controller_serial", QStringLiteral("Controller Serial"));
    if (gate(1, 19))
        query("system update_date", QStringLiteral("Date of Backend update"));
    w(QString());
}

void ExportConfiguration::exportFrontendModuleInfo()
{
    w(QStringLiteral("[Frontend modules (loaded)]"));
    const QStringList fields = moduleParentVersion.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (fields.size() >= 2) {
        const QStringList lines = columnLines(sortedEntries(fields.mid(1)), QLatin1Char(';'));
        for (const QString &l : lines)
            w(l);
    }
    w(QString());
}

void ExportConfiguration::exportBackendModuleInfo()
{
    w(QStringLiteral("[Backend modules (loaded)]"));
    int count = 0;
    const int result = qInt(&count, "system number_of_single_versions");
    if (result != 0) {
        w(errorText(QStringLiteral("Number of single versions: "), result));
        count = 0;
    }
    count = qBound(0, count, kMaxCount);
    QStringList entries;
    for (int i = 1; i <= count; ++i) {
        QString value;
        const int r = qText(&value, "system single_version t%02d", i);
        if (r == 0)
            entries << unquote(value);
        else
            entries << QStringLiteral("Get single version %1: Error %2").arg(i).arg(r);
    }
    const QStringList lines = columnLines(sortedEntries(entries), QLatin1Char(' '));
    for (const QString &l : lines)
        w(l);
    w(QString());
}

// ---------------------------------------------------------------- Controller settings

void ExportConfiguration::exportControllerSettings()
{
    auto label = [](const QString &text) { return padRight(text, 11) + QStringLiteral(": "); };
    auto query = [&](const char *param, const QString &name) {
        QString value;
        const int result = qText(&value, "%s", param);
        w(result == 0 ? label(name) + value : errorText(label(name), result));
    };

    w(QStringLiteral("[Controller settings]"));
    if (!gate(0, 10)) {
        w(kTooOld);
        w(QString());
        return;
    }
    w(QStringLiteral("General:"));
    w(QStringLiteral("--------"));
    query("system hostname", QStringLiteral("Hostname"));
    query("system domainname", QStringLiteral("Domain"));
    if (gate(0, 13)) {
        QString net;
        const int result = qText(&net, "system net");
        if (result != 0) {
            w(errorText(label(QStringLiteral("DHCP client")), result));
        } else if (net == QLatin1String("dhcp")) {
            w(label(QStringLiteral("DHCP client")) + QStringLiteral("yes"));
        } else {
            w(label(QStringLiteral("DHCP client")) + QStringLiteral("no"));
            if (net != QLatin1String("none")) {
                const QStringList words = wordsKeep(net);
                w(label(QStringLiteral("IP address")) + word(words, 1));
                w(label(QStringLiteral("Subnet mask")) + word(words, 2));
                w(label(QStringLiteral("Gateway")) + word(words, 3));
            }
        }
        query("system nameserver", QStringLiteral("Nameserver"));
    }
    exportCpuTemperature();
    w(QString());
    w(QStringLiteral("Time:"));
    w(QStringLiteral("-----"));
    if (!gate(0, 15)) {
        w(kTooOld);
        w(QString());
        return;
    }
    QString value;
    int result = qText(&value, "system date");
    w(result == 0 ? label(QStringLiteral("UTC date")) + value + QStringLiteral(" [YYYY MM DD]")
                  : errorText(label(QStringLiteral("UTC date")), result));
    result = qText(&value, "system time");
    w(result == 0 ? label(QStringLiteral("UTC time")) + QStringLiteral("  ") + value + QStringLiteral(" [hh mm ss]")
                  : errorText(label(QStringLiteral("UTC time")), result));
    query("system ntp_server", QStringLiteral("NTP server"));
    result = qText(&value, "system ntp_status");
    if (result != 0) {
        w(errorText(label(QStringLiteral("NTP active")), result));
    } else if (value == QLatin1String("none")) {
        w(label(QStringLiteral("NTP active")) + QStringLiteral("none"));
    } else if (value.startsWith(QLatin1String("ok"))) {
        const QStringList words = wordsKeep(value);
        w(label(QStringLiteral("NTP active")) + QStringLiteral("yes"));
        w(QStringLiteral("Reachability        [% ]: ") + word(words, 1));
        w(QStringLiteral("Estimated precision [ms]: ") + word(words, 2));
        w(QStringLiteral("Jitter              [ms]: ") + word(words, 3));
    } else {
        w(QStringLiteral("NTP active: ") + value);
    }
    w(QString());
}

void ExportConfiguration::exportCpuTemperature()
{
    if (!gate(1, 22)) {
        w(QStringLiteral("CPU temperature: Not available. Version of Controller is too old"));
        return;
    }
    QString value;
    const int result = qText(&value, "system temperature_cpu");
    if (result != 0) {
        w(QStringLiteral("CPU temperature: Error: ") + QString::number(result));
        return;
    }
    const QStringList words = wordsKeep(value);
    const QString indent(17, QLatin1Char(' '));
    w(QStringLiteral("CPU temperature: ") + word(words, 0) + QStringLiteral(" current"));
    w(indent + word(words, 1) + QStringLiteral(" maximum since last boot up"));
    w(indent + word(words, 2) + QStringLiteral(" critical"));
}

// ---------------------------------------------------------------- workstation network

void ExportConfiguration::exportNetworkInfo()
{
    const ReportNetworkFacts facts = networkSource ? networkSource() : ReportNetworkFacts();
    w(QStringLiteral("[Network informations]"));
    w(QStringLiteral("Local domainname: ") + facts.domainName);
    w(QStringLiteral("Local hostname: ") + facts.hostName);
    w(QString());
    for (const ReportNetworkInterface &iface : facts.interfaces) {
        w(iface.name);
        if (!iface.valid) {
            w(QStringLiteral("    Network interface: not valid"));
            continue;
        }
        for (const ReportNetworkAddress &a : iface.addresses) {
            const QString ip = a.ip.trimmed();
            if (ip.isEmpty())
                continue;
            if (a.protocol == QAbstractSocket::IPv6Protocol)
                w(QStringLiteral("    IPv6 address: ") + dotted(ip));
            else
                w(QStringLiteral("    IPv4 address: ") + dotted(ip));
            const QString mask = a.netmask.trimmed();
            if (!mask.isEmpty())
                w(QStringLiteral("    Subnet mask : ") + dotted(mask));
        }
        w(QString());
    }
    w(QString());
}

// ---------------------------------------------------------------- configurations

QList<ConfigurationInfo> ExportConfiguration::getConfigInformations()
{
    QList<ConfigurationInfo> list;
    int count = 0;
    if (qInt(&count, "config number_of_configs") != 0)
        count = 0;
    count = qBound(0, count, kMaxCount);
    for (int i = 1; i <= count; ++i) {
        QString id, desc, owner;
        bool password = false;
        if (qText(&id, "config config t%02d", i) != 0)
            continue;
        const QByteArray idWord = wire(id);
        if (qText(&desc, "config desc_of_config %s", idWord.constData()) != 0
            || qText(&owner, "config owner_of_config %s", idWord.constData()) != 0
            || qYN(&password, "config config_has_password %s", idWord.constData()) != 0)
            continue;
        list.append(ConfigurationInfo{desc, owner, password});
    }
    return list;
}

void ExportConfiguration::exportConfigurationInfo()
{
    const QString unknown = QStringLiteral("unknown");
    QString owner, desc;
    if (qText(&owner, "config owner") != 0)
        owner = unknown;
    if (qText(&desc, "config desc") != 0)
        desc = unknown;
    w(QStringLiteral("[Configuration]"));
    const QList<ConfigurationInfo> list = getConfigInformations();
    w(QStringLiteral("number of configurations: ") + QString::number(list.size()));
    w(QStringLiteral("Description                   | Owner               | Locked"));
    w(QStringLiteral("------------------------------|---------------------|--------"));
    for (const ConfigurationInfo &c : list)
        w(padRight(c.description, 30) + QStringLiteral("| ") + padRight(c.owner, 20) + QStringLiteral("| ")
          + padRight(c.has_password ? QStringLiteral("yes") : QStringLiteral("no"), 10));
    w(QString());
    w(QStringLiteral("Active configuration:"));
    w(QStringLiteral("Configuration description  : ") + desc);
    w(QStringLiteral("Configuration owner        : ") + owner);
    if (gate(1, 9)) {
        QString password, changeable;
        if (qText(&password, "config has_password") != 0)
            password = unknown;
        if (qText(&changeable, "config is_changeable") != 0)
            changeable = unknown;
        w(QStringLiteral("Configuration has password : ") + password);
        w(QStringLiteral("Configuration is changeable: ") + changeable);
    }
    w(QString());
}

// ---------------------------------------------------------------- hardware

QString ExportConfiguration::translateString(const QString &keyIn)
{
    static const char *const table[][2] = {
        {"cpu_name", "CPU name"},
        {"cpu_cores", "CPU cores"},
        {"memory_ram", "Memory RAM"},
        {"ethernetmac_lan", "Ethernet-MAC LAN"},
        {"ethernetmac_cam", "Ethernet-MAC CAM"},
    };
    const QString key = keyIn.simplified().toLower();
    for (const auto &row : table)
        if (key == QLatin1String(row[0]))
            return QLatin1String(row[1]);
    return keyIn;
}

void ExportConfiguration::exportHardwareInfo()
{
    auto columns = [](const QString &left, const QString &right) {
        return padRight(left, 30) + QStringLiteral("| ") + right;
    };
    w(QStringLiteral("[Hardware info]"));
    if (!gate(0, 17)) {
        w(kTooOld);
        w(QString());
        return;
    }
    int count = 0;
    const int result = qInt(&count, "system extra number_of_hardware");
    if (result != 0) {
        w(errorText(QStringLiteral("Number of hardware: "), result));
        w(QString());
        return;
    }
    count = qBound(0, count, kMaxCount);
    w(columns(QStringLiteral("Hardware:"), QStringLiteral("Info:")));
    if (!gate(1, 12)) {
        w(QString(70, QLatin1Char('-')));
    } else {
        QString board;
        if (qText(&board, "system extra motherboard") != 0) {
            w(QString(70, QLatin1Char('-')));
            w(columns(QStringLiteral("Motherboard"), QStringLiteral("<ERROR>")));
        } else {
            w(QString(qMax(70, wire(board).size() + 31), QLatin1Char('-')));
            w(columns(QStringLiteral("Motherboard"), unquote(board)));
        }
    }
    for (int i = 1; i <= count; ++i) {
        QString value;
        const int r = qText(&value, "system extra hardware h%d", i);
        if (r != 0) {
            w(errorText(QString(), r));
            continue;
        }
        value = unquote(value).simplified();
        const int at = value.indexOf(QLatin1Char(' '));
        const QString key = at < 0 ? value : value.left(at);
        const QString rest = at < 0 ? QString() : value.mid(at + 1).simplified();
        w(columns(translateString(key), rest));
    }
    w(QString());
}

// ---------------------------------------------------------------- cascade

void ExportConfiguration::exportCascadeInfo()
{
    auto line = [&](const QString &label, int width, const QString &value) {
        w(padRight(label, width) + QStringLiteral(": ") + value);
    };
    auto error = [&](const QString &label, int width, int code) {
        w(errorText(padRight(label, width) + QStringLiteral(": "), code));
    };

    w(QStringLiteral("[Cascaded System]"));
    if (!gate(1, 7)) {
        w(kTooOld);
        w(QString());
        return;
    }
    static const struct {
        const char *param;
        const char *label;
        int width;
    } master[] = {
        {"system can_slave", "OBX can be slave", 16},
        {"system slave", "OBX is slave", 16},
        {"system slave_port", "External proxy server port", 29},
        {"cascade wol_slaves", "Wake on LAN active for slaves", 29},
        {"cascade scan_slaves_lan", "Look for slaves in the LAN", 29},
        {"cascade number_of_connected_slaves", "Number of connected slaves", 29},
    };
    QString lastValue;
    int lastResult = 0;
    for (const auto &row : master) {
        lastResult = qText(&lastValue, "%s", row.param);
        if (lastResult == 0)
            line(QLatin1String(row.label), row.width, lastValue);
        else
            error(QLatin1String(row.label), row.width, lastResult);
    }
    bool ok = false;
    int slaves = lastResult == 0 ? lastValue.toInt(&ok) : 0;
    if (!ok)
        slaves = 0;
    slaves = qBound(0, slaves, kMaxCount);
    for (int i = 1; i <= slaves; ++i) {
        w(QString());
        w(QStringLiteral("Slave %1:").arg(i));
        w(QStringLiteral("--------"));
        QString address;
        int r = qText(&address, "cascade connected_slave d%02d", i);
        if (r != 0) {
            error(QStringLiteral("IP address"), 16, r);
            continue;
        }
        line(QStringLiteral("IP address"), 16, address);
        const QByteArray addr = wire(address);
        QString available;
        r = qText(&available, "cascade connected_slave_available %s", addr.constData());
        if (r != 0) {
            error(QStringLiteral("Available"), 16, r);
            continue;
        }
        line(QStringLiteral("Available"), 16, available);
        if (available != QLatin1String("yes"))
            continue;
        QString controller;
        r = qText(&controller, "cascade connected_slave_controller %s", addr.constData());
        if (r == 0) {
            const QStringList words = wordsKeep(controller);
            line(QStringLiteral("Hostname"), 16, word(words, 0));
            line(QStringLiteral("Serial number"), 16, word(words, 1));
        } else {
            error(QStringLiteral("Hostname"), 16, r);
            error(QStringLiteral("Serial number"), 16, r);
        }
        static const struct {
            const char *format;
            const char *label;
        } rows[] = {
            {"system version_slave %s", "Orvena2 Backend"},
            {"system domainname_slave %s", "Domainname"},
            {"system net_slave %s", "Network settings"},
        };
        for (const auto &row : rows) {
            QString value;
            r = qText(&value, row.format, addr.constData());
            if (r == 0)
                line(QLatin1String(row.label), 16, value);
            else
                error(QLatin1String(row.label), 16, r);
        }
    }
    w(QString());
}
