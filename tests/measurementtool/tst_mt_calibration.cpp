// The tip calibration: the checks at opening, a run on a fast clock, the
// result and its acceptance, tracking started on opening and stopped on closing.
#include "CalTestSupport.h"
#include "MtCalibrationDlg.h"
#include "MtHelpDlg.h"
#include "MtResultDlg.h"
#include "MtTestSupport.h"

#include <QtTest>

using Params = QList<QPair<QString, QString>>;
// Registers the parameter list type with the meta-type system, so the params column of checks_data
// can carry it and QFETCH can read it back.
Q_DECLARE_METATYPE(Params)

class TestMtCalibration : public QObject
{
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void lockedShowsLockAndNoCalibrate();
    void runAcceptAndClose();
    void refusedAcceptGivesOneErrorLine();
    void cancelledRunRestartsTrackingWithoutResult();
    void calibrationNotAvailableAtClick();
    void resultDialogCases();
    void animationCyclesThePictures();
    void helpShowsThePicture();
};

namespace {

// The error label shows its message in bold red. The checks compare the label against
// kRed.arg(message), or against an empty QString when every check passes.
const QString kRed = "<b><font color=red>%1</font></b>";

// Holds a started rig and one calibration dialog built on the rig's io and versions. Members are
// destroyed in reverse order, so the dialog goes before the rig it uses.
struct Open {
    MtRig rig;
    std::unique_ptr<MtCalibrationDlg> dlg;

    bool start(int minor, const Params &params = {}, double scale = 1.0)
    {
        if (!rig.start(minor, params, scale))
            return false;
        dlg = std::make_unique<MtCalibrationDlg>(rig.io.get(), nullptr, &rig.versions);
        // onShowDlg is called by name through the meta-object system, so it runs the opening
        // checks before the dialog is shown.
        QMetaObject::invokeMethod(dlg.get(), "onShowDlg");
        dlg->show();
        return true;
    }
    // Builds a new dialog on the rig that is already running. A fault armed in the sim after
    // start, such as lockOnce, is then met by this dialog's opening checks.
    void reopen()
    {
        dlg = std::make_unique<MtCalibrationDlg>(rig.io.get(), nullptr, &rig.versions);
        QMetaObject::invokeMethod(dlg.get(), "onShowDlg");
        dlg->show();
    }
    Ui_MtCalibrationDlgClass &ui() { return dlg->form(); }
};

// Reads the result table of the result dialog and then presses a button of it.
struct ResultReader {
    // Holds the first row's three columns. Each call appends three more, so one shown result
    // dialog gives exactly three cells.
    QStringList cells;
    QString press;
    // Returns false when the modal widget has no table named "tableWidget". Otherwise it reads the
    // row and returns what clickButton gives for the button named by press.
    bool operator()(QWidget *w, int)
    {
        auto *t = w->findChild<QTableWidget *>("tableWidget");
        if (!t)
            return false;
        for (int c = 0; c < 3; ++c)
            cells << cellText(t, 0, c);
        return clickButton(w, press);
    }
};

} // namespace

// Each row gives the protocol minor, the sim parameters set before the link, the expected label
// text, whether Calibrate is enabled, and the queries that must appear in order.
void TestMtCalibration::checks_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("calibrate");
    QTest::addColumn<QStringList>("queries");   // the gets that must have been sent, in order
    // At minor 2 the expected query list is empty, which checks() turns into an exact comparison:
    // opening the dialog must send nothing at all.
    QTest::newRow("protocol 1.2") << 2 << Params() << kRed.arg("Measurement Tool is not available!") << false
                                  << QStringList();
    QTest::newRow("tracking not available")
        << 12 << Params{{"tracking available", "no"}} << kRed.arg("Tracking is not available!") << false
        << QStringList{"orvena2 get measurementtool available", "orvena2 get tracking available"};
    QTest::newRow("no tools") << 12 << Params{{"measurementtool number_of_tools", "0"}}
                              << kRed.arg("No Measurement Tool is defined!") << false
                              << QStringList{"orvena2 get measurementtool number_of_tools"};
    QTest::newRow("none calibrated") << 12 << Params{{"body calibrated measurementtool b01", "no"}}
                                     << kRed.arg("No Measurement Tool is calibrated!") << false
                                     << QStringList{"orvena2 get body calibrated measurementtool b01"};
    // Here tracking start is expected after the failed availability query, so tracking begins even
    // though Calibrate stays disabled.
    QTest::newRow("cal not available")
        << 12 << Params{{"cal available measurementtool", "no"}}
        << kRed.arg("Calibration Measurement Tool is not available!") << false
        << QStringList{"orvena2 get cal available measurementtool", "orvena2 tracking start"};
    // An empty text means the label must be hidden, as the visibility check in checks() compares
    // isVisible with !text.isEmpty().
    QTest::newRow("all passed") << 12 << Params() << QString() << true
                                << QStringList{"orvena2 get measurementtool number_of_tools",
                                               "orvena2 get cal available measurementtool",
                                               "orvena2 get status active", "orvena2 tracking start"};
}

void TestMtCalibration::checks()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(QString, text);
    QFETCH(bool, calibrate);
    QFETCH(QStringList, queries);
    Open o;
    QVERIFY2(o.start(minor, params), qPrintable(o.rig.error));
    QCOMPARE(o.ui().label_error->text(), text);
    QCOMPARE(o.ui().label_error->isVisible(), !text.isEmpty());
    QCOMPARE(o.ui().pushButton_calibrate->isEnabled(), calibrate);
    // MtRig::start clears the sim log, so these lines are only what opening the dialog sent.
    const QStringList lines = o.rig.lines();
    // With no expected queries the log must be empty. Otherwise only the order of the listed lines
    // is checked, and other lines may come between them.
    if (queries.isEmpty())
        QCOMPARE(lines, QStringList());
    else
        QVERIFY2(isOrderedSubsequence(lines, queries), qPrintable(lines.join('\n')));
    // For a failing row whose list does not name tracking start, tracking must not have been
    // started.
    if (!calibrate && !queries.contains("orvena2 tracking start"))
        QVERIFY(!lines.contains("orvena2 tracking start"));
    // When no tool is defined, the checks end before any body calibration is queried.
    if (text.contains("defined"))
        QVERIFY(o.rig.linesStartingWith("orvena2 get body calibrated").isEmpty());
}

// Protocol minor 9 with a locked configuration: the label stays hidden, but the window icon
// becomes the lock picture.
void TestMtCalibration::lockedShowsLockAndNoCalibrate()
{
    Open o;
    QVERIFY(o.rig.start(9));
    QVERIFY(o.rig.lockOnce());
    // The fault is armed after start, so only a dialog built afterwards sees the locked answer.
    o.reopen();
    QVERIFY(o.ui().label_error->isHidden());
    QVERIFY(!o.ui().pushButton_calibrate->isEnabled());
    // Both icons are rendered to 48x48 images, and their pixels are compared.
    QCOMPARE(o.dlg->windowIcon().pixmap(48, 48).toImage(), QIcon(":/lock.png").pixmap(48, 48).toImage());
    // Even when locked, the dialog queries is_changeable and then starts tracking.
    QVERIFY(isOrderedSubsequence(o.rig.lines(), {"orvena2 get config is_changeable", "orvena2 tracking start"}));
}

void TestMtCalibration::runAcceptAndClose()
{
    Open o;
    // A clock scale of 100 makes the sim's run fast. The seeded residual 0.127 appears in the
    // result table as "0.13", with two decimals.
    QVERIFY(o.start(12, {{"sim measurementtool tip_residual", "0.127"}}, 100.0));
    QCOMPARE(o.rig.sim.measurementState(), QString("mea"));
    // Clearing the events and the log leaves only the traffic caused by the Calibrate click for
    // the comparisons.
    o.rig.events.clear();
    o.rig.sim.clearLog();
    ResultReader reader;
    reader.press = "Accept";
    // std::ref makes the answerer call this very reader, so reader.cells can be checked
    // afterwards. A copy would leave them empty.
    ModalAnswerer watcher("MtResultDlg", std::ref(reader));
    // The click returns only after the result dialog has been answered, since seen() is already 1
    // on the next line.
    o.ui().pushButton_calibrate->click();
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(reader.cells, (QStringList{"M1", "MR1", "0.13"}));
    QCOMPARE(o.rig.events.texts(),
             (QStringList{"Measurement Tool calibration started", "Measurement Tool calibration finished"}));
    // Tracking is stopped before the run. The id, reference and residual are read, the result is
    // accepted, and tracking restarts.
    QVERIFY(isOrderedSubsequence(o.rig.lines(), {"orvena2 tracking stop", "orvena2 cal measurementtool start",
                                                 "orvena2 get measurementtool calibration_body_id",
                                                 "orvena2 get measurementtool reference_of_tool b01",
                                                 "orvena2 get measurementtool calibration_tip_residual",
                                                 "orvena2 measurementtool accept_new_calibration",
                                                 "orvena2 tracking start"}));
    // Accepting marks tool b01's tip as calibrated in the sim.
    QCOMPARE(o.rig.sim.param("measurementtool tip_calibrated b01"), QString("yes"));
    QCOMPARE(o.rig.sim.measurementState(), QString("mea"));
    o.rig.sim.clearLog();
    // Exit hides the dialog, stops the animation and sends exactly one tracking line, a stop. This
    // leaves the sim with no measurement.
    o.ui().pushButton_exit->click();
    QVERIFY(!o.dlg->isVisible());
    QVERIFY(!o.dlg->animationRunning());
    QCOMPARE(o.rig.linesStartingWith("orvena2 tracking"), QStringList{"orvena2 tracking stop"});
    QCOMPARE(o.rig.sim.measurementState(), QString("none"));
    // Closing with tracking already off sends no stop.
    QMetaObject::invokeMethod(o.dlg.get(), "onShowDlg");
    o.rig.sim.setMeasurementState("none");
    o.rig.sim.clearLog();
    QMetaObject::invokeMethod(o.dlg.get(), "reject");
    QCOMPARE(o.rig.linesStartingWith("orvena2 tracking"), QStringList());
}

// With refuse_accept set, the accept fails. A third event line reports it, after the started and
// finished lines.
void TestMtCalibration::refusedAcceptGivesOneErrorLine()
{
    Open o;
    QVERIFY(o.start(12, {{"sim measurementtool refuse_accept", "yes"}}, 100.0));
    o.rig.events.clear();
    ResultReader reader;
    reader.press = "Accept";
    ModalAnswerer watcher("MtResultDlg", std::ref(reader));
    o.ui().pushButton_calibrate->click();
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(o.rig.events.texts(), (QStringList{"Measurement Tool calibration started",
                                             "Measurement Tool calibration finished",
                                             "Error: Unable to accept calibration"}));
    QCOMPARE(o.rig.sim.param("measurementtool tip_calibrated b01"), QString("yes"));   // the seed's, untouched
}

// Clock scale 1.0 keeps the run slow, so the progress dialog is still open when it is cancelled
// after a 100 ms wait.
void TestMtCalibration::cancelledRunRestartsTrackingWithoutResult()
{
    Open o;
    QVERIFY(o.start(12, {}, 1.0));
    o.rig.events.clear();
    o.rig.sim.clearLog();
    ModalAnswerer progress("CalibrationProgressDlg", [](QWidget *w, int) {
        QTest::qWait(100);
        return clickButton(w, "Cancel");
    });
    ModalAnswerer results("MtResultDlg", [](QWidget *w, int) { return clickButton(w, "Cancel"); });
    o.ui().pushButton_calibrate->click();
    QCOMPARE(progress.seen(), 1);
    // A cancelled run never shows the result dialog.
    QCOMPARE(results.seen(), 0);
    QCOMPARE(o.rig.events.texts(),
             (QStringList{"Measurement Tool calibration started", "Measurement Tool calibration aborted"}));
    // A cancelled run sends cal stop and then restarts tracking. No result is read and none is
    // accepted.
    QVERIFY(isOrderedSubsequence(o.rig.lines(), {"orvena2 cal measurementtool start", "orvena2 cal measurementtool stop",
                                                 "orvena2 tracking start"}));
    QVERIFY(o.rig.linesStartingWith("orvena2 get measurementtool calibration").isEmpty());
    QVERIFY(o.rig.linesStartingWith("orvena2 measurementtool accept").isEmpty());
}

// Availability is withdrawn after the dialog opened, so the opening checks passed and the click
// must check again.
void TestMtCalibration::calibrationNotAvailableAtClick()
{
    Open o;
    QVERIFY(o.start(12));
    o.rig.sim.setParam("cal available measurementtool", "no");
    o.rig.events.clear();
    // The answerer presses OK on the message box and records its title and text.
    ModalAnswerer answerer;
    answerer.answer("OK");
    o.ui().pushButton_calibrate->click();
    QCOMPARE(answerer.titles(), QStringList{"Measurement Tool Calibration"});
    QCOMPARE(answerer.texts(), QStringList{"Measurement Tool calibration is not available"});
    // A run refused at the click logs no event and sends no cal command.
    QCOMPARE(o.rig.events.texts(), QStringList());
    QVERIFY(o.rig.linesStartingWith("orvena2 cal ").isEmpty());
}

// Drives MtResultDlg directly on a fresh rig for each case, without the calibration dialog.
void TestMtCalibration::resultDialogCases()
{
    struct Case {
        const char *name;
        Params params;
        const char *fault;
        QStringList cells;
        QStringList messages;
    };
    // Each case gives the parameters set before the link, an optional fault armed after the run
    // starts, the expected table cells and the expected event texts.
    const QList<Case> cases = {
        {"tool b03 with reference b02",
         {{"sim measurementtool tip_residual", "0.3456"}, {"measurementtool reference_of_tool b03", "b02"}},
         nullptr, {"M3", "MR2", "0.35"}, {}},
        {"no reference", {{"measurementtool reference_of_tool b03", "none"}}, nullptr, {"M3", "", "0.08"}, {}},
        {"id refused", {}, "error orvena2 err -9 \"no\" @ orvena2 get measurementtool calibration_body_id",
         {"", "", "0.08"}, {"Error: Unable to get tool id"}},
        {"id not a body", {}, "error orvena2 set measurementtool calibration_body_id x; rm @ orvena2 get measurementtool calibration_body_id",
         {"", "", "0.08"}, {"Error: Unable to get tool id"}},
    };
    // A fresh rig per case keeps one case's parameters and faults out of the next.
    for (const Case &c : cases) {
        MtRig rig;
        QVERIFY(rig.start(12, c.params));
        // A run on tool 3: the only calibrated body.
        rig.sim.setParam("measurementtool number_of_tools", "3");
        rig.sim.setParam("body calibrated measurementtool b01", "no");
        rig.sim.setParam("body calibrated measurementtool b03", "yes");
        char reply[256];
        rig.io->configure_next_cmd(false, -1, true);
        // Starts the calibration run directly through io, so the result dialog has a run to
        // report.
        QCOMPARE(rig.io->execute_cmd(reply, "orvena2 cal measurementtool start"), 0);
        if (c.fault)
            QVERIFY(rig.sim.fault(c.fault));
        rig.sim.clearLog();
        rig.events.clear();
        MtResultDlg dlg(rig.io.get(), nullptr);
        ResultReader reader;
        reader.press = "Cancel";
        ModalAnswerer watcher("MtResultDlg", std::ref(reader));
        // With Cancel pressed, update_and_exec is expected to return -1.
        QCOMPARE(dlg.update_and_exec(), -1);
        // A residual of 0.3456 appears as "0.35". Without a seeded residual the cell reads "0.08",
        // and a failed id leaves the tool and reference cells empty.
        QCOMPARE(reader.cells, c.cells);
        QCOMPARE(rig.events.texts(), c.messages);
        // When the tool id cannot be read, the reference is never queried.
        if (c.fault)
            QVERIFY(rig.linesStartingWith("orvena2 get measurementtool reference_of_tool").isEmpty());
        // The residual is still queried in every case. Nothing starting with "orvena2
        // measurementtool" is sent, so Cancel accepts nothing.
        QVERIFY(!rig.linesStartingWith("orvena2 get measurementtool calibration_tip_residual").isEmpty());
        QVERIFY(rig.linesStartingWith("orvena2 measurementtool").isEmpty());
    }
}

// Collects the picture's cache key each time it changes, until five are seen, with a 4 s limit.
void TestMtCalibration::animationCyclesThePictures()
{
    Open o;
    QVERIFY(o.start(12));
    QVERIFY(o.dlg->animationRunning());
    // Without this resource every pixmap would be null, and the wait below could only time out.
    QVERIFY(!QPixmap(":/image1.png").isNull());
    QList<qint64> seen;
    QVERIFY(waitUntil([&] {
        const QPixmap p = o.ui().label_picMesstaster->pixmap(Qt::ReturnByValue);
        if (!p.isNull() && (seen.isEmpty() || seen.last() != p.cacheKey()))
            seen << p.cacheKey();
        return seen.size() >= 5;
    }, 4000));
    // The fifth picture equals the first and the first four differ, so the animation cycles
    // through four pictures.
    QCOMPARE(seen.at(4), seen.at(0));
    QCOMPARE(QSet<qint64>(seen.begin(), seen.begin() + 4).size(), 4);
    // The shown picture is 162x244.
    QCOMPARE(o.ui().label_picMesstaster->pixmap(Qt::ReturnByValue).size(), QSize(162, 244));
}

void TestMtCalibration::helpShowsThePicture()
{
    // The help dialog is built without a parent, and its picture, title, text and minimum size are
    // checked.
    MtHelpDlg help(nullptr);
    help.show();
    auto *pic = help.findChild<QLabel *>("label_pic");
    QVERIFY(pic);
    QCOMPARE(pic->pixmap(Qt::ReturnByValue).size(), QSize(242, 368));
    QCOMPARE(help.windowTitle(), QString("Measurement Tool Tip Calibration Help"));
    auto *text = help.findChild<QLabel *>("label");
    QVERIFY(text->text().contains("Result of the Measurement Tool Tip calibration:"));
    QVERIFY(help.width() >= 690 && help.height() >= 430);
}

QTEST_MAIN(TestMtCalibration)
#include "tst_mt_calibration.moc"
