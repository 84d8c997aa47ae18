// The report's general sections: versions and modules, Controller
// settings, the workstation's network, configurations, hardware, cascade.
#include "ExportConfiguration.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <algorithm>

#include "ReportText.h"

using namespace report;

namespace {

// Sorted as the report lists modules and components: by UTF-16 code units.
QStringList sortedEntries(QStringList entries)
{
    // std::sort compares QStrings with operator<, which orders by UTF-16 code units and is
    // case-sensitive, so "Zeta" sorts before "alpha". The list is taken by value, so the caller's
    // list is left untouched.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// One line per entry: the part before `separator`, padded to the longest such
// part plus one, then the rest of the entry.
QStringList columnLines(const QStringList &entries, QChar separator)
{
    // The width is the longest head over all entries, so every rest starts in the same column.
    // section() returns the whole entry when the separator is missing, which matches the head
    // built below. With ';', "ab;1" and "abcd;2" give width 4, and each head is padded to 5: "ab
    // 1" and "abcd 2".
    int width = 0;
    for (const QString &e : entries)
        width = qMax(width, e.section(separator, 0, 0).size());
    QStringList lines;
    for (const QString &e : entries) {
        // Only the first separator splits the entry, so any later separators stay in the rest. An
        // entry without one becomes a head with an empty rest.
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
    w(QStringLiteral("[Version info]"));
    // Field 0 of the '|'-separated moduleParentVersion is the frontend version. The remaining
    // fields are the module entries that exportFrontendModuleInfo lists. With no '|', the whole
    // string is printed here.
    w(QStringLiteral("Orvena2 Frontend        : ") + moduleParentVersion.section(QLatin1Char('|'), 0, 0));
    w(QStringLiteral("Installation path       : ") + QCoreApplication::applicationFilePath());
    w(QStringLiteral("Date of Frontend update : ") + getLastUpdateDate());
    // When supported(0, 8) is false, the section stops after the frontend lines and has no
    // trailing blank line.
    if (!supported(0, 8))
        return;
    lines({
        {"Orvena2 Backend         : ", "system version"},
        {"Copyright               : ", "system version_copyright"},
        {"Controller Serial       : ", "system controller_serial", 0, 12},
        {"Date of Backend update  : ", "system update_date", 1, 19},
    });
    w(QString());
}

void ExportConfiguration::exportFrontendModuleInfo()
{
    w(QStringLiteral("[Frontend modules (loaded)]"));
    // KeepEmptyParts keeps empty fields as entries. With fewer than two fields there are no
    // modules, and only the heading and a blank line are written. For example, "2.1|b;1|a;2" drops
    // "2.1" and prints "a;2" before "b;1", split at ';'.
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
    // A failed count query is written as an error line and treated as zero modules, so the section
    // still ends with its blank line.
    const int result = qInt(&count, "system number_of_single_versions");
    if (result != 0) {
        w(errorText(QStringLiteral("Number of single versions: "), result));
        count = 0;
    }
    // Clamping to 0..kMaxCount keeps a negative or oversized reply from driving the query loop.
    count = qBound(0, count, kMaxCount);
    QStringList entries;
    // Indexes are 1-based and two-digit, so i = 3 asks "system single_version t03". A failed entry
    // becomes an error line and is sorted with the others, so its place follows its text rather
    // than i.
    for (int i = 1; i <= count; ++i) {
        QString value;
        const int r = qText(&value, "system single_version t%02d", i);
        if (r == 0)
            entries << unquote(value);
        else
            entries << QStringLiteral("Get single version %1: Error %2").arg(i).arg(r);
    }
    // Splitting at a space makes the first word of each backend entry the aligned column head.
    const QStringList lines = columnLines(sortedEntries(entries), QLatin1Char(' '));
    for (const QString &l : lines)
        w(l);
    w(QString());
}

// ---------------------------------------------------------------- Controller settings

void ExportConfiguration::exportControllerSettings()
{
    // Padding to 11 and adding ": " lines these labels up with literal labels such as "Hostname
    // : ".
    auto label = [](const QString &text) { return padRight(text, 11) + QStringLiteral(": "); };

    w(QStringLiteral("[Controller settings]"));
    if (!supported(0, 10))
        return;
    w(QStringLiteral("General:"));
    w(QStringLiteral("--------"));
    lines({
        {"Hostname   : ", "system hostname"},
        {"Domain     : ", "system domainname"},
    });
    // Without gate(0, 13), no DHCP, address or nameserver lines are written. The CPU temperature
    // follows either way.
    if (gate(0, 13)) {
        QString net;
        // "dhcp" prints yes. "none" prints no without addresses. Any other reply is split into
        // words, and words 1 to 3 are shown as IP, mask and gateway; word 0 is not printed.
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
        line({"Nameserver : ", "system nameserver"});
    }
    exportCpuTemperature();
    w(QString());
    w(QStringLiteral("Time:"));
    w(QStringLiteral("-----"));
    // When supported(0, 15) is false, the Time heading is still written but nothing after it, not
    // even the closing blank line.
    if (!supported(0, 15))
        return;
    lines({
        {"UTC date   : ", "system date", 0, 0, nullptr, false, " [YYYY MM DD]"},
        {"UTC time   :   ", "system time", 0, 0, "UTC time   : ", false, " [hh mm ss]"},
        {"NTP server : ", "system ntp_server"},
    });
    QString value;
    // "none" prints as is. A reply starting with "ok" gives reachability, precision and jitter
    // from words 1 to 3. Any other reply is printed raw after an unpadded "NTP active: ".
    const int result = qText(&value, "system ntp_status");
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
    // When gate(1, 22) is false, a fixed text replaces the reading.
    if (!gate(1, 22)) {
        w(QStringLiteral("CPU temperature: Not available. Version of Controller is too old"));
        return;
    }
    QString value;
    const int result = qText(&value, "system temperature_cpu");
    if (result != 0) {
        // Here the error code is printed as a bare number rather than through errorText.
        w(QStringLiteral("CPU temperature: Error: ") + QString::number(result));
        return;
    }
    // Words 0 to 2 are printed as current, maximum and critical. The indent is 17 spaces, the
    // length of "CPU temperature: ", so the later values line up under the first.
    const QStringList words = wordsKeep(value);
    const QString indent(17, QLatin1Char(' '));
    w(QStringLiteral("CPU temperature: ") + word(words, 0) + QStringLiteral(" current"));
    w(indent + word(words, 1) + QStringLiteral(" maximum since last boot up"));
    w(indent + word(words, 2) + QStringLiteral(" critical"));
}

// ---------------------------------------------------------------- workstation network

void ExportConfiguration::exportNetworkInfo()
{
    // Without a networkSource, a default ReportNetworkFacts is used. That yields the two header
    // lines with empty names and no interface blocks.
    const ReportNetworkFacts facts = networkSource ? networkSource() : ReportNetworkFacts();
    w(QStringLiteral("[Network informations]"));
    w(QStringLiteral("Local domainname: ") + facts.domainName);
    w(QStringLiteral("Local hostname: ") + facts.hostName);
    w(QString());
    for (const ReportNetworkInterface &iface : facts.interfaces) {
        w(iface.name);
        // An invalid interface gets only its name and a note. The continue also skips the blank
        // line that follows valid interfaces.
        if (!iface.valid) {
            w(QStringLiteral("    Network interface: not valid"));
            continue;
        }
        for (const ReportNetworkAddress &a : iface.addresses) {
            // Addresses that are blank after trimming are skipped. Every protocol other than IPv6
            // is labelled IPv4, and the mask line appears only when the mask is non-empty.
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
    const int count = quietCount("config number_of_configs");
    for (int i = 1; i <= count; ++i) {
        QString id, desc, owner;
        bool password = false;
        // A configuration whose id, description, owner or password flag cannot be read is dropped
        // silently. The number printed later therefore counts only readable entries, not
        // number_of_configs.
        if (qText(&id, "config config t%02d", i) != 0)
            continue;
        // The id is converted once and reused as the %s argument of the next three queries.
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
    // A failed query makes the owner or description print as "unknown".
    if (qText(&owner, "config owner") != 0)
        owner = unknown;
    if (qText(&desc, "config desc") != 0)
        desc = unknown;
    w(QStringLiteral("[Configuration]"));
    const QList<ConfigurationInfo> list = getConfigInformations();
    w(QStringLiteral("number of configurations: ") + QString::number(list.size()));
    w(QStringLiteral("Description                   | Owner               | Locked"));
    w(QStringLiteral("------------------------------|---------------------|--------"));
    // Description, owner and lock state are padded to 30, 20 and 10 characters, each followed by
    // "| " except the last.
    for (const ConfigurationInfo &c : list)
        w(padRight(c.description, 30) + QStringLiteral("| ") + padRight(c.owner, 20) + QStringLiteral("| ")
          + padRight(c.has_password ? QStringLiteral("yes") : QStringLiteral("no"), 10));
    w(QString());
    w(QStringLiteral("Active configuration:"));
    w(QStringLiteral("Configuration description  : ") + desc);
    w(QStringLiteral("Configuration owner        : ") + owner);
    // Both replies are printed exactly as returned, and only when gate(1, 9) holds.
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
    // simplified() trims and collapses whitespace and toLower() folds case, so " CPU_Name "
    // matches "cpu_name" and becomes "CPU name".
    const QString key = keyIn.simplified().toLower();
    for (const auto &row : table)
        if (key == QLatin1String(row[0]))
            return QLatin1String(row[1]);
    // Unmatched keys are returned as passed in, not in the normalized form.
    return keyIn;
}

void ExportConfiguration::exportHardwareInfo()
{
    // The left text is padded to 30, then "| ", so values start 32 characters in.
    auto columns = [](const QString &left, const QString &right) {
        return padRight(left, 30) + QStringLiteral("| ") + right;
    };
    w(QStringLiteral("[Hardware info]"));
    if (!supported(0, 17))
        return;
    int count = 0;
    const int result = qInt(&count, "system extra number_of_hardware");
    // Unlike the module lists, a failed hardware count ends the section at once, after an error
    // line and a blank line.
    if (result != 0) {
        w(errorText(QStringLiteral("Number of hardware: "), result));
        w(QString());
        return;
    }
    count = qBound(0, count, kMaxCount);
    w(columns(QStringLiteral("Hardware:"), QStringLiteral("Info:")));
    // The dash line is 70 long unless a motherboard reply was read. Then it widens to the reply's
    // wire() size plus 31, measured before unquote. A 50-byte reply gives qMax(70, 81) = 81
    // dashes.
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
        // The index is not zero-padded: entry 3 queries "h3". A failed entry writes errorText with
        // an empty label and is skipped.
        const int r = qText(&value, "system extra hardware h%d", i);
        if (r != 0) {
            w(errorText(QString(), r));
            continue;
        }
        // After unquote and simplified(), the entry splits at its first space. "cpu_cores  4"
        // becomes key "cpu_cores", shown as "CPU cores", and rest "4".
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
    if (!supported(1, 7))
        return;
    lines({
        {"OBX can be slave: ", "system can_slave"},
        {"OBX is slave    : ", "system slave"},
        {"External proxy server port   : ", "system slave_port"},
        {"Wake on LAN active for slaves: ", "cascade wol_slaves"},
        {"Look for slaves in the LAN   : ", "cascade scan_slaves_lan"},
    });
    QString connected;
    const int connectedResult = rowValue(&connected, {"Number of connected slaves   : ", "cascade number_of_connected_slaves"});
    bool ok = false;
    // The slave count is used only when rowValue returns 0 and the text parses as an int.
    // Otherwise no slave blocks are written.
    int slaves = connectedResult == 0 ? connected.toInt(&ok) : 0;
    if (!ok)
        slaves = 0;
    // Clamped to 0..kMaxCount so a bad reply cannot drive an unbounded loop.
    slaves = qBound(0, slaves, kMaxCount);
    for (int i = 1; i <= slaves; ++i) {
        w(QString());
        w(QStringLiteral("Slave %1:").arg(i));
        w(QStringLiteral("--------"));
        QString address;
        // Slave addresses use two-digit indexes, so slave 2 queries "d02". A failed lookup ends
        // that slave's block after one error line.
        int r = qText(&address, "cascade connected_slave d%02d", i);
        if (r != 0) {
            error(QStringLiteral("IP address"), 16, r);
            continue;
        }
        line(QStringLiteral("IP address"), 16, address);
        // The address in wire form is the %s argument for every later per-slave query, including
        // the three lines() rows.
        const QByteArray addr = wire(address);
        QString available;
        r = qText(&available, "cascade connected_slave_available %s", addr.constData());
        if (r != 0) {
            error(QStringLiteral("Available"), 16, r);
            continue;
        }
        line(QStringLiteral("Available"), 16, available);
        // Only slaves whose availability reply is exactly "yes" get controller, version, domain
        // and network lines.
        if (available != QLatin1String("yes"))
            continue;
        QString controller;
        r = qText(&controller, "cascade connected_slave_controller %s", addr.constData());
        if (r == 0) {
            // Word 0 of the controller reply is the hostname and word 1 the serial. A failed query
            // reports both with the same code.
            const QStringList words = wordsKeep(controller);
            line(QStringLiteral("Hostname"), 16, word(words, 0));
            line(QStringLiteral("Serial number"), 16, word(words, 1));
        } else {
            error(QStringLiteral("Hostname"), 16, r);
            error(QStringLiteral("Serial number"), 16, r);
        }
        lines({
            {"Orvena2 Backend : ", "system version_slave %s"},
            {"Domainname      : ", "system domainname_slave %s"},
            {"Network settings: ", "system net_slave %s"},
        }, addr.constData());
    }
    w(QString());
}
