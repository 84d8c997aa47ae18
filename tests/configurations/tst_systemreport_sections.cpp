// The general and body sections of the system report, each run alone
// against the report seed with a few values pinned or failing.
#include <QtTest>

#include "ExportSystemInformation.h"
#include "IOManagerUdpTcp.h"
#include "ReportSectionFixture.h"
#include "ReportTestSupport.h"
#include "SimFixture.h"

namespace {

// Maps a data-row name to the ExportConfiguration member that writes that section. Members that
// take an argument are wrapped in lambdas passing a fixed one, and a name that is not listed gives
// nullptr.
SectionFixture::Section sectionByName(const QString &name)
{
    using E = ExportConfiguration;
    if (name == "version")
        return &E::exportVersionInfo;
    if (name == "frontend")
        return &E::exportFrontendModuleInfo;
    if (name == "backend")
        return &E::exportBackendModuleInfo;
    if (name == "controller")
        return &E::exportControllerSettings;
    if (name == "network")
        return &E::exportNetworkInfo;
    if (name == "config")
        return &E::exportConfigurationInfo;
    if (name == "hardware")
        return &E::exportHardwareInfo;
    if (name == "cascade")
        return &E::exportCascadeInfo;
    // The summary runs with a null argument.
    if (name == "summary")
        return [](E *e) { e->exportSystemOverviewFirstSummary(nullptr); };
    // One member writes both camera tables; only the mode word differs between "cameras" and
    // "cameras-powerwall".
    if (name == "cameras")
        return [](E *e) { e->exportSystemOverviewCameras("normal"); };
    if (name == "cameras-powerwall")
        return [](E *e) { e->exportSystemOverviewCameras("powerwall"); };
    if (name == "calbodies")
        return &E::exportSystemOverviewCalBodies;
    if (name == "admin")
        return &E::exportBodyAdministration;
    if (name == "bodycal")
        return &E::exportBodyCalibration;
    if (name == "camera")
        return &E::exportCameraSettings;
    if (name == "sync")
        return &E::exportSynccardSettings;
    if (name == "radio")
        return &E::exportBexRadioInfo;
    if (name == "tracking")
        return &E::exportTrackingSettings;
    if (name == "output")
        return &E::exportOutputSettings;
    if (name == "navrod")
        return &E::exportNavrodSettings;
    if (name == "tools")
        return &E::exportMeasurementToolSettings;
    if (name == "roomcal")
        return &E::exportRoomCalibration;
    if (name == "adjust")
        return &E::exportRoomAdjustment;
    if (name == "finger")
        return &E::exportFingerTrackingSettings;
    if (name == "tactile")
        return &E::exportTactileSettings;
    if (name == "inertial")
        return &E::exportInertialSettings;
    return nullptr;
}

// True when `block` appears in `lines` as consecutive lines.
bool containsBlock(const QStringList &lines, const QStringList &block)
{
    // Slides a window of block's size over lines. An empty block matches at once, and a block
    // longer than lines never matches.
    for (int i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return true;
    return false;
}

// The header of the standard-body table, for rows that expect the start of that table.
const QString kStd = "ID   | Active  | Name                     | Model                       | Device ID    | "
                     "Calibration     | Filter            ";

} // namespace

// Each section row starts a fresh simulated Controller at the row's protocol and pins or breaks
// the named values. It then runs one writer member alone and checks the lines it wrote, the
// queries it sent and the error boxes the link raised.
class TestSystemReportSections : public QObject
{
    Q_OBJECT

private slots:
    void section_data();
    void section();
    void justify_data();
    void justify();
    void translate_data();
    void translate();
    void unreachableController();
    void targetLibraryMapKeptWhenCheckFails();
    void boundedCounts();
    void checkCommandFrom112_data();
    void checkCommandFrom112();
    void defaultSystemAnswersEveryQuery();
    void veloqubeDivisor_data();
    void veloqubeDivisor();
    void staticCameraLines();
    void portListBounded();
};

// Overrides read "key = value", where key is the part of the query after "orvena2 get". "!err"
// makes the Controller send an error reply, written as Error -32; "!silent" leaves the query
// unanswered, written as Error -111; "!reply" sends the rest as the whole reply line. modules is
// the text given to onSendModulParentVersion before the section runs.
void TestSystemReportSections::section_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<QString>("modules");
    QTest::addColumn<bool>("whole");      // expected is the whole section, else a block within it
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent"); // no line begins with one of these
    QTest::addColumn<QStringList>("notSent"); // no query line begins with one of these

    const QStringList none;
    // The three frontend lines that every version section starts with; section() replaces the
    // install path with <INSTALL>.
    const QString fe3[] = {"Orvena2 Frontend        : ", "Installation path       : <INSTALL>",
                           "Date of Frontend update : unknown"};

    // ---- versions and modules
    QTest::newRow("version 0.12 any patch: serial, no update date")
        << "version" << "0.12.5" << none << "" << true
        << QStringList{"[Version info]", fe3[0], fe3[1], fe3[2], "Orvena2 Backend         : v2.14.1",
                       "Copyright               : \"Copyright (c) Orvena2 simulation\"",
                       "Controller Serial       : 7351042", ""}
        << none << QStringList{"orvena2 get system update_date"};
    // Before 0.12 no serial is asked for or written.
    QTest::newRow("version 0.11: no serial")
        << "version" << "0.11" << none << "" << false << QStringList{"Copyright               : \"Copyright (c) Orvena2 simulation\"", ""}
        << QStringList{"Controller Serial"} << QStringList{"orvena2 get system controller_serial"};
    // Up to 1.18 the backend update date is neither asked for nor written.
    QTest::newRow("version 1.18: no update date")
        << "version" << "1.18" << none << "" << false << QStringList{"Controller Serial       : 7351042", ""}
        << QStringList{"Date of Backend update"} << QStringList{"orvena2 get system update_date"};
    // From 1.19 the update date follows the serial.
    QTest::newRow("version 1.19: update date")
        << "version" << "1.19" << none << "" << false
        << QStringList{"Controller Serial       : 7351042", "Date of Backend update  : 2026-03-02T10:11:12", ""} << none
        << none;
    // With no protocol at all, the section writes only the frontend lines and the too-old line,
    // and sends no query.
    QTest::newRow("version absent: too old")
        << "version" << "" << none << "" << true
        << QStringList{"[Version info]", fe3[0], fe3[1], fe3[2], "Version of Controller is too old.", ""} << none
        << QStringList{"orvena2 get"};
    // A failing query prints its label with the error, and the section goes on to the next line.
    QTest::newRow("version failed copyright")
        << "version" << "1.22" << QStringList{"system version_copyright = !err"} << "" << false
        << QStringList{"Orvena2 Backend         : v2.14.1", "Copyright               : Error -32",
                       "Controller Serial       : 7351042"}
        << none << none;
    // Module text without | lists no module, so the section is just its heading and a blank line.
    QTest::newRow("frontend without |") << "frontend" << "1.22" << none << "v2.0.1 2026-01-01" << true
                                        << QStringList{"[Frontend modules (loaded)]", ""} << none << none;
    // Split at |, the text gives v2, which is not listed, then the pairs zeta;1, alpha;3, Alpha;2
    // and noversion, which has no version. They are sorted with Alpha before alpha. Names are
    // padded to one past the longest, noversion's nine characters, so noversion ends in one blank.
    QTest::newRow("frontend order and no ;")
        << "frontend" << "1.22" << none << "v2|zeta;1|alpha;3|Alpha;2|noversion" << true
        << QStringList{"[Frontend modules (loaded)]", "Alpha     2", "alpha     3", "noversion ", "zeta      1", ""}
        << none << none;
    // A count of 0 writes only the heading and a blank line.
    QTest::newRow("backend count 0") << "backend" << "1.22" << QStringList{"system number_of_single_versions = 0"} << ""
                                     << true << QStringList{"[Backend modules (loaded)]", ""} << none << none;
    // A failing count ends the section after its error line.
    QTest::newRow("backend count fails")
        << "backend" << "1.22" << QStringList{"system number_of_single_versions = !err"} << "" << true
        << QStringList{"[Backend modules (loaded)]", "Number of single versions: Error -32", ""} << none << none;
    // Only the third module goes unanswered, and its error line sorts in among the modules under
    // the name Get. Names are padded to one past tracking's eight characters, so Camlink gets two
    // blanks.
    QTest::newRow("backend component 3 times out")
        << "backend" << "1.22"
        << QStringList{"system number_of_single_versions = 3", "system single_version t03 = !silent"} << "" << true
        << QStringList{"[Backend modules (loaded)]", "Camlink  v3.2", "Get      single version 3: Error -111",
                       "tracking v2.14.1", ""}
        << none << none;

    // ---- Controller settings
    QTest::newRow("net dhcp with words")
        << "controller" << "1.22" << QStringList{"system net = dhcp 1.2.3.4 255.0.0.0 1.2.3.1"} << "" << false
        << QStringList{"DHCP client: no", "IP address : 1.2.3.4", "Subnet mask: 255.0.0.0", "Gateway    : 1.2.3.1",
                       "Nameserver : 10.1.2.1"}
        << none << none;
    // none writes no address lines, yet the nameserver still follows.
    QTest::newRow("net none") << "controller" << "1.22" << QStringList{"system net = none"} << "" << false
                              << QStringList{"DHCP client: no", "Nameserver : 10.1.2.1"} << QStringList{"IP address"}
                              << none;
    // The failing net query leaves its error on the DHCP line.
    QTest::newRow("net fails") << "controller" << "1.22" << QStringList{"system net = !err"} << "" << false
                               << QStringList{"DHCP client: Error -32", "Nameserver : 10.1.2.1"} << none << none;
    // ok alone leaves the three value lines without numbers.
    QTest::newRow("ntp ok alone")
        << "controller" << "1.22" << QStringList{"system ntp_status = ok"} << "" << false
        << QStringList{"NTP active : yes", "Reachability        [% ]: ", "Estimated precision [ms]: ",
                       "Jitter              [ms]: ", ""}
        << none << none;
    // okay followed by a number puts that number into reachability.
    QTest::newRow("ntp okay") << "controller" << "1.22" << QStringList{"system ntp_status = okay 12"} << "" << false
                              << QStringList{"NTP active : yes", "Reachability        [% ]: 12"} << none << none;
    // A status other than ok, okay or none is written whole after NTP active:, with no blank
    // before the colon.
    QTest::newRow("ntp other") << "controller" << "1.22" << QStringList{"system ntp_status = unsync 3 x"} << "" << false
                               << QStringList{"NTP active: unsync 3 x", ""} << none << none;
    // none is written after the label, and no value lines follow.
    QTest::newRow("ntp none") << "controller" << "1.22" << QStringList{"system ntp_status = none"} << "" << false
                              << QStringList{"NTP active : none", ""} << none << none;
    // With date and time failing, the error lines stand without the usual hints.
    QTest::newRow("time fails: no hints")
        << "controller" << "1.22" << QStringList{"system date = !err", "system time = !err"} << "" << false
        << QStringList{"UTC date   : Error -32", "UTC time   : Error -32"} << none << none;
    // A single word fills only the current temperature; the maximum and critical lines stay empty.
    QTest::newRow("temperature short")
        << "controller" << "1.22" << QStringList{"system temperature_cpu = 50.5"} << "" << false
        << QStringList{"CPU temperature: 50.5 current", "                  maximum since last boot up",
                       "                  critical"}
        << none << none;
    // This failure is written as Error: -32, with a colon.
    QTest::newRow("temperature fails") << "controller" << "1.22" << QStringList{"system temperature_cpu = !err"} << ""
                                       << false << QStringList{"CPU temperature: Error: -32", ""} << none << none;
    // At 0.13, whatever the patch, the network lines are written but the CPU temperature is not
    // asked for.
    QTest::newRow("controller 0.13 any patch") << "controller" << "0.13.4" << none << "" << false
                                               << QStringList{"DHCP client: yes", "Nameserver : 10.1.2.1"} << none
                                               << QStringList{"orvena2 get system temperature_cpu"};
    // At 0.12 only host and domain are written. The temperature and time parts say the Controller
    // is too old, and neither net nor date is asked for.
    QTest::newRow("controller 0.12")
        << "controller" << "0.12" << none << "" << true
        << QStringList{"[Controller settings]", "General:", "--------", "Hostname   : orvena-report",
                       "Domain     : example.lan", "CPU temperature: Not available. Version of Controller is too old", "",
                       "Time:", "-----", "Version of Controller is too old.", ""}
        << none << QStringList{"orvena2 get system net", "orvena2 get system date"};
    // At 0.9 the whole section is the too-old line, and no query goes out.
    QTest::newRow("controller 0.9") << "controller" << "0.9" << none << "" << true
                                    << QStringList{"[Controller settings]", "Version of Controller is too old.", ""}
                                    << none << QStringList{"orvena2 get"};

    // ---- configurations
    QTest::newRow("config second owner fails")
        << "config" << "1.22" << QStringList{"config owner_of_config lab = !err"} << "" << false
        << QStringList{"number of configurations: 2", "Description                   | Owner               | Locked",
                       "------------------------------|---------------------|--------",
                       "\"Default\"                     | \"BEX\"               | no        ",
                       "A description of 30 characters| a-very-long-owner-name-here| no        ", ""}
        << none << QStringList{"orvena2 get config config_has_password lab"};
    // At 1.8 the owner is written, but password and changeable are neither asked for nor written.
    QTest::newRow("config 1.8") << "config" << "1.8" << none << "" << false
                                << QStringList{"Configuration owner        : \"BEX\"", ""}
                                << QStringList{"Configuration has password", "Configuration is changeable"}
                                << QStringList{"orvena2 get config has_password"};
    // A failing description or changeable query prints unknown here instead of an error.
    QTest::newRow("config 1.9 unknown values")
        << "config" << "1.9.3" << QStringList{"config is_changeable = !err", "config desc = !err"} << "" << false
        << QStringList{"Configuration description  : unknown", "Configuration owner        : \"BEX\"",
                       "Configuration has password : no", "Configuration is changeable: unknown", ""}
        << none << none;
    // "!reply" returns the id la"b. An id holding a quote is not put into a later query, so no
    // query with la goes out.
    QTest::newRow("config id with a quote is not sent on")
        << "config" << "1.22" << QStringList{"config config t02 = !reply orvena2 set config config t02 la\"b"} << ""
        << false << QStringList{"number of configurations: 2"} << none
        << QStringList{"orvena2 get config desc_of_config la"};
    // A failing count is written as 0, and the table under it stays empty.
    QTest::newRow("config count fails")
        << "config" << "1.22" << QStringList{"config number_of_configs = !err"} << "" << false
        << QStringList{"number of configurations: 0", "Description                   | Owner               | Locked",
                       "------------------------------|---------------------|--------", "", "Active configuration:"}
        << none << none;

    // ---- hardware
    const QString mb50(50, 'M'), mb39(39, 'M');
    // The rule under the table is 31 plus the value's length: 31 + 50 = 81. The next row's 39
    // characters give 70.
    QTest::newRow("motherboard 50 bytes") << "hardware" << "1.22" << QStringList{"system extra motherboard = " + mb50} << ""
                                          << false << QStringList{QString(81, '-'), "Motherboard                   | " + mb50}
                                          << none << none;
    QTest::newRow("motherboard 39 bytes") << "hardware" << "1.22" << QStringList{"system extra motherboard = " + mb39} << ""
                                          << false << QStringList{QString(70, '-'), "Motherboard                   | " + mb39}
                                          << none << none;
    // The Controller's 8-bit text (Latin-1) lands in the file as UTF-8; the
    // rule counts one per character, as the Controller sent one byte each.
    const QString ae(QChar(0xE4)), deg(QChar(0xB0));
    const QString board8 = "Mainboard K" + ae + "ltekammer -20" + deg + "C rev 2.01 (lab 4)";
    // The reply's 44 characters plus its two quotes give 31 + 46 = 77, though the line shows the
    // text without the quotes.
    QTest::newRow("motherboard with 8-bit text")
        << "hardware" << "1.22" << QStringList{"system extra motherboard = \"" + board8 + "\""} << "" << false
        << QStringList{QString(77, '-'), "Motherboard                   | " + board8} << none << none;
    // A failing motherboard query shows <ERROR> under a 70-character rule.
    QTest::newRow("motherboard fails") << "hardware" << "1.22" << QStringList{"system extra motherboard = !err"} << ""
                                       << false << QStringList{QString(70, '-'), "Motherboard                   | <ERROR>"}
                                       << none << none;
    // At 1.11 the motherboard is not asked for, and one hardware item gives one row.
    QTest::newRow("hardware 1.11")
        << "hardware" << "1.11" << QStringList{"system extra number_of_hardware = 1"} << "" << true
        << QStringList{"[Hardware info]", "Hardware:                     | Info:", QString(70, '-'),
                       "CPU name                      | Intel(R) Xeon(R) E3-1240 v6", ""}
        << none << QStringList{"orvena2 get system extra motherboard"};
    // A failing count ends the section after its error line.
    QTest::newRow("hardware count fails")
        << "hardware" << "1.22" << QStringList{"system extra number_of_hardware = !err"} << "" << true
        << QStringList{"[Hardware info]", "Number of hardware: Error -32", ""} << none << none;
    // A failing item writes a bare error line. A one-word item reply becomes the label with an
    // empty value.
    QTest::newRow("hardware item fails, one word")
        << "hardware" << "1.22" << QStringList{"system extra hardware h2 = !err", "system extra hardware h3 = Serial"}
        << "" << false
        << QStringList{"CPU name                      | Intel(R) Xeon(R) E3-1240 v6", "Error -32",
                       "Serial                        | "}
        << none << none;
    // At 0.16 the section is only the too-old line.
    QTest::newRow("hardware 0.16") << "hardware" << "0.16" << none << "" << true
                                   << QStringList{"[Hardware info]", "Version of Controller is too old.", ""} << none
                                   << QStringList{"orvena2 get"};

    // ---- cascade
    QTest::newRow("cascade no slaves")
        << "cascade" << "1.22" << QStringList{"cascade number_of_connected_slaves = 0"} << "" << true
        << QStringList{"[Cascaded System]", "OBX can be slave: yes", "OBX is slave    : no",
                       "External proxy server port   : 50110", "Wake on LAN active for slaves: yes",
                       "Look for slaves in the LAN   : no", "Number of connected slaves   : 0", ""}
        << none << none;
    // A one-word reply fills the host name, and the serial stays empty.
    QTest::newRow("cascade one-word controller")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave_controller 10.1.2.22 = solo"} << "" << false
        << QStringList{"Hostname        : solo", "Serial number   : ", "Orvena2 Backend : v2.14.0"} << none << none;
    // The one failing query leaves its error on both the host name and the serial.
    QTest::newRow("cascade controller fails")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave_controller 10.1.2.22 = !err"} << "" << false
        << QStringList{"Hostname        : Error -32", "Serial number   : Error -32", "Orvena2 Backend : v2.14.0"} << none
        << none;
    // A failing address ends slave 1's block at once, and slave 2 follows.
    QTest::newRow("cascade address fails ends the block")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave d01 = !err"} << "" << false
        << QStringList{"Slave 1:", "--------", "IP address      : Error -32", "", "Slave 2:"} << none << none;
    // An address with a quote is written as received but is not sent in the availability query,
    // whose line shows Error -31.
    QTest::newRow("cascade address with a quote")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave d02 = 10.1.2\"22"} << "" << false
        << QStringList{"IP address      : 10.1.2\"22", "Available       : Error -31", ""} << none
        << QStringList{"orvena2 get cascade connected_slave_available 10.1.2\""};
    // A count that is not a number is written as received, and no slave blocks follow.
    QTest::newRow("cascade count not a number")
        << "cascade" << "1.22" << QStringList{"cascade number_of_connected_slaves = two"} << "" << false
        << QStringList{"Number of connected slaves   : two", ""} << QStringList{"Slave"} << none;
    // At 1.6 the cascade section is only the too-old line.
    QTest::newRow("cascade 1.6") << "cascade" << "1.6" << none << "" << true
                                 << QStringList{"[Cascaded System]", "Version of Controller is too old.", ""} << none
                                 << QStringList{"orvena2 get"};

    // ---- overview summary
    QTest::newRow("dhcp before 1.21") << "summary" << "1.20" << none << "" << false
                                      << QStringList{"Network      : DHCP"} << none
                                      << QStringList{"orvena2 get system ethernet_ip"};
    // A two-word address drops the "currently using" part that a full address adds.
    QTest::newRow("dhcp address of two words")
        << "summary" << "1.22" << QStringList{"system ethernet_ip = 10.1.2.3 255.255.255.0"} << "" << false
        << QStringList{"Network      : DHCP"} << none << none;
    // A static setting lists address, mask and gateway after "Fix IP using".
    QTest::newRow("fixed address")
        << "summary" << "1.22" << QStringList{"system net = static 10.1.2.3 255.255.255.0 10.1.2.254"} << "" << false
        << QStringList{"Network      : Fix IP using 10.1.2.3 / 255.255.255.0 gateway 10.1.2.254"} << none << none;
    // static with an ip of none leaves nothing after the colon.
    QTest::newRow("fixed address none") << "summary" << "1.22"
                                        << QStringList{"system net = static", "system net ip = none"} << "" << false
                                        << QStringList{"Network      :"} << none << none;
    // With no active mode, the card's own source is described: an internal signal at its
    // frequency.
    QTest::newRow("sync internal")
        << "summary" << "1.22"
        << QStringList{"synccard active_mode = none", "synccard source d01 = internal",
                       "synccard internal_frequency d01 = 60.000"}
        << "" << false << QStringList{"Sync         : direct settings; internal generated signal with 60.000 [Hz] "}
        << none << none;
    // A failing external divisor is written as 1.
    QTest::newRow("sync external failed divisor")
        << "summary" << "1.22"
        << QStringList{"synccard active_mode = none", "synccard source d01 = ttl", "synccard external_divisor d01 = !err"}
        << "" << false
        << QStringList{"Sync         : direct settings; external ttl signal; divisor for external signal = 1"} << none
        << none;
    // Without sync cards, the active mode is not asked for.
    QTest::newRow("sync no cards") << "summary" << "1.22" << QStringList{"synccard number_of_synccards = 0"} << ""
                                   << false << QStringList{"Sync         : not available"} << none
                                   << QStringList{"orvena2 get synccard active_mode"};
    // A failing active mode drops the Sync line altogether, and whole checks that just these three
    // lines remain.
    QTest::newRow("sync mode fails: no line")
        << "summary" << "1.22" << QStringList{"synccard active_mode = !err"} << "" << true
        << QStringList{"Controller   : orvena-report, S/N 7351042, v2.14.1",
                       "Network      : DHCP, currently using 10.1.2.3 / 255.255.255.0 gateway 10.1.2.254",
                       "Calibration  : normal mode; 2026-02-27 14:05:00"}
        << none << none;
    // A failing mode description leaves only Error.
    QTest::newRow("sync description fails") << "summary" << "1.22" << QStringList{"synccard mode_desc m02 = !err"} << ""
                                            << false << QStringList{"Sync         : Error"} << none << none;

    // ---- camera table
    const QString head = "ID |     Typ       |  SN   | Focal[mm] | Intens |     x[mm]       y[mm]       z[mm] |"
                         "   Yaw[deg]  Pitch[deg]   Roll[deg]";
    // A pose is x y z and nine rotation values. Position 0 with the identity rotation is written
    // in the normal table as yaw 180, pitch 0, roll 0.
    QTest::newRow("identity rotation")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 0 0 0 1 0 0 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                       "      180.0         0.0         0.0"}
        << none << none;
    // In the powerwall table, position 100 200 300 is written as x 100, y -300, z 200, and the
    // identity rotation as pitch 90.
    QTest::newRow("powerwall")
        << "cameras-powerwall" << "1.22" << QStringList{"tracking room c01 = 100 200 300 1 0 0 0 1 0 0 0 1"} << ""
        << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |     100.0      -300.0       200.0 |"
                       "        0.0        90.0         0.0"}
        << none << none;
    // 11 words, 13 words, or a doubled blank adding an empty word are refused as a whole, so
    // position and all angles are 0.
    for (const QString &pose : {QString("1 2 3 1 0 0 0 1 0 0 0"), QString("1 2 3 1 0 0 0 1 0 0 0 1 9"),
                                QString("1 2 3 1 0 0 0 1 0 0  0 1")}) {
        QTest::newRow(qPrintable("malformed pose: " + pose))
            << "cameras" << "1.22" << QStringList{"tracking room c01 = " + pose} << "" << false
            << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                           "        0.0         0.0         0.0"}
            << none << none;
    }
    // A non-number among the rotation words keeps the position and gives yaw 180, pitch 90.
    QTest::newRow("rotation word not a number")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 2 3 1 0 x 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       1.0         2.0         3.0 |"
                       "      180.0        90.0         0.0"}
        << none << none;
    // An empty rotation word, with twelve words in all, gives the same result as a non-number.
    QTest::newRow("empty rotation word")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 2 3 1 0 0 0 1  0 0 0"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       1.0         2.0         3.0 |"
                       "      180.0        90.0         0.0"}
        << none << none;
    // A non-number among the position words zeroes the position, while the rotation is still read.
    QTest::newRow("position word not a number")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 y 3 1 0 0 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                       "      180.0         0.0         0.0"}
        << none << none;
    // A focal length that is not a number is written as 0.0. The model text loses all its quotes,
    // including the inner one, and is not cut to the column width.
    QTest::newRow("focal not a number, long type")
        << "cameras" << "1.22"
        << QStringList{"camera focal_length c03 = abc", "camera model_desc 0402 = \"A_VERY_LONG_\"TYPE\""} << "" << false
        << QStringList{"03 | A_VERY_LONG_TYPE | 30988 |       0.0 |     15 |       0.0         0.0         0.0 |"
                       "        0.0         0.0         0.0"}
        << none << none;
    // A failing identity leaves type, serial and intensity blank, and the description of model
    // 0901 is not asked for.
    QTest::newRow("camera identity fails")
        << "cameras" << "1.22" << QStringList{"camera camera c01 = !err", "camera flash_intensity c01 = !err"} << ""
        << false
        << QStringList{"01 |               |       |       8.0 |        |    1500.0     -2000.5      2500.4 |"
                       "      180.0         0.0         0.0"}
        << none << QStringList{"orvena2 get camera model_desc 0901"};
    // A failing camera count ends the table under its heading and rule.
    QTest::newRow("camera count fails") << "cameras" << "1.22" << QStringList{"camera number_of_cameras = !err"} << ""
                                        << true
                                        << QStringList{head, "---|---------------|-------|-----------|--------|"
                                                             "-----------------------------------|"
                                                             "-----------------------------------",
                                                       "Number of cameras: Error -32"}
                                        << none << none;

    // ---- calibrated bodies
    const QString b01 = " B01 |                               Glasses |          4 | ";
    // The row starts that the status rows extend with the status cell.
    const QString b02 = " B02 |                        Hybrid pointer |          3 | ";
    // Each status row pins one answer so that a different status wins.
    QTest::newRow("status not calibrated") << "calbodies" << "1.22" << QStringList{"body calibrated standard b01 = no"}
                                           << "" << false << QStringList{b01 + "not calibrated"} << none << none;
    // A hand-eye reply of none makes the hybrid body Optical.
    QTest::newRow("status optical")
        << "calbodies" << "1.22" << QStringList{"inertial sensor_handeye 0x1234 0x0002 00471 = none"} << "" << false
        << QStringList{b02 + "Optical"} << none << none;
    // A custom status of none leaves "manually calibrated" without a target-library likeness.
    QTest::newRow("status manually")
        << "calbodies" << "1.22" << QStringList{"targetlib target_status_calibrated_custom t01 = none"} << "" << false
        << QStringList{b01 + "manually calibrated"} << none << none;
    // A target-library name on the body wins over the other statuses.
    QTest::newRow("status target library") << "calbodies" << "1.22"
                                           << QStringList{"body targetlib_name standard b01 = Lib_X"} << "" << false
                                           << QStringList{b01 + "Target Library: Lib_X"} << none << none;
    // A failing name query falls back to the custom check's match, Glasses_v2.
    QTest::newRow("status target library name fails")
        << "calbodies" << "1.22" << QStringList{"body targetlib_name standard b01 = !err"} << "" << false
        << QStringList{b01 + "manually calibrated, looks like Glasses_v2"} << none << none;
    // 1.12 already runs the target-library check.
    QTest::newRow("status at 1.12 checks") << "calbodies" << "1.12" << none << "" << false
                                           << QStringList{b01 + "manually calibrated, looks like Glasses_v2"} << none
                                           << none;
    // At 1.11 no status is asked for, so the rows end after the marker column.
    QTest::newRow("status at 1.11: nothing asked")
        << "calbodies" << "1.11" << none << "" << false << QStringList{b01, b02} << none
        << QStringList{"orvena2 targetlib", "orvena2 get body calibrated", "orvena2 get inertial"};
    // Without measurement tools, the M1 and MR1 rows are left out.
    QTest::newRow("no measurement tools")
        << "calbodies" << "1.22" << QStringList{"measurementtool available = no"} << "" << false
        << QStringList{"  N2 |                          Navrod cable |          0 | not calibrated",
                       "  H1 |                             Left hand |          1 | Target Library: Hand_L"}
        << QStringList{"  M1", " MR1"} << none;
    // A failing navrod count puts an error line where the navrod rows would be, and the
    // measurement tools follow.
    QTest::newRow("navrod count fails")
        << "calbodies" << "1.22" << QStringList{"body number_of_bodies navrod = !err"} << "" << false
        << QStringList{" B03 |                                       |          0 | not calibrated",
                       "Error: Cannot get number of navrod bodies",
                       "  M1 |                                 Probe |          4 | manually calibrated"}
        << none << none;
    // Each 8-bit character counts as one when the name is right-aligned.
    QTest::newRow("body name with 8-bit text")
        << "calbodies" << "1.22" << QStringList{"body desc standard b02 = \"K" + ae + "ltepointer 20" + deg + "\""}
        << "" << false << QStringList{" B02 |                      K" + ae + "ltepointer 20" + deg + " |          3 | Full"}
        << none << none;
    // A failing name leaves the cell blank, and a name longer than the column is not cut.
    QTest::newRow("name fails, long name")
        << "calbodies" << "1.22"
        << QStringList{"body desc standard b01 = !err", "body desc standard b02 = \"A body name that is longer than the column\""}
        << "" << false
        << QStringList{" B01 |                                       |          4 | manually calibrated, looks like Glasses_v2",
                       " B02 | A body name that is longer than the column |          3 | Full"}
        << none << none;

    // ---- body administration
    QTest::newRow("admin 1.11")
        << "admin" << "1.11" << none << "" << false
        << QStringList{kStd, "-----|---------|--------------------------|-----------------------------|--------------|"
                             "-----------------|-------------------",
                       "Version of Controller is too old.", "", "Navrod"}
        << none << QStringList{"orvena2 get body number_of_bodies standard"};
    // At 1.10 neither the target library nor tool activity is asked for, and the navrod row shows
    // not active.
    QTest::newRow("admin 1.10")
        << "admin" << "1.10" << QStringList{"body calibrated navrod b01 = yes"} << "" << false
        << QStringList{"  N1 |     yes |               \"Navrod23\" |             00123 |          Custom | not active"}
        << none << QStringList{"orvena2 get body targetlib_name", "orvena2 get body active measurementtool b"};
    // A reference that is not b with a number leaves the reference cell empty.
    QTest::newRow("admin references")
        << "admin" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = bx"} << "" << false
        << QStringList{"  M1 |    yes |               | Custom"} << none << none;
    // b03 is written as MR3.
    QTest::newRow("admin reference b03") << "admin" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = b03"}
                                         << "" << false << QStringList{"  M1 |    yes |           MR3 | Custom"} << none
                                         << none;
    // Without measurement tools, both tool tables keep only their headings and rules.
    QTest::newRow("admin no tools")
        << "admin" << "1.22" << QStringList{"measurementtool available = no"} << "" << false
        << QStringList{"Measurement Tool", "----------------", "ID   | Active | Reference ID  | Calibration     ",
                       "-----|--------|---------------|-----------------", "", "Maesurement Tool Reference",
                       "--------------------------", "ID   | Active | Name                     | Calibration     ",
                       "-----|--------|--------------------------|-----------------", "", "Fingertracking"}
        << none << none;
    // A hand-eye reply of none makes the hybrid body Optical, and a navrod device reply of "none
    // x" drops the Navrod23 row.
    QTest::newRow("admin optical and cable")
        << "admin" << "1.22" << QStringList{"inertial sensor_handeye 0x1234 0x0002 00471 = none", "navrod device b01 = none x"}
        << "" << false
        << QStringList{"   2 |     yes |           Hybrid pointer |       \"IMU-9 hybrid sensor\" |        00471 |"
                       "         Optical | not active"}
        << QStringList{"  N1 |     yes |               \"Navrod23\""} << none;

    // ---- body calibration
    QTest::newRow("types count fails")
        << "bodycal" << "1.22" << QStringList{"body number_of_types = !err"} << "" << false
        << QStringList{"Number of types: Error -32", "", "Body types:", "-----------",
                       "ID        | Type                          | Description                             | Count ",
                       "----------|-------------------------------|-----------------------------------------|-------", "",
                       "Number of target types: 3"}
        << QStringList{"Bodies:"} << none;
    // A failing type keeps its row with the error in the name cell. No description is asked for
    // with the word Error, and no bodies of that type are listed.
    QTest::newRow("type fails: row, no bodies")
        << "bodycal" << "1.22" << QStringList{"body type t02 = !err"} << "" << false
        << QStringList{"t02       | Error -32                     |                                         | "}
        << QStringList{"navrod 1:"} << QStringList{"orvena2 get body type_desc Error"};
    // A type word with a quote is written as received. Its description and count show Error -31,
    // and the description query is not sent.
    QTest::newRow("type word with a quote")
        << "bodycal" << "1.22" << QStringList{"body type t02 = nav\"rod"} << "" << false
        << QStringList{"t02       | nav\"rod                       | Error -31                               | Error -31"}
        << QStringList{"navrod 1:"} << QStringList{"orvena2 get body type_desc nav"};
    // Ten types give rows up to t10, and the types the Controller does not answer, 6 to 10, show
    // Error -32.
    QTest::newRow("ten types")
        << "bodycal" << "1.22" << QStringList{"body number_of_types = 10"} << "" << false
        << QStringList{"t10       | Error -32                     |                                         | "} << none
        << none;
    // With 32 markers, those the Controller does not answer, 2 to 32, are written as dashes with
    // the error.
    QTest::newRow("more than 30 markers")
        << "bodycal" << "1.22" << QStringList{"body number_of_marker fingertracking b01 = 32"} << "" << false
        << QStringList{"10.000 0.000 0.000 em 1.000 0.000 0.000 60.000", "-.--- -.--- -.--- : Error -32"} << none
        << none;
    // A calibrated body with no markers writes 0 as its body file's marker count.
    QTest::newRow("blank description, tip residual fails")
        << "bodycal" << "1.22"
        << QStringList{"body calibrated standard b03 = yes", "measurementtool tip_residual b01 = !err"} << "" << false
        << QStringList{"standard 3: cal., \" \" \" \", 0 marker", "<Body file>", "0", "</Body file>"} << none << none;
    // With the tip residual failing, the tip line reads yes 0.000.
    QTest::newRow("tip residual fails")
        << "bodycal" << "1.22" << QStringList{"measurementtool tip_residual b01 = !err"} << "" << false
        << QStringList{"# Tip calibrated", "yes 0.000", "</Body file>"} << none << none;
    // A failing calibrated query is written as Error-32 without a blank, and the body counts as
    // not calibrated.
    QTest::newRow("calibrated query fails")
        << "bodycal" << "1.22" << QStringList{"body calibrated navrod b02 = !err"} << "" << false
        << QStringList{"Calibrated:  Error-32", "navrod 2: not cal., \"Navrod cable\", 0 marker", "<Body file>", "0",
                       "# Description", "Navrod cable", "</Body file>"}
        << none << none;
    // At 1.4 the body file lists marker positions and the description, but no fixed angles or
    // target types, and marker emission is not asked for.
    QTest::newRow("body 1.4")
        << "bodycal" << "1.4" << none << "" << false
        << QStringList{"standard 1: cal., \"Glasses\", 4 marker", "<Body file>", "4", "0.000 0.000 0.000",
                       "100.000 0.000 0.000", "0.000 100.000 0.000", "1.500 -2.000 0.000", "# Description", "Glasses",
                       "</Body file>", ""}
        << QStringList{"Fixed angles", "Number of target types"} << QStringList{"orvena2 get body marker_emission"};
    // Each failure stays on its own line. The strength reply strong, not a number, shows Error
    // -34, and the prediction line still follows.
    QTest::newRow("filter and fixed angle failures")
        << "bodycal" << "1.22"
        << QStringList{"standard fixed_angle b01 = !err", "filter6d preset_desc p02 = !err",
                       "body filter6d_strength standard b01 = strong"}
        << "" << false
        << QStringList{"</Body file>", "Fixed angles: Error -32", "6DOF filter enabled yes",
                       "6DOF filter preset: Error -32", "6DOF filter strength: Error -34",
                       "6DOF filter prediction [s]: 0.0125"}
        << none << none;

    // ==== device sections
    const QString c01 = "Camera c01:";
    // At 0.8 the camera section is only the too-old line.
    QTest::newRow("camera 0.8") << "camera" << "0.8" << none << "" << true
                                << QStringList{"[Camera settings]", "Version of Controller is too old.", ""} << none
                                << QStringList{"orvena2 get"};
    // At 0.10 the later camera queries and their lines are left out, and the chip sizes asked of
    // the three cameras go unanswered.
    QTest::newRow("camera 0.10")
        << "camera" << "0.10" << none << "" << false
        << QStringList{"[Camera settings]", "Number of cameras   : 3", "", c01, "-----------"}
        << QStringList{"Reflex scan duration", "Automatic warming", "Static reflex suppression number", "Mode:",
                       "Has sync group", "Display", "Camera connected"}
        << QStringList{"orvena2 get camera scan_duration", "orvena2 get camera has_automatic_warming",
                       "orvena2 get camera number_of_areas", "orvena2 get camera mode c", "orvena2 get cascade"};
    // With no cameras, the section ends after the scan duration.
    QTest::newRow("camera none") << "camera" << "1.22" << QStringList{"camera number_of_cameras = 0"} << "" << true
                                 << QStringList{"[Camera settings]", "Number of cameras   : 0", "Reflex scan duration: 12",
                                                "", ""}
                                 << none << none;
    // The chip mean is (3 + 4) / 2 = 3 in whole numbers, and 50 / 3 as a percent is 1666.7.
    QTest::newRow("chip 3 and 4 give a mean of 3")
        << "camera" << "1.22"
        << QStringList{"camera sensor_pixel_horizontal c01 = 3", "camera sensor_pixel_vertical c01 = 4",
                       "camera marker_max_size c01 = 50"}
        << "" << false
        << QStringList{"Chip size (horizontal / vertical): 3 / 4",
                       "Maximum diameter of marker according to chip [%]: 1666.7"}
        << none << none;
    // (1280 + 1024) / 2 = 1152, and 50 / 1152 as a percent is 4.34, written as 4.3.
    QTest::newRow("chip 1280 and 1024 with 50")
        << "camera" << "1.22" << QStringList{"camera marker_max_size c01 = 50"} << "" << false
        << QStringList{"Chip size (horizontal / vertical): 1280 / 1024",
                       "Maximum diameter of marker according to chip [%]: 4.3",
                       "Minimum diameter of marker [pixel]: 3.000"}
        << none << none;
    // A chip size that is not a number is written as received and ends that camera's block.
    QTest::newRow("chip size no number ends the block")
        << "camera" << "1.22" << QStringList{"camera sensor_pixel_horizontal c01 = wide"} << "" << false
        << QStringList{"Chip size (horizontal / vertical): wide / 1024", "Camera c02:"} << none << none;
    // The 8-bit mode word goes back unchanged in the mode description query; only then does the
    // pinned description answer it.
    QTest::newRow("8-bit mode word goes back as received")
        << "camera" << "1.22"
        << QStringList{"camera mode c01 = m" + ae, "camera mode_desc c01 m" + ae + " = \"K" + ae + "lte\""} << ""
        << false << QStringList{"Mode: \"K" + ae + "lte\""} << none << none;
    // A failing version ends the camera's block, and the next camera heading follows at once.
    QTest::newRow("failing version: next heading at once")
        << "camera" << "1.22" << QStringList{"camera version c01 = !err"} << "" << false
        << QStringList{c01, "-----------", "Model  : \"LUXIRA5\" (0901)", "Serial : 10231", "Version: Error -32",
                       "Camera c02:"}
        << none << none;
    // Without modulated flash support, the flash setting is not shown, and the block goes on to
    // the sync frequency.
    QTest::newRow("no modulated flash, no marker modes, no sync group")
        << "camera" << "1.22"
        << QStringList{"camera has_modulated_flash c01 = no", "camera modulated_flash c01 = yes",
                       "camera has_marker_mode_accurate c01 = no", "camera has_marker_mode_fast c01 = no",
                       "camera has_sync_group c01 = no"}
        << "" << false
        << QStringList{"Modulated flash: not supported", "Max sync-frequency: 250"} << none << none;
    // With neither marker mode, the line says none.
    QTest::newRow("marker modes none")
        << "camera" << "1.22"
        << QStringList{"camera has_marker_mode_accurate c01 = no", "camera has_marker_mode_fast c01 = no"} << ""
        << false << QStringList{"Available marker measurement modes: none"} << none << none;
    // The sync group line reads no, and the block continues.
    QTest::newRow("sync group no")
        << "camera" << "1.22" << QStringList{"camera has_sync_group c01 = no"} << "" << false
        << QStringList{"Has sync group: no", "Display intensity is supported: yes"} << none << none;
    // A failing slave host name leaves its error line.
    QTest::newRow("slave host name fails")
        << "camera" << "1.22" << QStringList{"system hostname_slave 10.1.2.22 = !err"} << "" << false
        << QStringList{"Camera connected to Cascaded System: Error -32", "", ""} << none << none;
    // A model id with a quote is not sent; the model line shows Error -31, and the block ends.
    QTest::newRow("model id with a quote")
        << "camera" << "1.22" << QStringList{"camera camera c01 = 09\"01 10231"} << "" << false
        << QStringList{c01, "-----------", "Model  : Error -31", "Camera c02:"} << none
        << QStringList{"orvena2 get camera model_desc 09"};
    // A failing camera area writes an error line in place of its row, and the later rows follow.
    QTest::newRow("area fails, table goes on")
        << "camera" << "1.22" << QStringList{"camera area c01 t01 = !err"} << "" << false
        << QStringList{"--------|--------------|--------------|--------------|--------------", "Camera area: Error -32",
                       "      2 |        0.400 |        0.450 |        0.100 |        0.125"}
        << none << none;

    // With no card, the section is only the availability line.
    QTest::newRow("sync not available") << "sync" << "1.22" << QStringList{"synccard available = no"} << "" << true
                                        << QStringList{"[Synccard settings]", "Sync-card available : no", ""} << none
                                        << none;
    // At 0.12 only the mode list follows availability, with no card block.
    QTest::newRow("sync 0.12: no card block")
        << "sync" << "0.12" << none << "" << true
        << QStringList{"[Synccard settings]", "Sync-card available : yes", "", "Number of modes   : 3",
                       "Mode description 1: none", "Mode description 2: \"Internal 60 Hz\" \"shutter output\"",
                       "Mode description 3: \"External TTL\"", "", ""}
        << none << none;
    // At 1.14 the ttlboth heading is written without asking whether the card has that source.
    QTest::newRow("sync 1.14: ttlboth heading alone")
        << "sync" << "1.14" << none << "" << false
        << QStringList{"Synccard d01 source 'ttlboth':", "-------------------------------",
                       "Synccard d01 max output delay: 16.6"}
        << none << QStringList{"orvena2 get synccard has_source d01 ttlboth"};
    // none gives an empty active mode, and the section goes on.
    QTest::newRow("sync active mode none")
        << "sync" << "1.22" << QStringList{"synccard active_mode = none"} << "" << false
        << QStringList{"Sync signal (none/video/TTL): ttl", "Active mode: ", "Input frequency : 60.00"} << none << none;
    // A failing active mode ends the section: modes and output frequency are neither asked for nor
    // written.
    QTest::newRow("sync active mode fails ends the section")
        << "sync" << "1.22" << QStringList{"synccard active_mode = !err"} << "" << false
        << QStringList{"Sync signal (none/video/TTL): ttl", "Active mode: Error -32", ""}
        << QStringList{"Number of modes", "Output frequency"} << QStringList{"orvena2 get synccard number_of_modes"};
    // A failing delay is written in lower case, error -32, right-aligned in the 12-wide delay
    // column.
    QTest::newRow("sync channel rows")
        << "sync" << "1.22" << QStringList{"synccard output_delay d01 ch03 = !err"} << "" << false
        << QStringList{"1       |           0|no", "2       |        0.25|yes", "3       |   error -32|no", ""} << none
        << none;
    // With no channels, the table keeps only its heading and rule, and no delay is asked for.
    QTest::newRow("sync no channels")
        << "sync" << "1.22" << QStringList{"synccard number_of_channels d01 = 0"} << "" << false
        << QStringList{"Number: 0", "", "Channel | Delay [ms] | Active during idle", "--------|------------|-------------------",
                       ""}
        << none << QStringList{"orvena2 get synccard output_delay"};
    // A failing source still lets the external divisor line follow.
    QTest::newRow("sync source fails: external divisor")
        << "sync" << "1.22" << QStringList{"synccard source d01 = !err"} << "" << false
        << QStringList{"Synccard d01 source            : Error -32", "Synccard d01 external divisor  : 3"} << none << none;

    // Without the radio, only "Available: no" is written.
    QTest::newRow("radio no") << "radio" << "1.22" << QStringList{"bexwpan available = no"} << "" << true
                              << QStringList{"[BEX radio info]", "Available: no", ""} << none << none;
    // A failing vendor description ends the device's block.
    QTest::newRow("radio vendor fails")
        << "radio" << "1.22" << QStringList{"bexwpan device_vendor_desc 0x1234 = !err"} << "" << false
        << QStringList{"Device 1:", "---------", "Vendor ID: 0x1234", "Vendor description: Error -32", "Device 2:"} << none
        << none;
    // The serial 123 is written five digits wide as 00123.
    QTest::newRow("radio version fails")
        << "radio" << "1.22" << QStringList{"bexwpan device_version 0x1234 0x0010 123 = !err"} << "" << false
        << QStringList{"Serial : 00123", "Version: Error -32", "Device 2:"} << none << none;

    // At 0.9.5 the section is a shorter fixed set of lines.
    QTest::newRow("tracking 0.9.5")
        << "tracking" << "0.9.5" << none << "" << true
        << QStringList{"[Tracking settings]", "Number of 6DOF standard bodies: 3", "Calculation of 3DOF markers: yes",
                       "Body maximum residual: 3.0", "Body prediction error: 10.0", "Body separation tolerance: 5.0",
                       "Marker maximum residual: 2.0", "Marker prediction error: 20.0", ""}
        << none << none;
    // At 1.11 the filter setting is one line, and no filter6d query is sent.
    QTest::newRow("tracking 1.11: old filter line")
        << "tracking" << "1.11" << none << "" << false
        << QStringList{"Calculation of 3DOF markers: yes", "Use 6DOF filter: yes",
                       "Automatic start of measurement after booting: yes"}
        << QStringList{"6DOF filter", "Axis"} << QStringList{"orvena2 get filter6d"};
    // A reply of yes followed by a blank is not taken as yes. A one-word axis fills only x.
    QTest::newRow("tracking tools available with a blank, short axis")
        << "tracking" << "1.22"
        << QStringList{"measurementtool available = yes ", "tracking axis_5dof_central = 7"} << "" << false
        << QStringList{"Axis 5DOF central: x = 7 mm, y =  mm, z =  mm"}
        << QStringList{"6DOF filter for measurement tools"} << QStringList{"orvena2 get filter6d available measurementtool"};
    // A failing preset id is reported, and the preset lines still follow.
    QTest::newRow("tracking preset id fails")
        << "tracking" << "1.22" << QStringList{"filter6d preset_id t01 = !err", "filter6d limit prediction_min = !err"} << ""
        << false
        << QStringList{"6DOF filter number of presets: 2", "Getting 6DOF filter preset id: Error -32",
                       "6DOF filter preset: Medium smooth"}
        << none << none;
    // A failing prediction limit drops the [s] unit from its label.
    QTest::newRow("tracking prediction limit fails: no unit")
        << "tracking" << "1.22" << QStringList{"filter6d limit prediction_min = !err"} << "" << false
        << QStringList{"6DOF filter prediction minimum: Error -32", "6DOF filter prediction maximum [s]: 0.0666667"} << none
        << none;

    // At 1.3 neither the router line nor the send data divisor appears.
    QTest::newRow("output 1.3") << "output" << "1.3" << none << "" << false
                                << QStringList{"[Output settings]", "Channel 1:", "----------", "Output net active: yes"}
                                << QStringList{"Act as router", "Send data divisor"} << none;
    // A failing type count ends the section after its error.
    QTest::newRow("output type count fails ends the section")
        << "output" << "1.22" << QStringList{"output number_of_types = !err"} << "" << true
        << QStringList{"[Output settings]", "", "Act as router for tracking output: no", "", "Channel 1:", "----------",
                       "Output net active: yes", "UDP/Multicast:     udp", "Send to:           10.1.2.50",
                       "Port:              5000", "Send data divisor: 1", "Number of types: Error -32", ""}
        << none << none;
    // A failing type fills its own row with errors, and the next row keeps its own words.
    QTest::newRow("output failed type: no word of another row")
        << "output" << "1.22" << QStringList{"output type t01 = !err"} << "" << false
        << QStringList{"Error -32      | Error -32                                         | Error -32  | ",
                       "3d             | \"Single markers\"                                  | yes        | no"}
        << none << none;

    // The flash cell is cut to its first two characters, Er, before /15.
    QTest::newRow("navrod flash cell cut")
        << "navrod" << "1.22" << QStringList{"navrod target_flash_intensity b01 = !err"} << "" << false
        << QStringList{"N1                  | 0x1234 0x0010 123        | \"Navrod23\"        | yes       |     2/4    | Er/15"}
        << none << none;
    // At 1.2 the navrod parameters are not asked for, and their cells stay empty around the
    // slashes.
    QTest::newRow("navrod 1.2: no parameters")
        << "navrod" << "1.2" << none << "" << false
        << QStringList{"N1                  | 0x1234 0x0010 123        | \"Navrod23\"        | no        |      /     |   /  "}
        << none << QStringList{"orvena2 get navrod has_target_parameter"};
    // At 0.12 neither a maximum nor head targets are written.
    QTest::newRow("navrod 0.12: no maximum")
        << "navrod" << "0.12" << none << "" << false << QStringList{"[Navrod settings]", "Number of Navrods: 3"}
        << QStringList{"Max number", "Multi user head targets available"} << none;
    // Zero serial ports leave the list empty.
    QTest::newRow("navrod no ports")
        << "navrod" << "1.22" << QStringList{"navrod number_of_serial_ports = 0"} << "" << false
        << QStringList{"Number of serial ports: 0", "Serial ports: "} << none << none;

    // B7 stays as received, like b1x in the next row, while b07 becomes MR7.
    QTest::newRow("tools references B7") << "tools" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = B7"}
                                         << "" << false << QStringList{"Reference of tool: B7"} << none << none;
    QTest::newRow("tools references b1x") << "tools" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = b1x"}
                                          << "" << false << QStringList{"Reference of tool: b1x"} << none << none;
    QTest::newRow("tools references b07") << "tools" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = b07"}
                                          << "" << false << QStringList{"Reference of tool: MR7"} << none << none;
    // At 1.12 no output format, tip radius or radio lines appear.
    QTest::newRow("tools 1.12")
        << "tools" << "1.12" << none << "" << false
        << QStringList{"Tip residual     : 0.084", "Measurement duration [s] : 2.0"}
        << QStringList{"Use old output format", "Tip radius", "BEX radio"} << none;
    // Failing counts list no tools, and the max line appears twice, once with the error and once
    // empty.
    QTest::newRow("tools count fails")
        << "tools" << "1.22" << QStringList{"measurementtool number_of_tools = !err", "measurementtool max_number_of_tools = !err"}
        << "" << false
        << QStringList{"Max number of tools: Error -32", "Max number of tools: ", "Number of tools: Error -32"}
        << QStringList{"Measurement Tool 1"} << none;
    // A device reply without a serial writes 00000.
    QTest::newRow("tools short serial")
        << "tools" << "1.22" << QStringList{"measurementtool device b01 = bexwpan 0x1234 0x0010"} << "" << false
        << QStringList{"BEX radio device serial number      : 00000"} << none << none;

    // The angle words fill A, C and B in that order: the second word goes to C (1-3), the third to
    // B (1-4).
    QTest::newRow("roomcal angle 1 2 3")
        << "roomcal" << "1.22" << QStringList{"roomcal angle = 1 2 3"} << "" << false
        << QStringList{"Marker distances:", "A (1-2) [mm]: 1", "B (1-4) [mm]: 3", "C (1-3) [mm]: 2"} << none << none;
    // With neither wand type, the section stops after the availability line.
    QTest::newRow("roomcal no tools") << "roomcal" << "1.22"
                                      << QStringList{"roomcal has_type wand = no", "roomcal has_type wand_no_angle = no"}
                                      << "" << true
                                      << QStringList{"[Room calibration]", "Calibration type is available: no"} << none
                                      << none;
    // At 1.5 the type is not asked for, and the newer lines are left out.
    QTest::newRow("roomcal 1.5")
        << "roomcal" << "1.5" << none << "" << false
        << QStringList{"[Room calibration]", "Calibration type is available: yes"}
        << QStringList{"Date and time", "Camera has", "Last room calibration", "Missing cameras"}
        << QStringList{"orvena2 get roomcal has_type"};
    // At 1.12 residuals are listed without asking which camera was identified.
    QTest::newRow("roomcal 1.12: residuals without identity")
        << "roomcal" << "1.12" << none << "" << false
        << QStringList{"Camera   | Residual [mm]   | Used frames     ", "---------|-----------------|-----------------",
                       "c01      | 0.12            | 1500            "}
        << none << QStringList{"orvena2 get roomcal last_cam_ident"};
    // A failing camera query shows its error, and the camera stays in the table.
    QTest::newRow("roomcal static camera error reply")
        << "roomcal" << "1.22" << QStringList{"camera camera c01 = !err"} << "" << false
        << QStringList{"Camera model/serial: Error -32", "c01             | static          |                 | "} << none
        << none;

    // The rotation 0 0 1 / 0 1 0 / -1 0 0 is a quarter turn about y, so ry is 90.
    QTest::newRow("adjust ry 90")
        << "adjust" << "1.22" << QStringList{"tracking extra_rotation = 0 0 1 0 1 0 -1 0 0"} << "" << false
        << QStringList{"ry [deg]: 90"} << none << none;
    // At 1.17 room validity is not asked for, and those cells stay blank.
    QTest::newRow("adjust 1.17: no validity")
        << "adjust" << "1.17" << none << "" << false
        << QStringList{"c03      | none            | " + QString(16, ' ') + "| " + QString(16, ' ')} << none
        << QStringList{"orvena2 get tracking has_room"};
    // Two blanks make three words with an empty middle one, so y is empty and z gets 2.
    QTest::newRow("adjust translation with two blanks")
        << "adjust" << "1.22" << QStringList{"tracking extra_translation = 1  2"} << "" << false
        << QStringList{"x [mm]: 1", "y [mm]: ", "z [mm]: 2"} << none << none;

    // At 0.16 fingertracking is only the too-old line.
    QTest::newRow("finger 0.16") << "finger" << "0.16" << none << "" << true
                                 << QStringList{"[Fingertracking settings]", "Version of Controller is too old.", ""} << none
                                 << none;
    // At 1.19 no feedback gain is asked for, and its cell stays empty.
    QTest::newRow("finger 1.19: no gain")
        << "finger" << "1.19" << none << "" << false
        << QStringList{"      H1|                             Left hand|               \"Tactile ring\"|   00042|  \"Left hand, medium\"| "}
        << none << QStringList{"orvena2 get fingertracking tactile_feedback_gain"};
    // A failing marker count ends the hand's block, and the next geometry follows.
    QTest::newRow("finger marker count fails")
        << "finger" << "1.22" << QStringList{"fingertracking number_of_finger_marker hg_left = !err"} << "" << false
        << QStringList{"Hand marker2: x =       10.5 [mm], y =     -20.25 [mm], z =       30.0 [mm]",
                       "Number of finger marker: Error -32", "", "Hand geometry 2:"}
        << none << none;
    // A geometry of none is written as none, and its description is not asked for.
    QTest::newRow("finger geometry none")
        << "finger" << "1.22" << QStringList{"fingertracking hand_geometry_of_body b01 = none"} << "" << false
        << QStringList{"      H1|                             Left hand|               \"Tactile ring\"|   00042|" + QString(17, ' ') + "none| ",
                       "", "Thimble sets:"}
        << none << QStringList{"orvena2 get fingertracking hand_geometry_desc none"};
    // Ten hands make the body id b010, and the hands the Controller does not answer show errors.
    QTest::newRow("finger body 10")
        << "finger" << "1.22" << QStringList{"fingertracking number_of_hands = 10"} << "" << false
        << QStringList{"Hand geometry hg_right for body b010 available: Error -32"} << none << none;

    // At 1.1 tactile is only the too-old line.
    QTest::newRow("tactile 1.1") << "tactile" << "1.1" << none << "" << true
                                 << QStringList{"[Tactile settings]", "Version of Controller is too old.", ""} << none
                                 << none;
    // 1.2 and 1.5 write the same section, where a failing model description shows Error without a
    // code.
    for (const QString &p : {QString("1.2"), QString("1.5")})
        QTest::newRow(qPrintable("tactile " + p))
            << "tactile" << p << QStringList{"bexwpan device_model_desc 0x1234 0x0020 = !err"} << "" << true
            << QStringList{"[Tactile settings]", "Available: yes", "Enabled: yes", "Number of tactile devices:2",
                           "Vendor           : 0x1234", "Model            : 0x0020", "Model description: Error",
                           "Serial           : 42", "Assigned body: b01", "Vendor           : 0x1234",
                           "Model            : 0x0020", "Model description: \"Tactile ring\"", "Serial           : 43",
                           "Assigned body: none", ""}
            << none << none;
    // With tactile off, the section ends after Enabled.
    QTest::newRow("tactile off") << "tactile" << "1.22" << QStringList{"fingertracking tactile_enabled = no"} << "" << true
                                 << QStringList{"[Tactile settings]", "Available: yes", "Enabled: no", ""} << none << none;

    // At 1.11 inertial is only the too-old line.
    QTest::newRow("inertial 1.11") << "inertial" << "1.11" << none << "" << true
                                   << QStringList{"[Inertial settings]", "Version of Controller is too old.", ""} << none
                                   << none;
    // At 1.20 the tracking frequency block says too old, and tracking pulse is not asked for.
    QTest::newRow("inertial 1.20")
        << "inertial" << "1.20" << none << "" << false
        << QStringList{"Frequency [Hz]           : 100", "", "Tracking frequency:", "------------------",
                       "Version of Controller is too old.", "", ""}
        << none << QStringList{"orvena2 get tracking pulse"};
    // From 1.21 the tracking frequency is written.
    QTest::newRow("inertial 1.21")
        << "inertial" << "1.21" << none << "" << false
        << QStringList{"Tracking frequency:", "------------------", "Inertial available: yes", "Tracking frequency: 60.000",
                       ""}
        << none << none;
    // A failing vendor description still leaves the sensor count.
    QTest::newRow("inertial dongle vendor fails")
        << "inertial" << "1.22" << QStringList{"inertial transceiver_vendor_desc 0x1234 = !err"} << "" << false
        << QStringList{"Dongle 1:", "--------------", "Vendor ID                : 0x1234",
                       "Vendor description       : Error -32", "Number of sensors: 1"}
        << none << none;
}

void TestSystemReportSections::section()
{
    QFETCH(QString, name);
    QFETCH(QString, protocol);
    QFETCH(QStringList, overrides);
    QFETCH(QString, modules);
    QFETCH(bool, whole);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, notSent);

    SectionFixture f;
    // pins() turns the overrides into settings for the simulated Controller, and a failed start
    // ends the row.
    QVERIFY(f.start(protocol, pins(overrides)));
    if (!modules.isEmpty())
        f.writer->onSendModulParentVersion(modules);
    QStringList lines = f.run(sectionByName(name));
    // The install path depends on the machine, so it is masked before comparing.
    lines.replaceInStrings(QCoreApplication::applicationFilePath(), "<INSTALL>");
    if (whole)
        QCOMPARE(lines, expected);
    else if (!containsBlock(lines, expected)) {
        // Prints the whole section before failing so that the mismatch can be read.
        for (const QString &l : lines)
            qWarning("| %s", qPrintable(l));
        QFAIL("the expected lines are not in the section");
    }
    for (const QString &a : absent)
        for (const QString &l : lines)
            QVERIFY2(!l.startsWith(a), qPrintable(l));
    // wire() lists the query lines that were sent.
    for (const QString &n : notSent)
        for (const QString &l : f.wire())
            QVERIFY2(!l.startsWith(n), qPrintable(l));

    // Every error reply raised the link's box, and only those: one per
    // failing query that was sent, plus the rows' queries the Controller
    // does not answer: types 6 to 10, markers 2 to 32, hands 2 to 10, the
    // chip sizes a 0.10 Controller does not know, and the description and
    // availability of a type whose name could not be read (asked with an
    // empty word).
    static const QHash<QString, int> unanswered = {
        {"ten types", 5}, {"more than 30 markers", 31}, {"finger body 10", 63}, {"camera 0.10", 3},
        {"output failed type: no word of another row", 2},
    };
    // currentDataTag names the row, and rows missing from the table start from zero.
    int boxes = unanswered.value(QTest::currentDataTag());
    for (const QString &o : overrides) {
        const QStringList parts = o.split(" = ");
        // Only overrides that produce an error reply count; !silent and plain values do not.
        if (parts.value(1) != "!err" && !parts.value(1).startsWith("!reply orvena2 err"))
            continue;
        // An override counts once if any sent query starts with its key, however often that query
        // went out.
        for (const QString &l : f.wire())
            if (l.startsWith("orvena2 get " + parts.value(0))) {
                ++boxes;
                break;
            }
    }
    QCOMPARE(f.boxes(), boxes);
}

// justifyToLength centres text in stars to 80 characters, with half the room, rounded down, on the
// left and the rest on the right. 77 characters get 1 star left and 2 right, while 78 or 79 come
// back unchanged.
void TestSystemReportSections::justify_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("77") << 77 << "*" + QString(77, 'x') + "**";
    QTest::newRow("78") << 78 << QString(78, 'x');
    QTest::newRow("79") << 79 << QString(79, 'x');
    // -1 selects the banner text in place of x characters.
    QTest::newRow("empty banner") << -1 << QString(34, '*') + "<BOF>  <BOF>" + QString(34, '*');
    // 5 characters leave 75 stars: 37 on the left and 38 on the right.
    QTest::newRow("odd") << 5 << QString(37, '*') + "xxxxx" + QString(38, '*');
}

void TestSystemReportSections::justify()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString text = length < 0 ? QString("<BOF>  <BOF>") : QString(length, 'x');
    QCOMPARE(ExportSystemInformation::justifyToLength(text, 80), expected);
}

// translateString trims blanks, ignores case, and keeps unknown keys as given.
void TestSystemReportSections::translate_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::newRow("cpu name capitals") << " CPU_Name " << "CPU name";
    QTest::newRow("cores") << "cpu_cores" << "CPU cores";
    QTest::newRow("ram") << "Memory_RAM" << "Memory RAM";
    QTest::newRow("lan") << "ethernetmac_lan" << "Ethernet-MAC LAN";
    QTest::newRow("cam") << "ethernetmac_CAM" << "Ethernet-MAC CAM";
    QTest::newRow("other kept") << "Disk_Serial" << "Disk_Serial";
}

void TestSystemReportSections::translate()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QCOMPARE(ExportConfiguration::translateString(key), label);
}

void TestSystemReportSections::unreachableController()
{
    SectionFixture f;
    QVERIFY(f.start("1.22"));
    // With the simulated Controller stopped, every query goes unanswered.
    f.link.sim->stop();
    const QStringList lines = f.run([](ExportConfiguration *e) { e->exportSystemOverview(); });
    QVERIFY(lines.size() > 12);
    QCOMPARE(lines.mid(0, 6), (QStringList{"[System overview]", "Controller   : Error, S/N Error, Error",
                                            "Network      :", "Sync         : not available",
                                            "Calibration  : error mode; error", ""}));
    // Only the start is fixed, not the error code after it.
    QVERIFY2(lines.at(8).startsWith("Number of cameras: Error -"), qPrintable(lines.at(8)));
    QCOMPARE(lines.mid(9), (QStringList{"", "Calibrated bodies:", "",
                                        "ID   | Name                                  | NumMarkers | ",
                                        "-----|---------------------------------------|------------|------------------------",
                                        "Error: Cannot get number of standard bodies",
                                        "Error: Cannot get number of navrod bodies", "", ""}));
    // No reply is no error reply: the link raises no box for it.
    QCOMPARE(f.boxes(), 0);
}

// The writer keeps each body's custom-check match under keys like "standard b01" and reuses it
// when a later check fails.
void TestSystemReportSections::targetLibraryMapKeptWhenCheckFails()
{
    SectionFixture f;
    QVERIFY(f.start("1.22"));
    const QString b01 = " B01 |                               Glasses |          4 | ";
    QVERIFY(f.run(&ExportConfiguration::exportSystemOverviewCalBodies).contains(b01 + "manually calibrated, looks like Glasses_v2"));
    QCOMPARE(f.writer->targetLibMap().value("standard b01"), QStringLiteral("Glasses_v2"));

    // The check fails now: the earlier match still holds (and the link shows its box).
    QVERIFY(f.link.sim->setParam("sim targetlib check", "fail"));
    // With the custom status none, only the kept match can supply the likeness.
    QVERIFY(f.link.sim->setParam("targetlib target_status_calibrated_custom t01", "none"));
    const int boxesBefore = f.boxes();
    const QStringList lines = f.run(&ExportConfiguration::exportSystemOverviewCalBodies);
    QVERIFY(lines.contains(b01 + "manually calibrated, looks like Glasses_v2"));
    QVERIFY(f.wire().contains("orvena2 targetlib check_custom_calibration"));
    // After the failed check, the target list is not read.
    QVERIFY(!f.wire().contains("orvena2 get targetlib number_of_targets"));
    QCOMPARE(f.boxes(), boxesBefore + 1);

    // A fresh writer has no earlier match.
    ExportConfiguration fresh(f.link.io.get(), nullptr, &f.versions);
    fresh.setReportPath(f.dir.path() + "/fresh.txt");
    // writeBodyLineToFile writes one body row to the report path set just above.
    fresh.writeBodyLineToFile("standard");
    QCOMPARE(reporttest::fileLines(f.dir.path() + "/fresh.txt").value(0), b01 + "manually calibrated");
}

void TestSystemReportSections::boundedCounts()
{
    // A count beyond reason from the Controller drives at most 999 queries.
    SectionFixture f;
    // A million single versions are reported.
    QVERIFY(f.start("1.22", pins({"system number_of_single_versions = 1000000"})));
    const QStringList lines = f.run(&ExportConfiguration::exportBackendModuleInfo);
    int asked = 0;
    for (const QString &l : f.wire())
        if (l.startsWith("orvena2 get system single_version t"))
            ++asked;
    QCOMPARE(asked, ExportConfiguration::kMaxCount);
    QVERIFY(f.wire().contains("orvena2 get system single_version t999"));
    // Heading, 999 module lines and the closing blank make 1001 lines.
    QCOMPARE(lines.size(), 1 + 999 + 1);
}

void TestSystemReportSections::checkCommandFrom112_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("sent");
    QTest::newRow("1.11") << "1.11" << false;
    QTest::newRow("1.12") << "1.12" << true;
    // 2.0 is later than 1.12 even though its second part is smaller.
    QTest::newRow("2.0") << "2.0" << true;
}

void TestSystemReportSections::checkCommandFrom112()
{
    QFETCH(QString, protocol);
    QFETCH(bool, sent);
    SectionFixture f;
    QVERIFY(f.start(protocol));
    f.run(&ExportConfiguration::exportSystemOverviewCalBodies);
    const QStringList wire = f.wire();
    QCOMPARE(wire.contains("orvena2 targetlib check_custom_calibration"), sent);
    if (sent) {
        // The check comes first, then the targets, then the bodies.
        QVERIFY(isOrderedSubsequence(wire, {"orvena2 targetlib check_custom_calibration",
                                            "orvena2 get targetlib number_of_targets",
                                            "orvena2 get targetlib target_name t01",
                                            "orvena2 get targetlib target_status_calibrated_custom t01",
                                            "orvena2 get body number_of_bodies standard"}));
    }
}

void TestSystemReportSections::defaultSystemAnswersEveryQuery()
{
    // The demo's system: the whole report without a single failed query (each would be a box).
    SimLink link;
    QVERIFY(link.start());
    const QString protocol = link.sim->param("system protocol_version");
    BackendVersions versions = makeVersions(protocol);
    ExportConfiguration writer(link.io.get(), nullptr, &versions);
    QTemporaryDir dir;
    // The same flags that start a fresh report.
    QVERIFY(writer.exportConfigurations(dir.path() + "/report.txt", false, true));
    QVERIFY2(link.boxes.texts.isEmpty(), qPrintable(link.boxes.texts.join("\n")));
    const QStringList lines = reporttest::fileLines(dir.path() + "/report.txt");
    // The report must reach at least one of these late sections.
    QVERIFY(lines.contains("[Inertial settings]") || lines.contains("[Body calibration]"));
    for (const QString &l : lines)
        QVERIFY2(!l.contains("Error"), qPrintable(l));
}

void TestSystemReportSections::veloqubeDivisor_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("VELOQUBE 2.7.2") << "VELOQUBE" << "v2.7.2" << true;
    QTest::newRow("VELOQUBE 2.7.0") << "VELOQUBE" << "v2.7.0" << true;
    QTest::newRow("VELOQUBE 2.7") << "VELOQUBE" << "v2.7" << false;
    QTest::newRow("VELOQUBE 2.7.4") << "VELOQUBE" << "v2.7.4" << false;
    QTest::newRow("VELOQUBE 2.8.0") << "VELOQUBE" << "v2.8.0" << false;
    QTest::newRow("other 2.7.2") << "0" << "v2.7.2" << false;
}

void TestSystemReportSections::veloqubeDivisor()
{
    QFETCH(QString, model);
    QFETCH(QString, system);
    QFETCH(bool, fixed);
    SectionFixture f;
    QVERIFY(f.start("1.22"));
    // Replaced after start, before the section runs.
    f.versions = makeVersions("1.22", model, system);
    const QStringList lines = f.run(&ExportConfiguration::exportSynccardSettings);
    // Only VELOQUBE at v2.7.0 or v2.7.2 caps all three divisor lines at 2. The other rows keep 8,
    // 4 and the card's own divisor 3.
    const QStringList expected = fixed ? QStringList{"Max external divisor: 2", "Max external divisor: 2",
                                                     "Max external divisor: 2"}
                                       : QStringList{"Max external divisor: 8", "Max external divisor: 4",
                                                     "Synccard d01 external divisor  : 3"};
    QStringList got;
    for (const QString &l : lines)
        if (l.startsWith("Max external divisor") || l.startsWith("Synccard d01 external divisor"))
            got << l;
    QCOMPARE(got, expected);
}

void TestSystemReportSections::staticCameraLines()
{
    // The static camera table sends its two whole lines per camera.
    SectionFixture f;
    QVERIFY(f.start("1.22"));
    f.run([](ExportConfiguration *e) { e->exportRoomCalibrationStaticCameras(); });
    // One count query, then for each of the three cameras its identity, model description and
    // fixed-camera setting, in that order.
    QCOMPARE(f.wire(), (QStringList{"orvena2 get camera number_of_cameras", "orvena2 get camera camera c01",
                                    "orvena2 get camera model_desc 0901", "orvena2 get roomcal fixed_camera c01",
                                    "orvena2 get camera camera c02", "orvena2 get camera model_desc 0801",
                                    "orvena2 get roomcal fixed_camera c02", "orvena2 get camera camera c03",
                                    "orvena2 get camera model_desc 0402", "orvena2 get roomcal fixed_camera c03"}));
}

void TestSystemReportSections::portListBounded()
{
    QStringList overrides{"navrod number_of_serial_ports = 20"};
    // Ports d01 to d20, each answering /dev/serial/by-id/portNN.
    for (int d = 1; d <= 20; ++d)
        overrides << QString("navrod serial_port d%1 = /dev/serial/by-id/port%2").arg(d, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0'));
    SectionFixture f;
    QVERIFY(f.start("1.22", pins(overrides)));
    const QStringList lines = f.run(&ExportConfiguration::exportNavrodSettings);
    QString list;
    for (const QString &l : lines)
        if (l.startsWith("Serial ports: "))
            list = l.mid(14);
    // 25 characters with the blank each: seven fit in 199.
    QCOMPARE(list.size(), 7 * 25);
    // An eighth port would bring the list to 200 characters, past 199.
    QVERIFY(list.startsWith("/dev/serial/by-id/port01 /dev/serial/by-id/port02 "));
    QVERIFY(list.endsWith("/dev/serial/by-id/port07 "));
}

QTEST_MAIN(TestSystemReportSections)
#include "tst_systemreport_sections.moc"
