// The general and body sections of the system report, each run alone
// against the report seed with a few values pinned or failing.
#include <QtTest>

#include "ExportSystemInformation.h"
#include "IOManagerUdpTcp.h"
#include "ReportSectionFixture.h"
#include "ReportTestSupport.h"
#include "SimFixture.h"

namespace {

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
    if (name == "summary")
        return [](E *e) { e->exportSystemOverviewFirstSummary(nullptr); };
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
    return nullptr;
}

// True when `block` appears in `lines` as consecutive lines.
bool containsBlock(const QStringList &lines, const QStringList &block)
{
    for (int i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return true;
    return false;
}

const QString kStd = "ID   | Active  | Name                     | Model                       | Device ID    | "
                     "Calibration     | Filter            ";

} // namespace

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
};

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
    const QString fe3[] = {"Orvena2 Frontend        : ", "Installation path       : <INSTALL>",
                           "Date of Frontend update : unknown"};

    // ---- versions and modules
    QTest::newRow("version 0.12 any patch: serial, no update date")
        << "version" << "0.12.5" << none << "" << true
        << QStringList{"[Version info]", fe3[0], fe3[1], fe3[2], "Orvena2 Backend         : v2.14.1",
                       "Copyright               : \"Copyright (c) Orvena2 simulation\"",
                       "Controller Serial       : 7351042", ""}
        << none << QStringList{"orvena2 get system update_date"};
    QTest::newRow("version 0.11: no serial")
        << "version" << "0.11" << none << "" << false << QStringList{"Copyright               : \"Copyright (c) Orvena2 simulation\"", ""}
        << QStringList{"Controller Serial"} << QStringList{"orvena2 get system controller_serial"};
    QTest::newRow("version 1.18: no update date")
        << "version" << "1.18" << none << "" << false << QStringList{"Controller Serial       : 7351042", ""}
        << QStringList{"Date of Backend update"} << QStringList{"orvena2 get system update_date"};
    QTest::newRow("version 1.19: update date")
        << "version" << "1.19" << none << "" << false
        << QStringList{"Controller Serial       : 7351042", "Date of Backend update  : 2026-03-02T10:11:12", ""} << none
        << none;
    QTest::newRow("version absent: too old")
        << "version" << "" << none << "" << true
        << QStringList{"[Version info]", fe3[0], fe3[1], fe3[2], "Version of Controller is too old.", ""} << none
        << QStringList{"orvena2 get"};
    QTest::newRow("version failed copyright")
        << "version" << "1.22" << QStringList{"system version_copyright = !err"} << "" << false
        << QStringList{"Orvena2 Backend         : v2.14.1", "Copyright               : Error -32",
                       "Controller Serial       : 7351042"}
        << none << none;
    QTest::newRow("frontend without |") << "frontend" << "1.22" << none << "v2.0.1 2026-01-01" << true
                                        << QStringList{"[Frontend modules (loaded)]", ""} << none << none;
    QTest::newRow("frontend order and no ;")
        << "frontend" << "1.22" << none << "v2|zeta;1|alpha;3|Alpha;2|noversion" << true
        << QStringList{"[Frontend modules (loaded)]", "Alpha     2", "alpha     3", "noversion ", "zeta      1", ""}
        << none << none;
    QTest::newRow("backend count 0") << "backend" << "1.22" << QStringList{"system number_of_single_versions = 0"} << ""
                                     << true << QStringList{"[Backend modules (loaded)]", ""} << none << none;
    QTest::newRow("backend count fails")
        << "backend" << "1.22" << QStringList{"system number_of_single_versions = !err"} << "" << true
        << QStringList{"[Backend modules (loaded)]", "Number of single versions: Error -32", ""} << none << none;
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
    QTest::newRow("net none") << "controller" << "1.22" << QStringList{"system net = none"} << "" << false
                              << QStringList{"DHCP client: no", "Nameserver : 10.1.2.1"} << QStringList{"IP address"}
                              << none;
    QTest::newRow("net fails") << "controller" << "1.22" << QStringList{"system net = !err"} << "" << false
                               << QStringList{"DHCP client: Error -32", "Nameserver : 10.1.2.1"} << none << none;
    QTest::newRow("ntp ok alone")
        << "controller" << "1.22" << QStringList{"system ntp_status = ok"} << "" << false
        << QStringList{"NTP active : yes", "Reachability        [% ]: ", "Estimated precision [ms]: ",
                       "Jitter              [ms]: ", ""}
        << none << none;
    QTest::newRow("ntp okay") << "controller" << "1.22" << QStringList{"system ntp_status = okay 12"} << "" << false
                              << QStringList{"NTP active : yes", "Reachability        [% ]: 12"} << none << none;
    QTest::newRow("ntp other") << "controller" << "1.22" << QStringList{"system ntp_status = unsync 3 x"} << "" << false
                               << QStringList{"NTP active: unsync 3 x", ""} << none << none;
    QTest::newRow("ntp none") << "controller" << "1.22" << QStringList{"system ntp_status = none"} << "" << false
                              << QStringList{"NTP active : none", ""} << none << none;
    QTest::newRow("time fails: no hints")
        << "controller" << "1.22" << QStringList{"system date = !err", "system time = !err"} << "" << false
        << QStringList{"UTC date   : Error -32", "UTC time   : Error -32"} << none << none;
    QTest::newRow("temperature short")
        << "controller" << "1.22" << QStringList{"system temperature_cpu = 50.5"} << "" << false
        << QStringList{"CPU temperature: 50.5 current", "                  maximum since last boot up",
                       "                  critical"}
        << none << none;
    QTest::newRow("temperature fails") << "controller" << "1.22" << QStringList{"system temperature_cpu = !err"} << ""
                                       << false << QStringList{"CPU temperature: Error: -32", ""} << none << none;
    QTest::newRow("controller 0.13 any patch") << "controller" << "0.13.4" << none << "" << false
                                               << QStringList{"DHCP client: yes", "Nameserver : 10.1.2.1"} << none
                                               << QStringList{"orvena2 get system temperature_cpu"};
    QTest::newRow("controller 0.12")
        << "controller" << "0.12" << none << "" << true
        << QStringList{"[Controller settings]", "General:", "--------", "Hostname   : orvena-report",
                       "Domain     : example.lan", "CPU temperature: Not available. Version of Controller is too old", "",
                       "Time:", "-----", "Version of Controller is too old.", ""}
        << none << QStringList{"orvena2 get system net", "orvena2 get system date"};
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
    QTest::newRow("config 1.8") << "config" << "1.8" << none << "" << false
                                << QStringList{"Configuration owner        : \"BEX\"", ""}
                                << QStringList{"Configuration has password", "Configuration is changeable"}
                                << QStringList{"orvena2 get config has_password"};
    QTest::newRow("config 1.9 unknown values")
        << "config" << "1.9.3" << QStringList{"config is_changeable = !err", "config desc = !err"} << "" << false
        << QStringList{"Configuration description  : unknown", "Configuration owner        : \"BEX\"",
                       "Configuration has password : no", "Configuration is changeable: unknown", ""}
        << none << none;
    QTest::newRow("config id with a quote is not sent on")
        << "config" << "1.22" << QStringList{"config config t02 = !reply orvena2 set config config t02 la\"b"} << ""
        << false << QStringList{"number of configurations: 2"} << none
        << QStringList{"orvena2 get config desc_of_config la"};
    QTest::newRow("config count fails")
        << "config" << "1.22" << QStringList{"config number_of_configs = !err"} << "" << false
        << QStringList{"number of configurations: 0", "Description                   | Owner               | Locked",
                       "------------------------------|---------------------|--------", "", "Active configuration:"}
        << none << none;

    // ---- hardware
    const QString mb50(50, 'M'), mb39(39, 'M');
    QTest::newRow("motherboard 50 bytes") << "hardware" << "1.22" << QStringList{"system extra motherboard = " + mb50} << ""
                                          << false << QStringList{QString(81, '-'), "Motherboard                   | " + mb50}
                                          << none << none;
    QTest::newRow("motherboard 39 bytes") << "hardware" << "1.22" << QStringList{"system extra motherboard = " + mb39} << ""
                                          << false << QStringList{QString(70, '-'), "Motherboard                   | " + mb39}
                                          << none << none;
    QTest::newRow("motherboard fails") << "hardware" << "1.22" << QStringList{"system extra motherboard = !err"} << ""
                                       << false << QStringList{QString(70, '-'), "Motherboard                   | <ERROR>"}
                                       << none << none;
    QTest::newRow("hardware 1.11")
        << "hardware" << "1.11" << QStringList{"system extra number_of_hardware = 1"} << "" << true
        << QStringList{"[Hardware info]", "Hardware:                     | Info:", QString(70, '-'),
                       "CPU name                      | Intel(R) Xeon(R) E3-1240 v6", ""}
        << none << QStringList{"orvena2 get system extra motherboard"};
    QTest::newRow("hardware count fails")
        << "hardware" << "1.22" << QStringList{"system extra number_of_hardware = !err"} << "" << true
        << QStringList{"[Hardware info]", "Number of hardware: Error -32", ""} << none << none;
    QTest::newRow("hardware item fails, one word")
        << "hardware" << "1.22" << QStringList{"system extra hardware h2 = !err", "system extra hardware h3 = Serial"}
        << "" << false
        << QStringList{"CPU name                      | Intel(R) Xeon(R) E3-1240 v6", "Error -32",
                       "Serial                        | "}
        << none << none;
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
    QTest::newRow("cascade one-word controller")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave_controller 10.1.2.22 = solo"} << "" << false
        << QStringList{"Hostname        : solo", "Serial number   : ", "Orvena2 Backend : v2.14.0"} << none << none;
    QTest::newRow("cascade controller fails")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave_controller 10.1.2.22 = !err"} << "" << false
        << QStringList{"Hostname        : Error -32", "Serial number   : Error -32", "Orvena2 Backend : v2.14.0"} << none
        << none;
    QTest::newRow("cascade address fails ends the block")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave d01 = !err"} << "" << false
        << QStringList{"Slave 1:", "--------", "IP address      : Error -32", "", "Slave 2:"} << none << none;
    QTest::newRow("cascade address with a quote")
        << "cascade" << "1.22" << QStringList{"cascade connected_slave d02 = 10.1.2\"22"} << "" << false
        << QStringList{"IP address      : 10.1.2\"22", "Available       : Error -31", ""} << none
        << QStringList{"orvena2 get cascade connected_slave_available 10.1.2\""};
    QTest::newRow("cascade count not a number")
        << "cascade" << "1.22" << QStringList{"cascade number_of_connected_slaves = two"} << "" << false
        << QStringList{"Number of connected slaves   : two", ""} << QStringList{"Slave"} << none;
    QTest::newRow("cascade 1.6") << "cascade" << "1.6" << none << "" << true
                                 << QStringList{"[Cascaded System]", "Version of Controller is too old.", ""} << none
                                 << QStringList{"orvena2 get"};

    // ---- overview summary
    QTest::newRow("dhcp before 1.21") << "summary" << "1.20" << none << "" << false
                                      << QStringList{"Network      : DHCP"} << none
                                      << QStringList{"orvena2 get system ethernet_ip"};
    QTest::newRow("dhcp address of two words")
        << "summary" << "1.22" << QStringList{"system ethernet_ip = 10.1.2.3 255.255.255.0"} << "" << false
        << QStringList{"Network      : DHCP"} << none << none;
    QTest::newRow("fixed address")
        << "summary" << "1.22" << QStringList{"system net = static 10.1.2.3 255.255.255.0 10.1.2.254"} << "" << false
        << QStringList{"Network      : Fix IP using 10.1.2.3 / 255.255.255.0 gateway 10.1.2.254"} << none << none;
    QTest::newRow("fixed address none") << "summary" << "1.22"
                                        << QStringList{"system net = static", "system net ip = none"} << "" << false
                                        << QStringList{"Network      :"} << none << none;
    QTest::newRow("sync internal")
        << "summary" << "1.22"
        << QStringList{"synccard active_mode = none", "synccard source d01 = internal",
                       "synccard internal_frequency d01 = 60.000"}
        << "" << false << QStringList{"Sync         : direct settings; internal generated signal with 60.000 [Hz] "}
        << none << none;
    QTest::newRow("sync external failed divisor")
        << "summary" << "1.22"
        << QStringList{"synccard active_mode = none", "synccard source d01 = ttl", "synccard external_divisor d01 = !err"}
        << "" << false
        << QStringList{"Sync         : direct settings; external ttl signal; divisor for external signal = 1"} << none
        << none;
    QTest::newRow("sync no cards") << "summary" << "1.22" << QStringList{"synccard number_of_synccards = 0"} << ""
                                   << false << QStringList{"Sync         : not available"} << none
                                   << QStringList{"orvena2 get synccard active_mode"};
    QTest::newRow("sync mode fails: no line")
        << "summary" << "1.22" << QStringList{"synccard active_mode = !err"} << "" << true
        << QStringList{"Controller   : orvena-report, S/N 7351042, v2.14.1",
                       "Network      : DHCP, currently using 10.1.2.3 / 255.255.255.0 gateway 10.1.2.254",
                       "Calibration  : normal mode; 2026-02-27 14:05:00"}
        << none << none;
    QTest::newRow("sync description fails") << "summary" << "1.22" << QStringList{"synccard mode_desc m02 = !err"} << ""
                                            << false << QStringList{"Sync         : Error"} << none << none;

    // ---- camera table
    const QString head = "ID |     Typ       |  SN   | Focal[mm] | Intens |     x[mm]       y[mm]       z[mm] |"
                         "   Yaw[deg]  Pitch[deg]   Roll[deg]";
    QTest::newRow("identity rotation")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 0 0 0 1 0 0 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                       "      180.0         0.0         0.0"}
        << none << none;
    QTest::newRow("powerwall")
        << "cameras-powerwall" << "1.22" << QStringList{"tracking room c01 = 100 200 300 1 0 0 0 1 0 0 0 1"} << ""
        << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |     100.0      -300.0       200.0 |"
                       "        0.0        90.0         0.0"}
        << none << none;
    for (const QString &pose : {QString("1 2 3 1 0 0 0 1 0 0 0"), QString("1 2 3 1 0 0 0 1 0 0 0 1 9"),
                                QString("1 2 3 1 0 0 0 1 0 0  0 1")}) {
        QTest::newRow(qPrintable("malformed pose: " + pose))
            << "cameras" << "1.22" << QStringList{"tracking room c01 = " + pose} << "" << false
            << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                           "        0.0         0.0         0.0"}
            << none << none;
    }
    QTest::newRow("rotation word not a number")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 2 3 1 0 x 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       1.0         2.0         3.0 |"
                       "      180.0        90.0         0.0"}
        << none << none;
    QTest::newRow("empty rotation word")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 2 3 1 0 0 0 1  0 0 0"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       1.0         2.0         3.0 |"
                       "      180.0        90.0         0.0"}
        << none << none;
    QTest::newRow("position word not a number")
        << "cameras" << "1.22" << QStringList{"tracking room c01 = 1 y 3 1 0 0 0 1 0 0 0 1"} << "" << false
        << QStringList{"01 |       LUXIRA5 | 10231 |       8.0 |      8 |       0.0         0.0         0.0 |"
                       "      180.0         0.0         0.0"}
        << none << none;
    QTest::newRow("focal not a number, long type")
        << "cameras" << "1.22"
        << QStringList{"camera focal_length c03 = abc", "camera model_desc 0402 = \"A_VERY_LONG_\"TYPE\""} << "" << false
        << QStringList{"03 | A_VERY_LONG_TYPE | 30988 |       0.0 |     15 |       0.0         0.0         0.0 |"
                       "        0.0         0.0         0.0"}
        << none << none;
    QTest::newRow("camera identity fails")
        << "cameras" << "1.22" << QStringList{"camera camera c01 = !err", "camera flash_intensity c01 = !err"} << ""
        << false
        << QStringList{"01 |               |       |       8.0 |        |    1500.0     -2000.5      2500.4 |"
                       "      180.0         0.0         0.0"}
        << none << QStringList{"orvena2 get camera model_desc 0901"};
    QTest::newRow("camera count fails") << "cameras" << "1.22" << QStringList{"camera number_of_cameras = !err"} << ""
                                        << true
                                        << QStringList{head, "---|---------------|-------|-----------|--------|"
                                                             "-----------------------------------|"
                                                             "-----------------------------------",
                                                       "Number of cameras: Error -32"}
                                        << none << none;

    // ---- calibrated bodies
    const QString b01 = " B01 |                               Glasses |          4 | ";
    const QString b02 = " B02 |                        Hybrid pointer |          3 | ";
    QTest::newRow("status not calibrated") << "calbodies" << "1.22" << QStringList{"body calibrated standard b01 = no"}
                                           << "" << false << QStringList{b01 + "not calibrated"} << none << none;
    QTest::newRow("status optical")
        << "calbodies" << "1.22" << QStringList{"inertial sensor_handeye 0x1234 0x0002 00471 = none"} << "" << false
        << QStringList{b02 + "Optical"} << none << none;
    QTest::newRow("status manually")
        << "calbodies" << "1.22" << QStringList{"targetlib target_status_calibrated_custom t01 = none"} << "" << false
        << QStringList{b01 + "manually calibrated"} << none << none;
    QTest::newRow("status target library") << "calbodies" << "1.22"
                                           << QStringList{"body targetlib_name standard b01 = Lib_X"} << "" << false
                                           << QStringList{b01 + "Target Library: Lib_X"} << none << none;
    QTest::newRow("status target library name fails")
        << "calbodies" << "1.22" << QStringList{"body targetlib_name standard b01 = !err"} << "" << false
        << QStringList{b01 + "manually calibrated, looks like Glasses_v2"} << none << none;
    QTest::newRow("status at 1.12 checks") << "calbodies" << "1.12" << none << "" << false
                                           << QStringList{b01 + "manually calibrated, looks like Glasses_v2"} << none
                                           << none;
    QTest::newRow("status at 1.11: nothing asked")
        << "calbodies" << "1.11" << none << "" << false << QStringList{b01, b02} << none
        << QStringList{"orvena2 targetlib", "orvena2 get body calibrated", "orvena2 get inertial"};
    QTest::newRow("no measurement tools")
        << "calbodies" << "1.22" << QStringList{"measurementtool available = no"} << "" << false
        << QStringList{"  N2 |                          Navrod cable |          0 | not calibrated",
                       "  H1 |                             Left hand |          1 | Target Library: Hand_L"}
        << QStringList{"  M1", " MR1"} << none;
    QTest::newRow("navrod count fails")
        << "calbodies" << "1.22" << QStringList{"body number_of_bodies navrod = !err"} << "" << false
        << QStringList{" B03 |                                       |          0 | not calibrated",
                       "Error: Cannot get number of navrod bodies",
                       "  M1 |                                 Probe |          4 | manually calibrated"}
        << none << none;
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
    QTest::newRow("admin 1.10")
        << "admin" << "1.10" << QStringList{"body calibrated navrod b01 = yes"} << "" << false
        << QStringList{"  N1 |     yes |               \"Navrod23\" |             00123 |          Custom | not active"}
        << none << QStringList{"orvena2 get body targetlib_name", "orvena2 get body active measurementtool b"};
    QTest::newRow("admin references")
        << "admin" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = bx"} << "" << false
        << QStringList{"  M1 |    yes |               | Custom"} << none << none;
    QTest::newRow("admin reference b03") << "admin" << "1.22" << QStringList{"measurementtool reference_of_tool b01 = b03"}
                                         << "" << false << QStringList{"  M1 |    yes |           MR3 | Custom"} << none
                                         << none;
    QTest::newRow("admin no tools")
        << "admin" << "1.22" << QStringList{"measurementtool available = no"} << "" << false
        << QStringList{"Measurement Tool", "----------------", "ID   | Active | Reference ID  | Calibration     ",
                       "-----|--------|---------------|-----------------", "", "Maesurement Tool Reference",
                       "--------------------------", "ID   | Active | Name                     | Calibration     ",
                       "-----|--------|--------------------------|-----------------", "", "Fingertracking"}
        << none << none;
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
    QTest::newRow("type fails: row, no bodies")
        << "bodycal" << "1.22" << QStringList{"body type t02 = !err"} << "" << false
        << QStringList{"t02       | Error -32                     |                                         | "}
        << QStringList{"navrod 1:"} << QStringList{"orvena2 get body type_desc Error"};
    QTest::newRow("type word with a quote")
        << "bodycal" << "1.22" << QStringList{"body type t02 = nav\"rod"} << "" << false
        << QStringList{"t02       | nav\"rod                       | Error -31                               | Error -31"}
        << QStringList{"navrod 1:"} << QStringList{"orvena2 get body type_desc nav"};
    QTest::newRow("ten types")
        << "bodycal" << "1.22" << QStringList{"body number_of_types = 10"} << "" << false
        << QStringList{"t10       | Error -32                     |                                         | "} << none
        << none;
    QTest::newRow("more than 30 markers")
        << "bodycal" << "1.22" << QStringList{"body number_of_marker fingertracking b01 = 32"} << "" << false
        << QStringList{"10.000 0.000 0.000 em 1.000 0.000 0.000 60.000", "-.--- -.--- -.--- : Error -32"} << none
        << none;
    QTest::newRow("blank description, tip residual fails")
        << "bodycal" << "1.22"
        << QStringList{"body calibrated standard b03 = yes", "measurementtool tip_residual b01 = !err"} << "" << false
        << QStringList{"standard 3: cal., \" \" \" \", 0 marker", "<Body file>", "0", "</Body file>"} << none << none;
    QTest::newRow("tip residual fails")
        << "bodycal" << "1.22" << QStringList{"measurementtool tip_residual b01 = !err"} << "" << false
        << QStringList{"# Tip calibrated", "yes 0.000", "</Body file>"} << none << none;
    QTest::newRow("calibrated query fails")
        << "bodycal" << "1.22" << QStringList{"body calibrated navrod b02 = !err"} << "" << false
        << QStringList{"Calibrated:  Error-32", "navrod 2: not cal., \"Navrod cable\", 0 marker", "<Body file>", "0",
                       "# Description", "Navrod cable", "</Body file>"}
        << none << none;
    QTest::newRow("body 1.4")
        << "bodycal" << "1.4" << none << "" << false
        << QStringList{"standard 1: cal., \"Glasses\", 4 marker", "<Body file>", "4", "0.000 0.000 0.000",
                       "100.000 0.000 0.000", "0.000 100.000 0.000", "1.500 -2.000 0.000", "# Description", "Glasses",
                       "</Body file>", ""}
        << QStringList{"Fixed angles", "Number of target types"} << QStringList{"orvena2 get body marker_emission"};
    QTest::newRow("filter and fixed angle failures")
        << "bodycal" << "1.22"
        << QStringList{"standard fixed_angle b01 = !err", "filter6d preset_desc p02 = !err",
                       "body filter6d_strength standard b01 = strong"}
        << "" << false
        << QStringList{"</Body file>", "Fixed angles: Error -32", "6DOF filter enabled yes",
                       "6DOF filter preset: Error -32", "6DOF filter strength: Error -34",
                       "6DOF filter prediction [s]: 0.0125"}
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
    QVERIFY(f.start(protocol, pins(overrides)));
    if (!modules.isEmpty())
        f.writer->onSendModulParentVersion(modules);
    QStringList lines = f.run(sectionByName(name));
    lines.replaceInStrings(QCoreApplication::applicationFilePath(), "<INSTALL>");
    if (whole)
        QCOMPARE(lines, expected);
    else if (!containsBlock(lines, expected)) {
        for (const QString &l : lines)
            qWarning("| %s", qPrintable(l));
        QFAIL("the expected lines are not in the section");
    }
    for (const QString &a : absent)
        for (const QString &l : lines)
            QVERIFY2(!l.startsWith(a), qPrintable(l));
    for (const QString &n : notSent)
        for (const QString &l : f.wire())
            QVERIFY2(!l.startsWith(n), qPrintable(l));
}

void TestSystemReportSections::justify_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("77") << 77 << "*" + QString(77, 'x') + "**";
    QTest::newRow("78") << 78 << QString(78, 'x');
    QTest::newRow("79") << 79 << QString(79, 'x');
    QTest::newRow("empty banner") << -1 << QString(34, '*') + "<BOF>  <BOF>" + QString(34, '*');
    QTest::newRow("odd") << 5 << QString(37, '*') + "xxxxx" + QString(38, '*');
}

void TestSystemReportSections::justify()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString text = length < 0 ? QString("<BOF>  <BOF>") : QString(length, 'x');
    QCOMPARE(ExportSystemInformation::justifyToLength(text, 80), expected);
}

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
    f.link.sim->stop();
    const QStringList lines = f.run([](ExportConfiguration *e) { e->exportSystemOverview(); });
    QVERIFY(lines.size() > 12);
    QCOMPARE(lines.mid(0, 6), (QStringList{"[System overview]", "Controller   : Error, S/N Error, Error",
                                            "Network      :", "Sync         : not available",
                                            "Calibration  : error mode; error", ""}));
    QVERIFY2(lines.at(8).startsWith("Number of cameras: Error -"), qPrintable(lines.at(8)));
    QCOMPARE(lines.mid(9), (QStringList{"", "Calibrated bodies:", "",
                                        "ID   | Name                                  | NumMarkers | ",
                                        "-----|---------------------------------------|------------|------------------------",
                                        "Error: Cannot get number of standard bodies",
                                        "Error: Cannot get number of navrod bodies", "", ""}));
    // No reply is no error reply: the link raises no box for it.
    QCOMPARE(f.boxes(), 0);
}

void TestSystemReportSections::targetLibraryMapKeptWhenCheckFails()
{
    SectionFixture f;
    QVERIFY(f.start("1.22"));
    const QString b01 = " B01 |                               Glasses |          4 | ";
    QVERIFY(f.run(&ExportConfiguration::exportSystemOverviewCalBodies).contains(b01 + "manually calibrated, looks like Glasses_v2"));
    QCOMPARE(f.writer->targetLibMap().value("standard b01"), QStringLiteral("Glasses_v2"));

    // The check fails now: the earlier match still holds (and the link shows its box).
    QVERIFY(f.link.sim->setParam("sim targetlib check", "fail"));
    QVERIFY(f.link.sim->setParam("targetlib target_status_calibrated_custom t01", "none"));
    const int boxesBefore = f.boxes();
    const QStringList lines = f.run(&ExportConfiguration::exportSystemOverviewCalBodies);
    QVERIFY(lines.contains(b01 + "manually calibrated, looks like Glasses_v2"));
    QVERIFY(f.wire().contains("orvena2 targetlib check_custom_calibration"));
    QVERIFY(!f.wire().contains("orvena2 get targetlib number_of_targets"));
    QCOMPARE(f.boxes(), boxesBefore + 1);

    // A fresh writer has no earlier match.
    ExportConfiguration fresh(f.link.io.get(), nullptr, &f.versions);
    fresh.setReportPath(f.dir.path() + "/fresh.txt");
    fresh.writeBodyLineToFile("standard");
    QCOMPARE(reporttest::fileLines(f.dir.path() + "/fresh.txt").value(0), b01 + "manually calibrated");
}

void TestSystemReportSections::boundedCounts()
{
    // A count beyond reason from the Controller drives at most 999 queries.
    SectionFixture f;
    QVERIFY(f.start("1.22", pins({"system number_of_single_versions = 1000000"})));
    const QStringList lines = f.run(&ExportConfiguration::exportBackendModuleInfo);
    int asked = 0;
    for (const QString &l : f.wire())
        if (l.startsWith("orvena2 get system single_version t"))
            ++asked;
    QCOMPARE(asked, ExportConfiguration::kMaxCount);
    QVERIFY(f.wire().contains("orvena2 get system single_version t999"));
    QCOMPARE(lines.size(), 1 + 999 + 1);
}

void TestSystemReportSections::checkCommandFrom112_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("sent");
    QTest::newRow("1.11") << "1.11" << false;
    QTest::newRow("1.12") << "1.12" << true;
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
    QVERIFY(writer.exportConfigurations(dir.path() + "/report.txt", false, true));
    QVERIFY2(link.boxes.texts.isEmpty(), qPrintable(link.boxes.texts.join("\n")));
    const QStringList lines = reporttest::fileLines(dir.path() + "/report.txt");
    QVERIFY(lines.contains("[Inertial settings]") || lines.contains("[Body calibration]"));
    for (const QString &l : lines)
        QVERIFY2(!l.contains("Error"), qPrintable(l));
}

QTEST_MAIN(TestSystemReportSections)
#include "tst_systemreport_sections.moc"
