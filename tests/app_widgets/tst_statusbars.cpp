// The status tool bars and the main window's status bar against orvena2-sim.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QtTest>

#include "AppStatusBar.h"
#include "BackendVersions.h"
#include "CamStatusBar.h"
#include "CamStatusWidget.h"
#include "ControllerNames.h"
#include "FreqStatusBar.h"
#include "IOManager.h"
#include "RadioStatusBar.h"
#include "TrackingStatusBar.h"
#include "WidgetTestSupport.h"

namespace {

BackendVersions versionsWithProtocol(int major, int minor)
{
    BackendVersions versions;
    // Only the protocol version is set; every other field keeps its default.
    versions.protocol_version = VersionInfo(major, minor, 0);
    return versions;
}

QList<CamStatusWidget *> cameraWidgets(CamStatusBar &bar)
{
    return bar.findChildren<CamStatusWidget *>();
}

QStringList cameraLabels(CamStatusBar &bar)
{
    QStringList labels;
    for (CamStatusWidget *widget : cameraWidgets(bar))
        labels.append(widget->findChild<QLabel *>(QStringLiteral("cameraLabel"))->text());
    return labels;
}

QStringList cameraValues(CamStatusBar &bar)
{
    QStringList values;
    for (CamStatusWidget *widget : cameraWidgets(bar))
        values.append(widget->findChild<QLineEdit *>(QStringLiteral("valueField"))->text());
    return values;
}

QImage pictureOf(const QLabel *label)
{
    // Converting to QImage lets pictures be compared pixel by pixel. A label without a pixmap
    // gives a null image.
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// Returns an empty list for a count of zero or less.
QStringList repeated(int count, const QString &text)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(text);
    return list;
}

QImage resourcePicture(const QString &path)
{
    // Loaded the same way as the widget's picture, so an equal image means the widget shows this
    // resource.
    return QPixmap(path).toImage();
}

// A main window to put a bar into, shown, so that "visible" holds.
struct Window {
    QMainWindow window;
    void show(QToolBar *bar)
    {
        // addToolBar reparents the bar to the window. The window then deletes bars that tests
        // created with new.
        window.addToolBar(bar);
        window.show();
        // A failed QVERIFY here returns only from show, not from the calling test. The failure is
        // still recorded.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class TestStatusBars : public QObject
{
    Q_OBJECT

private slots:
    void buildInfoString_data();
    void buildInfoString();

    void cameraBarFollowsCameraCount_data();
    void cameraBarFollowsCameraCount();
    void cameraValuesDuringMeasurement();
    void hiddenCameraBarSendsNothing();
    void cameraCountOutsideMeasurementEveryTenthCall();
    void cameraValuesFromMonitor_data();
    void cameraValuesFromMonitor();
    void cameraBarAfterExit();

    void trackingNumbers();

    void frequencyText_data();
    void frequencyText();
    void lostFramesColour_data();
    void lostFramesColour();
    void frequencyTimerFollowsMeasurement();
    void waitingStateShowsWaiting();

    void radioState_data();
    void radioState();
    void radioPolling();

    void appStatusBarText_data();
    void appStatusBarText();
    void appStatusBarNamesAsWritten_data();
    void appStatusBarNamesAsWritten();
    void appStatusBarMirrorsMessages();
};

void TestStatusBars::buildInfoString_data()
{
    QTest::addColumn<int>("detected");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("text");
    // A count of -1 means unknown and shows as " - ". A zero is a real value and shows as 0.
    QTest::newRow("both") << 12 << 10 << "12/10";
    QTest::newRow("none") << -1 << -1 << " - / - ";
    QTest::newRow("detected only") << 12 << -1 << "12/ - ";
    QTest::newRow("used only") << -1 << 0 << " - /0";
}

void TestStatusBars::buildInfoString()
{
    QFETCH(int, detected);
    QFETCH(int, used);
    QFETCH(QString, text);
    QCOMPARE(CamStatusWidget::buildInfoString(detected, used), text);
}

void TestStatusBars::cameraBarFollowsCameraCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("widgets");

    QTest::newRow("six cameras") << "6" << 6;
    QTest::newRow("none") << "0" << 0;
    // A negative count empties the bar, unlike an oversized or unreadable count.
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("ninety-nine") << "99" << 99;
    // Not a count the Controller can address: the bar stays as it is.
    QTest::newRow("too many") << "100000" << 4;
    QTest::newRow("not a number") << "many" << 4;
}

void TestStatusBars::cameraBarFollowsCameraCount()
{
    QFETCH(QString, count);
    QFETCH(int, widgets);

    SimLink sim;
    QVERIFY(sim.start());
    // Starting at 4 makes a kept bar distinguishable from one that was rebuilt.
    QVERIFY(sim.sim().setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("4")));
    CamStatusBar bar(sim.link(), nullptr);
    QCOMPARE(bar.windowTitle(), QStringLiteral("Camera Status"));
    QCOMPARE(cameraLabels(bar), QStringList() << "c01" << "c02" << "c03" << "c04");
    QCOMPARE(cameraValues(bar), repeated(4, QStringLiteral(" - / - ")));

    QVERIFY(sim.sim().setParam(QStringLiteral("camera number_of_cameras"), count));
    // Outside a measurement the count is read on every tenth refresh.
    for (int i = 0; i < 10; ++i)
        bar.update_status("none");
    // The widget count follows the new camera count, or stays at 4 for the rejected rows.
    QCOMPARE(cameraWidgets(bar).size(), widgets);
    // Nothing of the old widgets is left in the bar.
    QCOMPARE(bar.actions().size(), widgets);
    if (widgets > 0) {
        // Labels are zero-padded to two digits: 6 gives "c06" and 99 gives "c99".
        QCOMPARE(cameraLabels(bar).last(), QStringLiteral("c%1").arg(widgets, 2, 10, QLatin1Char('0')));
        QCOMPARE(cameraValues(bar), repeated(widgets, QStringLiteral(" - / - ")));
    }
}

void TestStatusBars::cameraValuesDuringMeasurement()
{
    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("3")));
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_rays c01"), QStringLiteral("12")));
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_used_rays c01"), QStringLiteral("10")));
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_rays c02"), QStringLiteral("7")));
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_used_rays c02"), QStringLiteral("0")));
    CamStatusBar *bar = new CamStatusBar(sim.link(), nullptr);
    Window window;
    window.show(bar);
    // Camera 3's used count fails: that number shows 1.
    QVERIFY(sim.sim().fault(QStringLiteral("error orvena2 err -2 \"unknown parameter\" @ orvena2 get status number_of_used_rays c03")));
    // Clears the log after setup so that only the refresh's own queries are compared.
    sim.sim().clearLog();

    bar->update_status("mea");
    QCOMPARE(cameraValues(*bar), QStringList() << "12/10" << "7/0" << "15/1");
    // One count query first, then a rays and used-rays pair for each camera in camera order.
    QCOMPARE(sim.sim().receivedLines(),
             QStringList() << "orvena2 get camera number_of_cameras"
                           << "orvena2 get status number_of_rays c01" << "orvena2 get status number_of_used_rays c01"
                           << "orvena2 get status number_of_rays c02" << "orvena2 get status number_of_used_rays c02"
                           << "orvena2 get status number_of_rays c03" << "orvena2 get status number_of_used_rays c03");

    // Measurement stop: every camera shows the empty value.
    bar->set_mea_stopped();
    QCOMPARE(cameraValues(*bar), repeated(3, QStringLiteral(" - / - ")));

    // "cal" is a running state as well; a changed count rebuilds during it.
    QVERIFY(sim.sim().setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("2")));
    // Unlike "none", which reads the count only on every tenth call, a running state reads it on
    // this very call and rebuilds to two cameras.
    bar->update_status("cal");
    QCOMPARE(cameraValues(*bar), QStringList() << "12/10" << "7/0");
}

void TestStatusBars::hiddenCameraBarSendsNothing()
{
    SimLink sim;
    QVERIFY(sim.start());
    CamStatusBar bar(sim.link(), nullptr);     // never shown
    sim.sim().clearLog();
    bar.update_status("mea");
    bar.update_status("cal");
    // A bar that is not visible sends no query, even in a running state.
    QVERIFY(sim.sim().receivedLines().isEmpty());
}

void TestStatusBars::cameraCountOutsideMeasurementEveryTenthCall()
{
    SimLink sim;
    QVERIFY(sim.start());
    CamStatusBar bar(sim.link(), nullptr);
    sim.sim().clearLog();

    // The refresh counter is one for the whole program: find where the
    // tenths fall, then check that only they read the count.
    QList<int> readingCalls;
    // The counter starts at an unknown offset, so 30 calls are observed. For example, if the first
    // read comes on call 4, the next ones come on calls 14 and 24.
    for (int call = 1; call <= 30; ++call) {
        const int before = sim.count(QStringLiteral("orvena2 get camera number_of_cameras"));
        bar.update_status("none");
        const int after = sim.count(QStringLiteral("orvena2 get camera number_of_cameras"));
        if (after > before)
            readingCalls.append(call);
        // A single refresh must never read the count twice.
        QVERIFY(after - before <= 1);
    }
    QCOMPARE(readingCalls.size(), 3);
    QCOMPARE(readingCalls.at(1) - readingCalls.at(0), 10);
    QCOMPARE(readingCalls.at(2) - readingCalls.at(1), 10);
    // Only the count: no per-camera queries outside a measurement.
    QCOMPARE(sim.sim().receivedLines().size(), 3);

    // While a command is pending the tenth call reads nothing.
    sim.sim().clearLog();
    // Returns 0, and a command then counts as pending. Ten calls are sure to include one tenth,
    // whatever the counter's offset.
    QCOMPARE(sim.link()->configure_next_cmd(false, 3000, true), 0);
    for (int i = 0; i < 10; ++i)
        bar.update_status("none");
    QVERIFY(sim.sim().receivedLines().isEmpty());
    char reply[256];
    // Completes the pending command so that the link is idle again when the test ends.
    QCOMPARE(sim.link()->execute_cmd(reply, "orvena2 get system hostname"), 0);
}

void TestStatusBars::cameraValuesFromMonitor_data()
{
    QTest::addColumn<QByteArray>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("queriedCameras");

    // The monitor's text fills the first two cameras. Only the other two are queried, and they
    // show the simulator's values.
    QTest::newRow("two cameras from the monitor")
        << QByteArray("Monitor2dModule") << 1 << QByteArray("12/10;11/9;") << 0
        << (QStringList() << "12/10" << "11/9" << "15/11" << "12/12") << 2;
    // Empty pieces are skipped, and pieces beyond the four cameras are dropped. With all four
    // filled, no camera is queried.
    QTest::newRow("empty pieces skipped, extra pieces ignored")
        << QByteArray("Monitor2dModule") << 1 << QByteArray(";;1/1;;2/2;3/3;4/4;5/5;") << 0
        << (QStringList() << "1/1" << "2/2" << "3/3" << "4/4") << 0;
    QTest::newRow("type 2 changes nothing")
        << QByteArray("Monitor2dModule") << 2 << QByteArray("12/10;11/9;") << 0
        << (QStringList() << "14/12" << "13/12" << "15/11" << "12/12") << 4;
    // A message from any other sender returns 1 and stores nothing, so all four cameras are
    // queried.
    QTest::newRow("another sender changes nothing")
        << QByteArray("Orvena2") << 1 << QByteArray("12/10;11/9;") << 1
        << (QStringList() << "14/12" << "13/12" << "15/11" << "12/12") << 4;
}

void TestStatusBars::cameraValuesFromMonitor()
{
    QFETCH(QByteArray, sender);
    QFETCH(int, type);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QStringList, shown);
    QFETCH(int, queriedCameras);

    SimLink sim;
    QVERIFY(sim.start());     // the default system: four cameras
    CamStatusBar *bar = new CamStatusBar(sim.link(), nullptr);
    Window window;
    window.show(bar);
    BusRecorder other;
    QCOMPARE(sim.link()->register_message_receiver("Other", &other), 0);

    // The monitor reaches the bar over the bus.
    QCOMPARE(bar->transmit_message(type, sender.constData(), text.constData()), result);
    QCOMPARE(sim.link()->transmit_message("CamStatusBar", sender.constData(), type, text.constData()), 0);
    sim.sim().clearLog();
    bar->update_status("mea");
    QCOMPARE(cameraValues(*bar), shown);
    // Counts one number_of_rays query for each camera that the stored text did not cover.
    QCOMPARE(sim.linesStartingWith(QStringLiteral("orvena2 get status number_of_rays")).size(), queriedCameras);

    // The stored values are used once; the next refresh asks again.
    sim.sim().clearLog();
    bar->update_status("mea");
    QCOMPARE(sim.linesStartingWith(QStringLiteral("orvena2 get status number_of_rays")).size(), 4);
    QCOMPARE(cameraValues(*bar), QStringList() << "14/12" << "13/12" << "15/11" << "12/12");
    QCOMPARE(sim.link()->unregister_message_receiver("Other", &other), 0);
}

void TestStatusBars::cameraBarAfterExit()
{
    SimLink sim;
    QVERIFY(sim.start());
    CamStatusBar *bar = new CamStatusBar(sim.link(), nullptr);
    Window window;
    window.show(bar);
    bar->about_to_exit();
    // The bus name is gone, and nothing is refreshed any more.
    QCOMPARE(sim.link()->transmit_message("CamStatusBar", "Monitor2dModule", 1, "1/1;"), -1);
    sim.sim().clearLog();
    bar->set_mea_stopped();
    // Even a measurement stop reaches the simulator with nothing.
    QVERIFY(sim.sim().receivedLines().isEmpty());
}

void TestStatusBars::trackingNumbers()
{
    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_bodies"), QStringLiteral("5")));
    QVERIFY(sim.sim().setParam(QStringLiteral("status number_of_marker"), QStringLiteral("17")));
    TrackingStatusBar *bar = new TrackingStatusBar(sim.link(), nullptr);
    QCOMPARE(bar->windowTitle(), QStringLiteral("Tracking Status"));
    QLabel *bodies = bar->findChild<QLabel *>(QStringLiteral("bodiesLabel"));
    QLabel *markers = bar->findChild<QLabel *>(QStringLiteral("markersLabel"));
    QVERIFY(bodies && markers);
    // Before any reading, both numbers show "-".
    QCOMPARE(bodies->text(), QStringLiteral("-"));
    QCOMPARE(markers->text(), QStringLiteral("-"));
    QVERIFY(!pictureOf(bar->findChild<QLabel *>(QStringLiteral("bodyIcon"))).isNull());
    QVERIFY(!pictureOf(bar->findChild<QLabel *>(QStringLiteral("markerIcon"))).isNull());

    // Hidden: nothing is asked.
    sim.sim().clearLog();
    // The bar is not shown yet, so even "mea" must ask nothing.
    bar->update_status("mea");
    QVERIFY(sim.sim().receivedLines().isEmpty());

    Window window;
    window.show(bar);
    bar->update_status("mea");
    // When visible, a running state asks for bodies first, then markers.
    QCOMPARE(sim.sim().receivedLines(),
             QStringList() << "orvena2 get status number_of_bodies" << "orvena2 get status number_of_marker");
    QCOMPARE(bodies->text(), QStringLiteral("5"));
    QCOMPARE(markers->text(), QStringLiteral("17"));

    // Another state leaves the numbers; a failed query shows -1.
    sim.sim().clearLog();
    // Any state other than a running one neither queries nor clears the numbers shown.
    bar->update_status("none");
    QVERIFY(sim.sim().receivedLines().isEmpty());
    QCOMPARE(bodies->text(), QStringLiteral("5"));
    QVERIFY(sim.sim().fault(QStringLiteral("error orvena2 err -9 \"busy\" @ orvena2 get status number_of_marker")));
    // Both are queried again. The body count reads 5 as before, while the failed marker query
    // shows -1.
    bar->update_status("cal");
    QCOMPARE(bodies->text(), QStringLiteral("5"));
    QCOMPARE(markers->text(), QStringLiteral("-1"));

    // A stop resets both numbers to "-".
    bar->set_mea_stopped();
    QCOMPARE(bodies->text(), QStringLiteral("-"));
    QCOMPARE(markers->text(), QStringLiteral("-"));
    bar->about_to_exit();
}

void TestStatusBars::frequencyText_data()
{
    QTest::addColumn<int>("protocolMinor");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("asked");

    // The frequency is rounded to the nearest whole number: 59.94 gives "60 Hz" and 59.40 gives
    // "59 Hz".
    QTest::newRow("59.94 rounds up") << 12 << "59.94" << QString() << "60 Hz" << true;
    QTest::newRow("59.40 rounds down") << 12 << "59.40" << QString() << "59 Hz" << true;
    QTest::newRow("zero") << 12 << "0" << QString() << "0 Hz" << true;
    // Negative, huge and NaN values, like a failed query, show " - ". Zero is shown as a real "0
    // Hz".
    QTest::newRow("negative") << 12 << "-1.0" << QString() << " - " << true;
    QTest::newRow("far too large") << 12 << "1e300" << QString() << " - " << true;
    QTest::newRow("not a number") << 12 << "nan" << QString() << " - " << true;
    QTest::newRow("query fails") << 12 << "60" << QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get status output_frequency")
                                 << " - " << true;
    // Protocol 0.16 has no frequency: nothing is asked.
    QTest::newRow("protocol 0.16") << -16 << "60" << QString() << " - " << false;
}

void TestStatusBars::frequencyText()
{
    QFETCH(int, protocolMinor);
    QFETCH(QString, value);
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    QFETCH(bool, asked);

    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("status output_frequency"), value));
    // A negative minor selects major 0: -16 gives protocol 0.16, and 12 gives 1.12.
    BackendVersions versions = protocolMinor < 0 ? versionsWithProtocol(0, -protocolMinor)
                                                 : versionsWithProtocol(1, protocolMinor);
    FreqStatusBar bar(sim.link(), nullptr, &versions);
    QCOMPARE(bar.windowTitle(), QStringLiteral("Sync Status"));
    if (!fault.isEmpty())
        QVERIFY(sim.sim().fault(fault));
    sim.sim().clearLog();
    // Called directly rather than by the timer, so exactly one read can be counted.
    bar.showFrequency();
    QCOMPARE(bar.findChild<QLineEdit *>(QStringLiteral("valueField"))->text(), shown);
    QCOMPARE(sim.count(QStringLiteral("orvena2 get status output_frequency")), asked ? 1 : 0);
    bar.about_to_exit();
}

void TestStatusBars::lostFramesColour_data()
{
    QTest::addColumn<int>("protocolMinor");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QString>("style");

    // Four or more lost frames give red, three give orange, two give khaki, and one or none give
    // no style.
    QTest::newRow("4: red") << 8 << "4" << "QLineEdit { background-color: red; }";
    QTest::newRow("3: orange") << 8 << "3" << "QLineEdit { background-color: orange; }";
    QTest::newRow("2: khaki") << 8 << "2" << "QLineEdit { background-color: khaki; }";
    QTest::newRow("1: plain") << 8 << "1" << "";
    QTest::newRow("0: plain") << 8 << "0" << "";
    // An unreadable count is treated like the worst case and shows red.
    QTest::newRow("failed query: red") << 8 << "lots" << "QLineEdit { background-color: red; }";
    QTest::newRow("protocol 1.7: never coloured") << 7 << "4" << "";
}

void TestStatusBars::lostFramesColour()
{
    QFETCH(int, protocolMinor);
    QFETCH(QString, lost);
    QFETCH(QString, style);

    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("status frames_lost"), lost));
    BackendVersions versions = versionsWithProtocol(1, protocolMinor);
    FreqStatusBar *bar = new FreqStatusBar(sim.link(), nullptr, &versions);
    QLineEdit *field = bar->findChild<QLineEdit *>(QStringLiteral("valueField"));

    // Hidden: the status poll does nothing.
    sim.sim().clearLog();
    bar->update_status("mea");
    QVERIFY(sim.sim().receivedLines().isEmpty());

    Window window;
    window.show(bar);
    // A blue style is set first, so that the plain rows prove the bar clears the style rather than
    // leaving it.
    field->setStyleSheet(QStringLiteral("QLineEdit { background-color: blue; }"));
    bar->update_status("mea");
    QCOMPARE(field->styleSheet(), style);
    // frames_lost is asked only from protocol 1.8 on, which is why 1.7 is never coloured.
    QCOMPARE(sim.count(QStringLiteral("orvena2 get status frames_lost")), protocolMinor >= 8 ? 1 : 0);
    bar->about_to_exit();
}

void TestStatusBars::frequencyTimerFollowsMeasurement()
{
    SimLink sim;
    QVERIFY(sim.start());
    BackendVersions versions = versionsWithProtocol(1, 12);
    FreqStatusBar bar(sim.link(), nullptr, &versions);
    QTimer *timer = bar.findChild<QTimer *>(QStringLiteral("frequencyTimer"));
    QLineEdit *field = bar.findChild<QLineEdit *>(QStringLiteral("valueField"));
    QVERIFY(timer && field);
    // The timer ticks every 1000 ms but stays inactive until a measurement starts.
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isActive());
    QCOMPARE(field->text(), QStringLiteral(" - "));

    // The link tells its listeners about the start; one read follows soon.
    sim.sim().clearLog();
    QCOMPARE(sim.link()->send_mea_start(), 0);
    // The start notice starts the timer at once. The first reading then shows the simulator's 60
    // Hz within the wait.
    QVERIFY(timer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("60 Hz"), 30000);

    QCOMPARE(sim.link()->send_mea_stop(), 0);
    // A stop halts the timer and resets the field to " - " in the same call.
    QVERIFY(!timer->isActive());
    QCOMPARE(field->text(), QStringLiteral(" - "));

    // After about_to_exit it is no listener any more.
    bar.about_to_exit();
    QCOMPARE(sim.link()->send_mea_start(), 0);
    QVERIFY(!timer->isActive());
}

void TestStatusBars::waitingStateShowsWaiting()
{
    SimLink sim;
    QVERIFY(sim.start());
    BackendVersions versions = versionsWithProtocol(1, 12);
    FreqStatusBar *bar = new FreqStatusBar(sim.link(), nullptr, &versions);
    Window window;
    window.show(bar);
    QLineEdit *field = bar->findChild<QLineEdit *>(QStringLiteral("valueField"));

    bar->update_status("wait");
    // The waiting text replaces the value field as soon as the state changes.
    QCOMPARE(field->text(), QStringLiteral("waiting..."));
    // While waiting the frequency is not read.
    sim.sim().clearLog();
    bar->showFrequency();
    QCOMPARE(sim.count(QStringLiteral("orvena2 get status output_frequency")), 0);
    // While waiting, a direct read neither queries nor overwrites the waiting text.
    QCOMPARE(field->text(), QStringLiteral("waiting..."));

    // A running state ends the wait, and the next read shows the frequency again.
    bar->update_status("mea");
    bar->showFrequency();
    QCOMPARE(field->text(), QStringLiteral("60 Hz"));
    bar->about_to_exit();
}

void TestStatusBars::radioState_data()
{
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("enabledPicture");
    QTest::addColumn<QString>("channel");

    // The channel comes from the leading number of the radio value; any text after it is ignored.
    QTest::newRow("available, channel 7") << "yes" << "7 2405MHz" << true << "7";
    // Channel 0, a radio that is not available, or a channel that is not a number all give the
    // disabled picture and "-".
    QTest::newRow("channel 0") << "yes" << "0" << false << "-";
    QTest::newRow("not available") << "no" << "7" << false << "-";
    QTest::newRow("channel not a number") << "yes" << "seven" << false << "-";
    QTest::newRow("'yes' with a blank is not yes") << "yes x" << "7" << false << "-";
}

void TestStatusBars::radioState()
{
    QFETCH(QString, available);
    QFETCH(QString, radio);
    QFETCH(bool, enabledPicture);
    QFETCH(QString, channel);

    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan available"), available));
    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan radio"), radio));
    BackendVersions versions = versionsWithProtocol(1, 4);     // no polling of its own
    RadioStatusBar bar(sim.link(), nullptr, &versions);
    QCOMPARE(bar.windowTitle(), QStringLiteral("BEX Radio Status"));
    QLabel *icon = bar.findChild<QLabel *>(QStringLiteral("iconLabel"));
    QLabel *channelLabel = bar.findChild<QLabel *>(QStringLiteral("channelLabel"));
    // Before any update, the icon is off and shows the disabled picture.
    QVERIFY(!icon->isEnabled());
    QCOMPARE(pictureOf(icon), resourcePicture(QStringLiteral(":/images/icons/radio_dis.png")));

    // From an available state first, so that every row changes the picture.
    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan available"), QStringLiteral("yes")));
    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan radio"), QStringLiteral("3")));
    bar.update_status();
    QCOMPARE(channelLabel->text(), QStringLiteral("3"));
    QVERIFY(icon->isEnabled());
    QCOMPARE(pictureOf(icon), resourcePicture(QStringLiteral(":/images/icons/radio_en.png")));

    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan available"), available));
    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan radio"), radio));
    bar.update_status();
    // The channel label, the enabled state and the picture change together for every row.
    QCOMPARE(channelLabel->text(), channel);
    QCOMPARE(icon->isEnabled(), enabledPicture);
    QCOMPARE(pictureOf(icon), resourcePicture(enabledPicture ? QStringLiteral(":/images/icons/radio_en.png")
                                                             : QStringLiteral(":/images/icons/radio_dis.png")));
}

void TestStatusBars::radioPolling()
{
    SimLink sim;
    QVERIFY(sim.start());
    {
        // Protocol 1.4 creates no poll timer. The scope destroys this bar before the polling bar
        // is built.
        BackendVersions old = versionsWithProtocol(1, 4);
        RadioStatusBar bar(sim.link(), nullptr, &old);
        QVERIFY(!bar.findChild<QTimer *>(QStringLiteral("pollTimer")));
        // Waiting 400 ms proves that no query was sent on the bar's own account.
        QTest::qWait(400);
        QVERIFY(sim.linesStartingWith(QStringLiteral("orvena2 get bexwpan")).isEmpty());
    }

    QVERIFY(sim.sim().setParam(QStringLiteral("bexwpan radio"), QStringLiteral("7")));
    BackendVersions versions = versionsWithProtocol(1, 5);
    RadioStatusBar bar(sim.link(), nullptr, &versions);
    QTimer *timer = bar.findChild<QTimer *>(QStringLiteral("pollTimer"));
    QVERIFY(timer);
    // From protocol 1.5 on, a 3000 ms timer polls and is active as soon as the bar is constructed.
    QCOMPARE(timer->interval(), 3000);
    QVERIFY(timer->isActive());
    // The first poll follows shortly after construction.
    QTRY_COMPARE_WITH_TIMEOUT(bar.findChild<QLabel *>(QStringLiteral("channelLabel"))->text(), QStringLiteral("7"), 30000);

    // Skipped while a command is pending.
    sim.sim().clearLog();
    QCOMPARE(sim.link()->configure_next_cmd(false, 3000, true), 0);
    // With a command pending, the poll sends nothing.
    bar.update_status();
    QVERIFY(sim.sim().receivedLines().isEmpty());
    char reply[256];
    QCOMPARE(sim.link()->execute_cmd(reply, "orvena2 get system hostname"), 0);

    // A broken link stops the polling for good.
    QVERIFY(sim.sim().fault(QStringLiteral("close @ orvena2 get system hostname")));
    QVERIFY(sim.link()->execute_cmd(reply, "orvena2 get system hostname") < 0);
    bar.update_status();
    QVERIFY(!timer->isActive());
}

void TestStatusBars::appStatusBarText_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");

    // The simulator's configuration description comes without its quotes. A failed query shows
    // 'unknown' for its own part only.
    QTest::newRow("quotes removed") << QString() << "Configuration 'Default' on Controller 'orvena-sim'";
    QTest::newRow("no host name")
        << QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get system hostname")
        << "Configuration 'Default' on Controller 'unknown'";
    QTest::newRow("no description")
        << QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get config desc")
        << "Configuration 'unknown' on Controller 'orvena-sim'";
}

void TestStatusBars::appStatusBarText()
{
    QFETCH(QString, fault);
    QFETCH(QString, text);

    SimLink sim;
    QVERIFY(sim.start());
    if (!fault.isEmpty())
        QVERIFY(sim.sim().fault(fault));
    AppStatusBar bar(sim.link(), nullptr);
    QLabel *label = bar.findChild<QLabel *>(QStringLiteral("configurationLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // The style sheet is set on the bar at construction.
    QCOMPARE(bar.styleSheet(), QStringLiteral("QStatusBar::item { border: 0px solid black }; "));

    // A refresh reads the Controller again.
    QVERIFY(sim.sim().setParam(QStringLiteral("config desc"), QStringLiteral("\"Lab %1 \"\"2\"\"\"")));
    sim.sim().clearLog();
    bar.update_status();
    // A refresh asks for the host name first, then the description.
    QCOMPARE(sim.sim().receivedLines(), QStringList() << "orvena2 get system hostname" << "orvena2 get config desc");
    QCOMPARE(label->text(), QStringLiteral("Configuration 'Lab %1 2' on Controller 'orvena-sim'"));
}

void TestStatusBars::appStatusBarNamesAsWritten_data()
{
    addControllerNameRows();
}

// The Controller's host name and configuration description show as written.
void TestStatusBars::appStatusBarNamesAsWritten()
{
    QFETCH(QString, name);
    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("system hostname"), name));
    // The description is quoted the way the Controller returns it. The label must show the name
    // unaltered in both places.
    QVERIFY(sim.sim().setParam(QStringLiteral("config desc"), "\"" + name + " Lab\""));
    AppStatusBar bar(sim.link(), nullptr);
    QLabel *label = bar.findChild<QLabel *>(QStringLiteral("configurationLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), "Configuration '" + name + " Lab' on Controller '" + name + "'");
}

void TestStatusBars::appStatusBarMirrorsMessages()
{
    SimLink sim;
    QVERIFY(sim.start());
    AppStatusBar bar(sim.link(), nullptr);
    QLabel *label = bar.findChild<QLabel *>(QStringLiteral("messageLabel"));
    // The message label mirrors showMessage at once and is cleared again once the 300 ms have
    // passed.
    bar.showMessage(QStringLiteral("Initialization complete."), 300);
    QCOMPARE(label->text(), QStringLiteral("Initialization complete."));
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), QString(), 30000);
}

QTEST_MAIN(TestStatusBars)
#include "tst_statusbars.moc"
