// The command line, the window layout file format and the bus receiver's
// sender/text table: no Controller involved.
#include <QSignalSpy>
#include <QtTest>

#include "LayoutFile.h"
#include "MainAppMessageReceiver.h"
#include "MainWindow.h"
#include "Orvena2Main.h"

class TestCmdLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void sort_data();
    void sort();
    void ipAndMac_data();
    void ipAndMac();
    void commandLineText();
    void layoutFile_data();
    void layoutFile();
    void receiver_data();
    void receiver();
};

// Each row gives a raw command line and the flags and strings parse() should read from the result;
// parse() builds a text of the same shape, so a failing row prints both texts side by side.
void TestCmdLine::parse_data()
{
    QTest::addColumn<QString>("cmdline");
    QTest::addColumn<QString>("expected"); // flags d h m w, then host, then mac

    // With no host name and no MAC, the two empty strings leave the bars touching, so "---- ||" is
    // the text for no options at all.
    QTest::newRow("empty") << "" << "---- ||";
    QTest::newRow("directstart") << "-directstart" << "d--- ||";
    // Taken with "measure alone", these rows show that -measure is only set when -directstart or
    // -host comes before it once the words are sorted.
    QTest::newRow("measure directstart swapped") << "-measure -directstart" << "d-m- ||";
    QTest::newRow("wakeup directstart swapped") << "-wakeup -directstart" << "d--w ||";
    QTest::newRow("three reordered") << "-directstart -measure -wakeup" << "d-mw ||";
    QTest::newRow("host ip") << "-host 10.10.5.55" << "-h-- |10.10.5.55|";
    QTest::newRow("host name keeps case") << "-host TrackBox1 -measure" << "-hm- |TrackBox1|";
    QTest::newRow("measure before host") << "-measure -host box" << "-hm- |box|";
    // A MAC before -host still ends in the mac field, so the option and its argument move together
    // when the words are sorted.
    QTest::newRow("wakeup mac before host")
        << "-wakeup 11:22:33:44:55:66 -host 10.10.5.55" << "-h-w |10.10.5.55|11:22:33:44:55:66";
    QTest::newRow("five words reordered, dashed mac")
        << "-host 10.10.5.55 -measure -wakeup 11-22-33-44-55-66"
        << "-hmw |10.10.5.55|11-22-33-44-55-66";
    // A -wakeup with no MAC, or with one that fails isMAC, clears the w flag and leaves the mac
    // field empty, while the host part stays.
    QTest::newRow("wakeup without mac cleared") << "-host 10.10.5.55 -wakeup" << "-h-- |10.10.5.55|";
    QTest::newRow("wakeup with bad mac cleared")
        << "-host 10.10.5.55 -wakeup 11:22:33" << "-h-- |10.10.5.55|";
    // An all upper-case option is accepted, yet the mixed-case pair below sets no flag at all, so
    // the two rows must be read together.
    QTest::newRow("upper case option") << "-HOST 10.1.2.3" << "-h-- |10.1.2.3|";
    QTest::newRow("mixed case not reordered") << "-Measure -Directstart" << "---- ||";
    QTest::newRow("measure alone") << "-measure" << "---- ||";
    // Unlike -wakeup, a -host with no following name keeps its flag, with an empty host name.
    QTest::newRow("host without name") << "-host" << "-h-- ||";
    // Splitting on single blanks turns the double blank into an empty word, and with it in place
    // -measure is no longer counted.
    QTest::newRow("double blank is an empty word") << "-directstart  -measure" << "d--- ||";
    // One unknown word drops the whole line, including the -directstart that would count on its
    // own.
    QTest::newRow("unknown") << "-verbose -directstart" << "---- ||";
}

void TestCmdLine::parse()
{
    QFETCH(QString, cmdline);
    QFETCH(QString, expected);
    const CmdLineOptions o = MainWindow::parseCmdLine(cmdline);
    QString got;
    got += o.directstart ? 'd' : '-';
    got += o.host ? 'h' : '-';
    got += o.measure ? 'm' : '-';
    got += o.wakeup ? 'w' : '-';
    got += " |" + o.hostName + "|" + o.mac;
    // Trimming both sides keeps the comparison exact, since an empty mac leaves the closing bar as
    // the last character.
    QCOMPARE(got.trimmed(), expected.trimmed());
    // No row sets help, so every row also checks that parsing never turns it on by itself.
    QVERIFY(!o.help);
}

// The rows show the target order: -host with its word, -directstart, -wakeup with its word, then
// -measure; lists that do not match a known shape come back unchanged.
void TestCmdLine::sort_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("sorted");
    QTest::newRow("one word") << "-measure" << "-measure";
    QTest::newRow("two swapped") << "-wakeup -directstart" << "-directstart -wakeup";
    // The word comparison is case-sensitive, so -Wakeup is not moved ahead of -directstart.
    QTest::newRow("two case-sensitive") << "-Wakeup -directstart" << "-Wakeup -directstart";
    QTest::newRow("three host") << "-measure -host h" << "-host h -measure";
    QTest::newRow("three all") << "-measure -wakeup -directstart" << "-directstart -wakeup -measure";
    QTest::newRow("three in order") << "-directstart -wakeup -measure" << "-directstart -wakeup -measure";
    QTest::newRow("four") << "-wakeup m -host h" << "-host h -wakeup m";
    QTest::newRow("four other") << "-host h -wakeup m" << "-host h -wakeup m";
    QTest::newRow("five") << "-measure -wakeup m -host h" << "-host h -wakeup m -measure";
    // A trailing -wakeup with no word after it leaves the five words exactly as given.
    QTest::newRow("five wakeup last has no mac") << "-host h -measure x -wakeup"
                                                 << "-host h -measure x -wakeup";
    QTest::newRow("five unrelated") << "a b c d e" << "a b c d e";
}

void TestCmdLine::sort()
{
    QFETCH(QString, words);
    QFETCH(QString, sorted);
    // split(' ') keeps empty words and join(' ') puts back single blanks, so the round trip
    // matches the input text exactly.
    QStringList list = words.split(' ');
    MainWindow::sortCmdParameters(list);
    QCOMPARE(list.join(' '), sorted);
}

// An IP needs four dot-separated parts, each from 0 to 255 with no sign; a MAC needs six two-digit
// hex groups in either letter case, joined by all colons or all dashes.
void TestCmdLine::ipAndMac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ip");
    QTest::addColumn<bool>("mac");
    QTest::newRow("ip") << "10.10.5.55" << true << false;
    QTest::newRow("ip zeros") << "0.0.0.0" << true << false;
    QTest::newRow("three parts") << "10.10.5" << false << false;
    QTest::newRow("empty part") << "10..5.55" << false << false;
    QTest::newRow("above 255") << "10.10.5.256" << false << false;
    QTest::newRow("no point") << "host1" << false << false;
    QTest::newRow("negative") << "10.-1.5.5" << false << false;
    QTest::newRow("mac colons") << "11:22:33:44:55:66" << false << true;
    QTest::newRow("mac dashes") << "11-22-33-44-55-66" << false << true;
    QTest::newRow("mac lower case") << "aa:bb:cc:dd:ee:0f" << false << true;
    QTest::newRow("mac short part") << "11:22:3:44:55:66" << false << false;
    QTest::newRow("mac long part") << "11:22:333:44:55:66" << false << false;
    QTest::newRow("mac five parts") << "11:22:33:44:55" << false << false;
    QTest::newRow("mac not hex") << "11:22:33:44:55:GG" << false << false;
    QTest::newRow("mac sign") << "11:22:33:44:55:+6" << false << false;
    QTest::newRow("mac mixed separators") << "11:22-33:44:55:66" << false << false;
}

void TestCmdLine::ipAndMac()
{
    QFETCH(QString, text);
    QFETCH(bool, ip);
    QFETCH(bool, mac);
    // Both predicates run on every text, so each row also proves the other check refuses it; no
    // row is accepted by both.
    QCOMPARE(MainWindow::isIp(text), ip);
    QCOMPARE(MainWindow::isMAC(text), mac);
}

void TestCmdLine::commandLineText()
{
    // The first element, the program name, is left out, and the rest are joined with single
    // blanks, so a lone program name gives an empty string.
    QCOMPARE(Orvena2Main::commandLineText({"Orvena2"}), QString());
    QCOMPARE(Orvena2Main::commandLineText({"Orvena2", "-host", "h"}), QString("-host h"));
    // A sixth argument is never seen.
    QCOMPARE(Orvena2Main::commandLineText({"Orvena2", "1", "2", "3", "4", "5", "6"}),
             QString("1 2 3 4 5"));
}

// The layout bytes are one length byte, that many geometry bytes, then the state bytes up to the
// end; decode refuses input that is empty, shorter than the length byte claims, or has no state
// left.
void TestCmdLine::layoutFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("geometry");
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("one byte") << QByteArray("\x03") << false << QByteArray() << QByteArray();
    QTest::newRow("short geometry") << QByteArray("\x05" "abc") << false << QByteArray() << QByteArray();
    // The three geometry bytes fit, but nothing is left for the state, and that alone makes the
    // file invalid.
    QTest::newRow("no state") << QByteArray("\x03" "abc") << false << QByteArray() << QByteArray();
    QTest::newRow("good") << QByteArray("\x03" "abcSTATE") << true << QByteArray("abc")
                          << QByteArray("STATE");
    // The explicit size 2 is needed because the char* constructor would stop at the zero length
    // byte.
    QTest::newRow("empty geometry") << QByteArray("\x00" "S", 2) << true << QByteArray()
                                    << QByteArray("S");
    // char(200) is negative where char is signed; decode must read it as 200, giving 200 geometry
    // bytes and a one-byte state.
    QTest::newRow("length byte unsigned")
        << (QByteArray(1, char(200)) + QByteArray(200, 'g') + "s") << true << QByteArray(200, 'g')
        << QByteArray("s");
}

void TestCmdLine::layoutFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ok);
    QFETCH(QByteArray, geometry);
    QFETCH(QByteArray, state);
    QByteArray g, s;
    QCOMPARE(LayoutFile::decode(file, &g, &s), ok);
    // On failure the outputs are not checked, so decode makes no promise about g and s then.
    if (!ok)
        return;
    QCOMPARE(g, geometry);
    QCOMPARE(s, state);
    QByteArray back;
    // Each valid file must come back byte for byte from encode, so the format has only one
    // spelling.
    QVERIFY(LayoutFile::encode(g, s, &back));
    QCOMPARE(back, file);
    // A geometry block the length byte cannot tell is refused, never cut.
    QVERIFY(!LayoutFile::encode(QByteArray(256, 'x'), s, &back));
}

// Each row sends one bus message of sender, text and type, and names the one signal expected, with
// its argument, or none.
void TestCmdLine::receiver_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("signal"); // "name(argument)" or empty for none

    // Only the settings and configuration senders map ActiveConfigurationChanged to a signal, and
    // the text must match whole: the "2" suffix and the other sender emit nothing.
    QTest::newRow("config from settings")
        << "ControllerSettingsModule" << "ActiveConfigurationChanged" << 1
        << "configurationChanged(ActiveConfigurationChanged)";
    QTest::newRow("config from configurations")
        << "ConfigurationModule" << "ActiveConfigurationChanged" << 1
        << "configurationChanged(ActiveConfigurationChanged)";
    QTest::newRow("config other sender") << "CameraSettingsModule" << "ActiveConfigurationChanged"
                                         << 1 << "";
    QTest::newRow("config longer text") << "ConfigurationModule" << "ActiveConfigurationChanged2"
                                        << 1 << "";
    QTest::newRow("shutdown") << "ObxUpateModule" << "AppReadyToShutdown" << 1
                              << "appReadyToShutdown()";
    QTest::newRow("shutdown other text") << "ObxUpateModule" << "AppReadyToShutdownNow" << 1 << "";
    QTest::newRow("monitor window") << "Monitor2dModule" << "Monitor2dWindowChanged" << 1
                                    << "monitor2dWindowChanged()";
    // For the tab, most-active and open-dialog messages the text only has to start with the
    // keyword, case-sensitively, and the whole text with its parameters is passed on.
    QTest::newRow("monitor tab with parameters")
        << "Monitor2dModule" << "Monitor2dTabChanged 3 c04" << 1
        << "monitor2dTabChanged(Monitor2dTabChanged 3 c04)";
    QTest::newRow("monitor tab other case") << "Monitor2dModule" << "monitor2dTabChanged 3" << 1
                                            << "";
    QTest::newRow("monitor most active")
        << "Monitor2dModule" << "Monitor2dMostActive c01 c02" << 1
        << "monitor2dMostActiveChanged(Monitor2dMostActive c01 c02)";
    QTest::newRow("open body cal") << "BodyAdministrationModule" << "OpenBodyCalDialog b02" << 1
                                   << "openBodyCalDialog(OpenBodyCalDialog b02)";
    QTest::newRow("open body adjustment")
        << "BodyAdministrationModule" << "OpenBodyAdjustmentDialog b01" << 1
        << "openBodyAdjustmentDialog(OpenBodyAdjustmentDialog b01)";
    QTest::newRow("open hybrid")
        << "HybridBodyCalibration" << "OpenHybridBodyCalibration b03" << 1
        << "openHybridBodyCalDialog(OpenHybridBodyCalibration b03)";
    // The hybrid open message counts only from HybridBodyCalibration, so the same text from
    // another sender is ignored.
    QTest::newRow("open hybrid from wrong sender")
        << "BodyAdministrationModule" << "OpenHybridBodyCalibration b03" << 1 << "";
    // "close dialog" is one text for three senders; the sender alone picks which close signal
    // fires, and any extra words stop it.
    QTest::newRow("close hybrid") << "HybridBodyCalibration" << "close dialog" << 1
                                  << "closeHybridBodyCalDialog()";
    QTest::newRow("close body cal") << "BodyCalModule" << "close dialog" << 1
                                    << "closeBodyCalDialog()";
    QTest::newRow("close body adjustment") << "BodyAdjustmentModule" << "close dialog" << 1
                                           << "closeBodyAdjustmentDialog()";
    QTest::newRow("close body cal other text") << "BodyCalModule" << "close dialog now" << 1 << "";
    // For this sender the text is ignored and only the type matters: 0 gives false, and 1 or 5
    // give true.
    QTest::newRow("display only off") << "Orvena2MonitorModeMaster" << "" << 0
                                      << "setOnlyDisplay(false)";
    QTest::newRow("display only on") << "Orvena2MonitorModeMaster" << "x" << 1
                                     << "setOnlyDisplay(true)";
    QTest::newRow("display only type 5") << "Orvena2MonitorModeMaster" << "" << 5
                                         << "setOnlyDisplay(true)";
    QTest::newRow("unknown sender") << "Somebody" << "close dialog" << 1 << "";
}

void TestCmdLine::receiver()
{
    QFETCH(QString, sender);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, signal);

    MainAppMessageReceiver r(nullptr, nullptr);
    QStringList got;
    // Every signal is logged as a "name(argument)" string into one list, so a single comparison
    // checks both the right signal and that no other one fired.
    auto rec = [&got](const QString &s) { got << s; };
    connect(&r, &MainAppMessageReceiver::receiveConfigurationChanged, this,
            [&](QString t) { rec("configurationChanged(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveAppReadyToShutdown, this,
            [&] { rec("appReadyToShutdown()"); });
    connect(&r, &MainAppMessageReceiver::receiveMonitor2dWindowChanged, this,
            [&] { rec("monitor2dWindowChanged()"); });
    connect(&r, &MainAppMessageReceiver::receiveMonitor2dTabChanged, this,
            [&](QString t) { rec("monitor2dTabChanged(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveMonitor2dMostActiveChanged, this,
            [&](QString t) { rec("monitor2dMostActiveChanged(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveOpenBodyCalDialog, this,
            [&](QString t) { rec("openBodyCalDialog(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveOpenBodyAdjustmentDialog, this,
            [&](QString t) { rec("openBodyAdjustmentDialog(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveOpenHybridBodyCalDialog, this,
            [&](QString t) { rec("openHybridBodyCalDialog(" + t + ")"); });
    connect(&r, &MainAppMessageReceiver::receiveCloseHybridBodyCalDialog, this,
            [&] { rec("closeHybridBodyCalDialog()"); });
    connect(&r, &MainAppMessageReceiver::receiveCloseBodyCalDialog, this,
            [&] { rec("closeBodyCalDialog()"); });
    connect(&r, &MainAppMessageReceiver::receiveCloseBodyAdjustmentDialog, this,
            [&] { rec("closeBodyAdjustmentDialog()"); });
    connect(&r, &MainAppMessageReceiver::receiveSetOnlyDisplay, this,
            [&](bool e) { rec(QString("setOnlyDisplay(%1)").arg(e ? "true" : "false")); });

    // transmit_message returns 0 for every row, even the unknown sender, so the result shows only
    // in the signals.
    QCOMPARE(r.transmit_message(type, sender.toLatin1().constData(), text.toLatin1().constData()),
             0);
    // An empty column means the list must stay empty; otherwise exactly one entry is allowed.
    QCOMPARE(got, signal.isEmpty() ? QStringList() : QStringList{signal});
}

QTEST_MAIN(TestCmdLine)
#include "tst_cmdline.moc"
