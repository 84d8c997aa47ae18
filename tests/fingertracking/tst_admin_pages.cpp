// The finger tracking administration dialog's custom body calibration,
// tactile and tactile test pages, against the stand-in Controller.
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBox>

#include "AdminRig.h"
#include "BackendVersions.h"
#include "CalibrationProgressDlg.h"
#include "ModalAnswerer.h"
#include "SliderDelegate.h"
#include "TempHome.h"

using Params = QList<QPair<QString, QString>>;
// Lets Params, a list of key and value pairs for the sim, serve as a QtTest data column, as
// deviceList_data does.
Q_DECLARE_METATYPE(Params)

namespace {

// Serves both as the geometry id assigned to hand 1's body and as the key of that geometry's
// tactile feedback gain. The geometry tests and the gain tests therefore rely on the same value.
const QString kAnna = "65a1b2c3-4d5e6";   // hand 1's geometry, gain 0.6
// A "#" followed by 69 dashes. In the body calibration log this line opens and closes the body of
// each record, as the expected records in bodyCalAccepted_data show.
const QString kRule = "#" + QString(69, '-');

// Hand 1's body calibrated from the library's hand target Hand_L (t05).
Params hand1OnHandL(Params params = {})
{
    // Takes the argument by value and appends two pairs: body b01 named after Hand_L, and target
    // t05 marked as calibrated by that body. It returns the list, so callers can put their own
    // pairs first.
    return params << qMakePair(QString("body targetlib_name fingertracking b01"), QString("Hand_L"))
                  << qMakePair(QString("targetlib target_status_calibrated t05"), QString("fingertracking b01"));
}

// Keeps the lines in their original order. The break stops at the first matching prefix, so a line
// that matches two prefixes is still listed once. An empty prefix list yields an empty result.
QStringList linesStartingWith(const QStringList &lines, const QStringList &prefixes)
{
    QStringList out;
    for (const QString &l : lines)
        for (const QString &p : prefixes)
            if (l.startsWith(p)) {
                out << l;
                break;
            }
    return out;
}

// Returns an empty string when the log cannot be opened, so callers cannot tell a missing log from
// an empty one. The bytes are read as Latin-1.
QString readLog(const TempHome &home)
{
    QFile f(home.path() + "/.BEX/Orvena2/bodycal_out.txt");
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// True only when the file opens and every byte of content is written; a short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Clicks OK (or Cancel) in every body calibration result dialog that shows.
struct ResultAnswer {
    // Watches for widgets of class BodyCalibrationResultDlg and clicks the button with the given
    // text in each one. The answerer lives as long as this object, so the object must outlast the
    // run() that shows the dialogs.
    explicit ResultAnswer(const QString &button)
        : answerer("BodyCalibrationResultDlg", [button](QWidget *w, int) { return clickButtonByText(w, button); })
    {
    }
    ModalAnswerer answerer;
};

} // namespace

// Each test builds its own Rig and starts the sim with protocol 1.minor and optional parameters.
// It then either calls dialog methods directly or uses run(), whose callback acts once the dialog
// is the active modal widget, after which Exit is clicked. Values are gathered inside the callback
// and checked after run() returns, against the lines the sim received and the rig's event texts.
class TestAdminPages : public QObject
{
    Q_OBJECT
private slots:
    // Without native dialogs, QFileDialog is a Qt widget, so the file answerers below can find it
    // and fill in a path.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // ---- custom body calibration ----

    void bodyCalPreparation_data()
    {
        // The commands depend on the protocol. Version 1.10 sets the marker minimum quality before
        // the availability query. Version 1.11.2 sends only the query. Version 1.12 sets target
        // type and coordinate type before it. For 1.12 the row passes patch -1 to VersionInfo.
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("1.10") << 10 << 0
                              << QStringList({"orvena2 set bodycal marker_min_quality 0.01", "orvena2 get cal available body"});
        QTest::newRow("1.11.2") << 11 << 2 << QStringList({"orvena2 get cal available body"});
        QTest::newRow("1.12") << 12 << -1
                              << QStringList({"orvena2 set bodycal target_type tt_std",
                                              "orvena2 set bodycal coordinate_type due_to_body",
                                              "orvena2 get cal available body"});
    }
    void bodyCalPreparation()
    {
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(QStringList, lines);
        Rig rig;
        // The sim reports body calibration as unavailable, so the dialog refuses the start right
        // after its query.
        QVERIFY(rig.start(1, minor, {{"cal available body", "no"}}));
        // Overridden after start so the dialog sees the row's patch level, while the sim was
        // started with 1.minor.
        rig.versions.protocol_version = VersionInfo(1, minor, patch);
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        QStringList sent;
        run(dlg, [&] {
            // Cleared inside the callback so that commands sent while the page was built are not
            // counted.
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_bc->click();
            sent = rig.sim.receivedLines();
        }, 2);
        // Nothing but the preparation and the availability query: the start is refused.
        QCOMPARE(sent, lines);
        QCOMPARE(boxes.titles(), QStringList({"Orvena2"}));
        QCOMPARE(boxes.boxTexts(), QStringList({"Calibration start unsuccessful."}));
    }

    void bodyCalAccepted_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("markers");
        QTest::addColumn<QStringList>("record");   // after the header line
        // Markers are printed with three decimals, right-aligned in 15 columns. For example, m02's
        // -12.3456 from the sim becomes -12.346; m01 carries only zeros.
        const QString m1 = "orvena2 set body marker fingertracking b01 m01          0.000          0.000          0.000";
        const QString m2 = "orvena2 set body marker fingertracking b01 m02        120.000        -12.346          0.000";
        const QString c1 =
            "orvena2 set body marker_cylinder fingertracking b01 m01          0.000          0.000          0.000          0.000";
        const QString c2 =
            "orvena2 set body marker_cylinder fingertracking b01 m02          0.000          0.000          1.000          2.500";
        // From 1.12 on, a record holds the marker count and the target type, then each marker's
        // position followed by its cylinder line. Below 1.12 the type and cylinder lines are left
        // out. Every record closes with the rule and two empty lines.
        QTest::newRow("0 markers") << 12 << "tt_std" << 0
                                   << QStringList({kRule, "orvena2 set body number_of_marker fingertracking b01 0",
                                                   "orvena2 set body target_type fingertracking b01 tt_std", kRule, "",
                                                   ""});
        QTest::newRow("cylinders from 1.12")
            << 12 << "tt_5dof_cyl" << 2
            << QStringList({kRule, "orvena2 set body number_of_marker fingertracking b01 2",
                            "orvena2 set body target_type fingertracking b01 tt_5dof_cyl", m1, c1, m2, c2, kRule, "", ""});
        QTest::newRow("no type, no cylinders below 1.12")
            << 11 << "tt_5dof_cyl" << 2
            << QStringList({kRule, "orvena2 set body number_of_marker fingertracking b01 2", m1, m2, kRule, "", ""});
    }
    void bodyCalAccepted()
    {
        QFETCH(int, minor);
        QFETCH(QString, type);
        QFETCH(int, markers);
        QFETCH(QStringList, record);
        TempHome home;
        QVERIFY(QDir().mkpath(home.path() + "/.BEX/Orvena2"));
        Rig rig;
        // The sim's new calibration has the row's marker count and type, a fixed position and
        // cylinder for m02, and a half-second calculation.
        QVERIFY(rig.start(1, minor,
                          {{"bodycal new_number_of_marker", QString::number(markers)},
                           {"bodycal new_target_type", type},
                           {"bodycal new_marker m02", "120.0 -12.3456 0"},
                           {"bodycal new_marker_cylinder m02", "0 0 1 2.5"},
                           {"sim cal calc_duration body", "0.5"}}));
        // Speeds up the sim's clock so the half-second calculation finishes quickly.
        QVERIFY(rig.sim.setClockScale(50));
        // The stand-in refuses to take over an empty calibration; this Controller takes it.
        if (markers == 0)
            QVERIFY(rig.sim.fault("error orvena2 ok @ orvena2 bodycal accept_new_calibration"));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ResultAnswer ok("OK");
        QString geometryAfter;
        run(dlg, [&] {
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_bc->click();
            // Read while the dialog is still open, right after the calibration, to show that the
            // geometry column was already cleared.
            geometryAfter = cell(dlg.modelSelectedHands, 0, 2);
        }, 2);
        QCOMPARE(ok.answerer.seen(), 1);
        // Only calibration and geometry commands are kept. The expected order puts the geometry
        // unassignment after the start but before the accept, and the reference is set last.
        const QStringList wire = linesStartingWith(rig.sim.receivedLines(),
                                                   {"orvena2 set fingertracking", "orvena2 bodycal", "orvena2 set bodycal reference",
                                                    "orvena2 cal body start"});
        QCOMPARE(wire, QStringList({"orvena2 cal body start", "orvena2 set fingertracking hand_geometry_of_body b01 none",
                                    "orvena2 bodycal accept_new_calibration fingertracking b01",
                                    "orvena2 set bodycal reference fingertracking b01"}));
        QVERIFY(geometryAfter.isEmpty());
        const QStringList events = rig.events.texts();
        // Checks that the two events occur in this order, allowing other events between them.
        QVERIFY(isOrderedSubsequence(events, {"calibration started", "calibration applied"}));

        const QStringList log = readLog(home).split('\n');
        // The header names the body and a creation time: weekday, month, space-padded day, time
        // and four-digit year. On failure the whole line is printed.
        QVERIFY2(QRegularExpression("^#Bodycalibration fingertracking b01 created \\w{3} \\w{3} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}$")
                     .match(log.value(0))
                     .hasMatch(),
                 qPrintable(log.value(0)));
        // The record, then the line end of the last line.
        QCOMPARE(log.mid(1), record + QStringList({""}));
    }

    void bodyCalNoLogFolder()
    {
        TempHome home;   // no ~/.BEX/Orvena2: the record is dropped, the calibration still applied
        Rig rig;
        QVERIFY(rig.start(1, 12));
        QVERIFY(rig.sim.setClockScale(50));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ResultAnswer ok("OK");
        run(dlg, [&] { dlg.ui.pushButton_calibrate_bc->click(); }, 2);
        QVERIFY(rig.events.texts().contains("calibration applied"));
        QVERIFY(!QFile::exists(home.path() + "/.BEX/Orvena2/bodycal_out.txt"));
        // Not even the parent folder is created, so the record is dropped rather than written into
        // a new folder.
        QVERIFY(!QDir(home.path() + "/.BEX").exists());
    }

    void bodyCalNotApplied_data()
    {
        // Each row names a way of not applying a calibration and the event it must log.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("event");
        QTest::newRow("discarded") << "discard" << "calibration discarded";
        QTest::newRow("cancelled") << "cancel" << "calibration canceled";
        QTest::newRow("accept refused") << "refuse" << "Error: Unable to accept the new calibration";
    }
    void bodyCalNotApplied()
    {
        QFETCH(QString, how);
        QFETCH(QString, event);
        TempHome home;
        QVERIFY(QDir().mkpath(home.path() + "/.BEX/Orvena2"));
        Rig rig;
        QVERIFY(rig.start(1, 12));
        // The cancel row keeps the clock at normal speed, so the run is still going when the
        // progress dialog is rejected. The other rows run fast to reach the result dialog.
        QVERIFY(rig.sim.setClockScale(how == "cancel" ? 1 : 50));
        if (how == "refuse")
            QVERIFY(rig.sim.fault("error orvena2 err -4 \"no\" @ orvena2 bodycal accept_new_calibration"));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // The discard row answers the result dialog with Cancel. The refuse row clicks OK and has
        // the sim refuse the accept command.
        ResultAnswer answer(how == "discard" ? "Cancel" : "OK");
        // Returns true without acting, except in the cancel row, where it rejects the progress
        // dialog and so stops the run.
        ModalAnswerer progress("CalibrationProgressDlg", [&](QWidget *w, int) {
            if (how != "cancel")
                return true;
            static_cast<QDialog *>(w)->reject();
            return true;
        });
        run(dlg, [&] {
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_bc->click();
        }, 2);
        const QStringList events = rig.events.texts();
        QVERIFY2(events.contains(event), qPrintable(events.join('\n')));
        QVERIFY(!events.contains("calibration applied"));
        // None of the three ways writes a log record.
        QVERIFY(readLog(home).isEmpty());
        const QStringList lines = rig.sim.receivedLines();
        QVERIFY(!lines.contains("orvena2 set bodycal reference fingertracking b01"));
        // Only the refuse row gets as far as sending the accept command.
        QCOMPARE(lines.contains("orvena2 bodycal accept_new_calibration fingertracking b01"), how == "refuse");
        // The unassignment comes before the Controller's answer and stays.
        QCOMPARE(lines.contains("orvena2 set fingertracking hand_geometry_of_body b01 none"), how == "refuse");
    }

    void markerCountMessage()
    {
        Rig rig;
        QVERIFY(rig.start(1, 12, {{"status number_of_marker", "3"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // The progress dialog is built but never shown. Emitting its signal by hand drives the
        // administration dialog's slot without a calibration run.
        CalibrationProgressDlg progress(rig.io.get(), nullptr, &rig.versions, false);
        // String-based connections fail only at run time, so the result of connect is checked.
        QVERIFY(QObject::connect(&progress, SIGNAL(progress_changed(double, double)), &dlg,
                                 SLOT(onCalProgress_bc(double, double))));
        QLabel *info = progress.findChild<QLabel *>("label_info");
        QVERIFY(info);
        // Counts every received line that contains the query, so clearing the log just below sets
        // the baseline to zero.
        auto queries = [&] { return rig.sim.receivedLines().filter("status number_of_marker").size(); };
        rig.sim.clearLog();
        emit progress.progress_changed(0.02, 0.5);   // the first report
        QCOMPARE(queries(), 1);
        // The count is shown as large, bold, centred HTML, which needs a label that does not force
        // plain text.
        QCOMPARE(info->text(), QString("<html><body>detected markers of new body:<p><center><b><font size=20>3"
                                       "</font></b></center></p></body></html>"));
        QVERIFY(info->textFormat() != Qt::PlainText);
        QVERIFY(rig.sim.setParam("status number_of_marker", "5"));
        emit progress.progress_changed(0.06, 0.5);   // 4 points on: not yet
        QCOMPARE(queries(), 1);
        emit progress.progress_changed(0.075, 0.5);  // 5.5 points on
        QCOMPARE(queries(), 2);
        QVERIFY(info->text().contains(">5</font>"));
        // An unreadable count keeps the one shown.
        QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get status number_of_marker"));
        // 0.2 is 12.5 points past the last query at 0.075, so a query goes out and fails.
        emit progress.progress_changed(0.2, 0.5);
        QCOMPARE(queries(), 3);
        QVERIFY(info->text().contains(">5</font>"));
    }

    void loadOneFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("uploaded");
        // OK accepts the loaded body and uploads it; Cancel drops it.
        QTest::newRow("accepted") << "OK" << true;
        QTest::newRow("rejected") << "Cancel" << false;
    }
    void loadOneFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, uploaded);
        TempHome home;
        // The file is named after hand 2's body. Its first line, 3, is sent as the marker count,
        // and three coordinate lines follow.
        const QString path = home.path() + "/fingertracking b02.txt";
        QVERIFY(writeFile(path, "3\n0 0 0\n0 0 10\n0 0 20\n"));
        Rig rig;
        // Hand 2 starts with an assigned geometry, so a successful load can be seen to unassign
        // it.
        QVERIFY(rig.start(1, 12, {{"fingertracking hand_geometry_of_body b02", kAnna},
                                  {"fingertracking hand_geometry_for_body_available b02 " + kAnna, "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ResultAnswer result(answer);
        ModalAnswerer files("QFileDialog", [&](QWidget *w, int) {
            // Fills the path into the file dialog and accepts it.
            ModalAnswerer::chooseFile(w, path);
            return true;
        });
        QString geometry1, geometry2;
        run(dlg, [&] {
            // Row 1 is hand 2, body b02.
            pick(dlg.ui.tableView_selectedHands_bc, 1);
            rig.sim.clearLog();
            dlg.ui.pushButton_load_bc->click();
            geometry1 = cell(dlg.modelSelectedHands, 0, 2);
            geometry2 = cell(dlg.modelSelectedHands, 1, 2);
        }, 2);
        const QStringList lines = rig.sim.receivedLines();
        QCOMPARE(lines.contains("orvena2 set body number_of_marker fingertracking b02 3"), uploaded);
        // Only b02's geometry is changed, and only on upload; hand 1 keeps the geometry it shows.
        QCOMPARE(lines.filter("hand_geometry_of_body b0").filter("orvena2 set").join('|'),
                 uploaded ? QString("orvena2 set fingertracking hand_geometry_of_body b02 none") : QString());
        QCOMPARE(geometry1, QString("Anna left"));
        QCOMPARE(geometry2.isEmpty(), uploaded);
        // The reference is set before the geometry is unassigned, and the body description is read
        // after both to refresh the table.
        if (uploaded)
            QVERIFY(isOrderedSubsequence(lines, {"orvena2 set bodycal reference fingertracking b02",
                                                 "orvena2 set fingertracking hand_geometry_of_body b02 none",
                                                 "orvena2 get body desc fingertracking b02"}));
    }

    void loadSeveralFiles()
    {
        TempHome home;
        QVERIFY(writeFile(home.path() + "/fingertracking b01.txt", "3\n0 0 0\n0 0 10\n0 0 20\n"));
        QVERIFY(writeFile(home.path() + "/fingertracking b02.txt", "3\n0 0 0\n0 0 10\n0 0 30\n"));
        Rig rig;
        QVERIFY(rig.start(1, 12, {{"body desc fingertracking b02", "\"Right \"\"hand\""}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer files("QFileDialog", [&](QWidget *w, int) {
            // Both file names go into a single entry, each one quoted, the form a multi-selection
            // file dialog accepts.
            ModalAnswerer::chooseFile(w, home.path() + "/\"fingertracking b01.txt\" \"fingertracking b02.txt\"");
            return true;
        });
        QStringList listed;
        // Keeps the list of files the load dialog received, then accepts the load.
        ModalAnswerer loader("BodyLoadDlg", [&](QWidget *w, int) {
            auto *load = static_cast<BodyLoadDlg *>(w);
            listed = load->bodyFiles;
            load->accept();
            return true;
        });
        QString name2;
        run(dlg, [&] {
            pick(dlg.ui.tableView_selectedHands_bc, 0);
            rig.sim.clearLog();
            dlg.ui.pushButton_load_bc->click();
            name2 = cell(dlg.modelSelectedHands, 1, 1);
        }, 2);
        QCOMPARE(listed.size(), 2);
        // The load dialog's known bodies include b02.
        QVERIFY(dlg.bodyLoadDlg.knownBodies.join('|').contains("fingertracking b02"));
        // Every hand is looked at; only hand 1 has a geometry to lose.
        QCOMPARE(linesStartingWith(rig.sim.receivedLines(), {"orvena2 set fingertracking", "orvena2 get fingertracking hand_geometry_of_body",
                                                             "orvena2 get body desc"}).mid(0, 5),
                 QStringList({"orvena2 get fingertracking hand_geometry_of_body b01",
                              "orvena2 set fingertracking hand_geometry_of_body b01 none",
                              "orvena2 get body desc fingertracking b01",
                              "orvena2 get fingertracking hand_geometry_of_body b02",
                              "orvena2 get body desc fingertracking b02"}));
        // The description read back for b02 becomes the name in column 1 of hand 2's row.
        QCOMPARE(name2, QString("Right hand"));
    }

    void bodyCalEnablers()
    {
        Rig rig;
        // With zero hands, load and calibrate must be disabled while save stays enabled.
        QVERIFY(rig.start(1, 12, {{"fingertracking number_of_hands", "0"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool load = true, calibrate = true, save = false;
        run(dlg, [&] {
            load = dlg.ui.pushButton_load_bc->isEnabled();
            calibrate = dlg.ui.pushButton_calibrate_bc->isEnabled();
            save = dlg.ui.pushButton_save_bc->isEnabled();
        }, 2);
        QVERIFY(!load && !calibrate && save);
    }

    void saveFilesPreselectsHand()
    {
        Rig rig;
        QVERIFY(rig.start(1, 12));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList entries, selected;
        // Records every list entry and which entries are selected, then accepts the save dialog.
        ModalAnswerer saver("BodySaveDlg", [&](QWidget *w, int) {
            auto *list = w->findChild<QListWidget *>();
            for (int i = 0; list && i < list->count(); ++i) {
                entries << list->item(i)->text();
                if (list->item(i)->isSelected())
                    selected << list->item(i)->text();
            }
            static_cast<QDialog *>(w)->accept();
            return true;
        });
        run(dlg, [&] {
            pick(dlg.ui.tableView_selectedHands_bc, 0);
            dlg.ui.pushButton_save_bc->click();
        }, 2);
        QCOMPARE(entries, QStringList({"Left hand (Hand target 01)"}));   // calibrated hand bodies only
        QCOMPARE(selected, entries);
    }

    void targetLibraryHelpers()
    {
        Rig rig;
        // Three bodies, with at most four allowed.
        QVERIFY(rig.start(1, 12, {{"body number_of_bodies fingertracking", "3"},
                                  {"body calibrated fingertracking b03", "yes"},
                                  {"fingertracking max_number_of_bodies", "4"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // b01 and b03 calibrated, b02 free.
        int bodies = 0, free = 0;
        // Returns the free count, 1, and reports the body count, 3, through its argument.
        QCOMPARE(dlg.getNumberOfFreeSlots(bodies), 1);
        QCOMPARE(bodies, 3);
        // One new target fits the one free body, so no box is shown and no count is changed.
        QVERIFY(dlg.checkNumberForNew(1, bodies, free));
        QCOMPARE(free, 1);
        {
            // Three targets need 5 bodies, more than the 4 allowed.
            ModalAnswerer boxes("QMessageBox");
            boxes.setFallback("OK");
            QVERIFY(!dlg.checkNumberForNew(3, bodies, free));
            QCOMPARE(boxes.titles(), QStringList({"Warning"}));
        }
        {
            ModalAnswerer boxes("QMessageBox");
            boxes.answer("&Yes");
            rig.sim.clearLog();
            // Two targets but only one free body, so one more body is needed: 3 + 1 = 4, which is
            // within the limit. After Yes, the count becomes 4 and the free count becomes 2.
            QVERIFY(dlg.checkNumberForNew(2, bodies, free));
            QCOMPARE(boxes.titles(), QStringList({"Fingertracking Calibration"}));
            QCOMPARE(bodies, 4);
            QCOMPARE(free, 2);
            QVERIFY(rig.sim.receivedLines().contains("orvena2 set body number_of_bodies fingertracking 4"));
        }
        rig.sim.clearLog();
        // Clears b03: first its marker count is set to 0, then its description to empty.
        dlg.deleteOldCalibrations({3}, "fingertracking");
        QCOMPARE(rig.sets(), QStringList({"orvena2 set body number_of_marker fingertracking b03 0",
                                          "orvena2 set body desc fingertracking b03 \"\""}));

        // Two targets onto the free bodies b02 and b04 (b03 was freed above).
        QVERIFY(rig.sim.setParam("body calibrated fingertracking b03", "yes"));
        rig.sim.clearLog();
        {
            ModalAnswerer boxes("QMessageBox");
            boxes.setFallback("&No");   // keep the unused calibration of b03
            // Of the two names, only the first gets a calibrate command, onto b02.
            dlg.calibrateTheFingertrackingBodies({"Anna", "bad name"});
        }
        QCOMPARE(rig.sim.receivedLines().filter("calibrate_from_targetlib"),
                 QStringList({"orvena2 body calibrate_from_targetlib fingertracking b02 Anna"}));
    }


    // ---- target library ----

    void targetList()
    {
        Rig rig;
        // Short names come either quoted or bare. t07 has body type fingertracking, and t06 has a
        // custom calibration by b02.
        QVERIFY(rig.start(1, 12, hand1OnHandL({{"targetlib target_name t05", "'B1' \"Left hand target\""},
                                               {"targetlib target_name t06", "a1 \"Right hand target\""},
                                               {"targetlib target_name t07", "'A2' \"Small\""},
                                               {"targetlib target_bodytype t07", "'fingertracking'"},
                                               {"targetlib target_status_calibrated_custom t06", "fingertracking b02"}})));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        dlg.fillTargetList_tl();
        dlg.updateModelTargets_tl();
        QStandardItemModel *m = dlg.modelTargets_tl;
        auto rows = [&] {
            QStringList out;
            for (int r = 0; r < m->rowCount(); ++r)
                out << QStringList({cell(m, r, 0), cell(m, r, 1), cell(m, r, 2), cell(m, r, 4)}).join('|');
            return out;
        };
        // Only hand targets, by short name in character order; t05 is hand 1's ("Left hand").
        QCOMPARE(rows(), QStringList({"t07|A2|Small|no", "t05|B1|Left hand (Left hand target)|yes",
                                      "t08|Hand_R_small|Right hand target, small|no",
                                      "t06|a1|Right hand target|no"}));
        // Short names cannot be selected.
        QVERIFY(!(m->item(0, 1)->flags() & Qt::ItemIsSelectable));
        rig.sim.clearLog();
        // Refreshes the calibrated column after a custom check. Afterwards t06 shows custom and
        // t05's name loses the hand prefix.
        dlg.updateStatusCalibrated_tl();
        QCOMPARE(rows(), QStringList({"t07|A2|Small|no", "t05|B1|Left hand target|yes",
                                      "t08|Hand_R_small|Right hand target, small|no", "t06|a1|Right hand target|custom"}));
        QCOMPARE(rig.sim.receivedLines().value(0), QString("orvena2 targetlib check_custom_calibration"));
        // Only the custom status cell is enabled; a plain "no" cell has no flags.
        QCOMPARE(m->item(3, 4)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        QCOMPARE(m->item(0, 4)->flags(), Qt::ItemFlags(Qt::NoItemFlags));

        // Below 1.12 no custom match is asked.
        rig.versions.protocol_version = VersionInfo(1, 11, 0);
        rig.sim.clearLog();
        dlg.updateStatusCalibrated_tl();
        // The check command is still sent, but no per-target custom query follows, so t06 reads
        // "no".
        QVERIFY(rig.sim.receivedLines().filter("custom").size() == 1);   // the check command only
        QCOMPARE(cell(m, 3, 4), QString("no"));
    }

    // A failing target count leaves the list empty and Select disabled, and logs no event that
    // mentions a target.
    void targetListUnreadable()
    {
        Rig rig;
        QVERIFY(rig.start(1, 12));
        QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get targetlib number_of_targets"));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool select = true;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, 0);
            select = dlg.ui.pushButton_select_tl->isEnabled();
        });
        QCOMPARE(dlg.modelTargets_tl->rowCount(), 0);
        QVERIFY(!select);
        QVERIFY(!rig.events.texts().join('\n').contains("target"));
    }

    void selectTargetOfOtherHand()
    {
        // Hand 3 was calibrated from Hand_R; Hand_R goes to hand 1, which has a geometry.
        Rig rig;
        // Three hands and three bodies; b03 holds Hand_R's calibration, and the library marks
        // Hand_R as calibrated by b03.
        QVERIFY(rig.start(1, 12, {{"fingertracking number_of_hands", "3"},
                                  {"body number_of_bodies fingertracking", "3"},
                                  {"body calibrated fingertracking b03", "yes"},
                                  {"body desc fingertracking b03", "\"Carl\""},
                                  {"body targetlib_name fingertracking b03", "Hand_R"},
                                  {"targetlib target_status_calibrated t06", "fingertracking b03"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.answer("OK");
        QStringList hand1, hand3;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, 0);
            QStandardItemModel *m = dlg.modelTargets_tl;
            for (int r = 0; r < m->rowCount(); ++r)
                if (cell(m, r, 1) == "Hand_R")
                    pick(dlg.ui.tableView_targets_tl, r, 1);
            rig.sim.clearLog();
            dlg.ui.pushButton_select_tl->click();
            // Columns 1, 2 and 7 hold the name, the geometry and the target id.
            for (int c : {1, 2, 7}) {
                hand1 << cell(dlg.modelSelectedHands, 0, c);
                hand3 << cell(dlg.modelSelectedHands, 2, c);
            }
        });
        // A single question is asked, and it is about hand 1.
        QCOMPARE(boxes.boxTexts(), QStringList({"Overwrite body calibration data of hand H1?"}));
        const QStringList wire = linesStartingWith(rig.sim.receivedLines(),
                                                   {"orvena2 set", "orvena2 body calibrate_from_targetlib"});
        // The commands trace this. First b03 is freed: geometry, then description, then markers.
        // Then b01 is freed: geometry, then markers, then description. Hand_R is calibrated onto
        // b01, and b01's earlier geometry is set back.
        QCOMPARE(wire.mid(0, 8),
                 QStringList({"orvena2 set fingertracking hand_geometry_of_body b03 none",
                              "orvena2 set body desc fingertracking b03 \"\"",
                              "orvena2 set body number_of_marker fingertracking b03 0",
                              "orvena2 set fingertracking hand_geometry_of_body b01 none",
                              "orvena2 set body number_of_marker fingertracking b01 0",
                              "orvena2 set body desc fingertracking b01 \"\"",
                              "orvena2 body calibrate_from_targetlib fingertracking b01 Hand_R",
                              "orvena2 set fingertracking hand_geometry_of_body b01 " + kAnna}));
        // Hand 1 now shows the target's long name, its earlier geometry and Hand_R; hand 3's row
        // is blank.
        QCOMPARE(hand1, QStringList({"Right hand target", "Anna left", "Hand_R"}));
        QCOMPARE(hand3, QStringList({"", "", ""}));
    }

    void selectAsksOnlyForOtherCalibratedHands_data()
    {
        QTest::addColumn<int>("hand");
        QTest::addColumn<QString>("name");
        // No question is asked when the chosen hand is uncalibrated, or when its description
        // already equals the target's long name.
        QTest::newRow("uncalibrated hand") << 1 << "Right hand";
        QTest::newRow("same name") << 0 << "Right hand target";
    }
    void selectAsksOnlyForOtherCalibratedHands()
    {
        QFETCH(int, hand);
        QFETCH(QString, name);
        Rig rig;
        // Body numbers are one higher than row numbers: row 0 is body b01.
        QVERIFY(rig.start(1, 12, {{QString("body desc fingertracking b0%1").arg(hand + 1), "\"" + name + "\""}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("Cancel");
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, hand);
            QStandardItemModel *m = dlg.modelTargets_tl;
            for (int r = 0; r < m->rowCount(); ++r)
                if (cell(m, r, 1) == "Hand_R")
                    pick(dlg.ui.tableView_targets_tl, r, 1);
            dlg.ui.pushButton_select_tl->click();
        });
        QCOMPARE(boxes.seen(), 0);
        QVERIFY(rig.sim.receivedLines().contains(
            QString("orvena2 body calibrate_from_targetlib fingertracking b0%1 Hand_R").arg(hand + 1)));
    }

    void selectGeometryRestoredOnlyWhenItFits()
    {
        Rig rig;
        QVERIFY(rig.start(1, 12));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        QString geometry;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, 0);
            pick(dlg.ui.tableView_targets_tl, 1, 1);
            // The fault is set after the picks, so the page builds normally and only the later
            // availability check fails.
            QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get fingertracking hand_geometry_for_body_available b01"));
            rig.sim.clearLog();
            dlg.ui.pushButton_select_tl->click();
            geometry = cell(dlg.modelSelectedHands, 0, 2);
        });
        // Without an answer that the geometry fits, it is only unassigned and never set back.
        QCOMPARE(rig.sim.receivedLines().filter("set fingertracking hand_geometry_of_body"),
                 QStringList({"orvena2 set fingertracking hand_geometry_of_body b01 none"}));
        QVERIFY(geometry.isEmpty());
        // Below protocol 0.17 no geometry is read at all.
        rig.versions.protocol_version = VersionInfo(0, 16, 0);
        rig.sim.clearLog();
        QVERIFY(dlg.getAssignedHandGeoForHandId(0).isEmpty());
        QVERIFY(!dlg.storedHandGeoFitsToHand(0, kAnna));
        // At that protocol, neither call sends anything.
        QVERIFY(rig.sim.receivedLines().isEmpty());
    }

    void deselectTarget_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("event");
        // Markers are reset before the description. When the marker reset is refused, the
        // description is never sent. A refused description comes after both commands were sent.
        const QString markers = "orvena2 set body number_of_marker fingertracking b01 0";
        const QString desc = "orvena2 set body desc fingertracking b01 \"\"";
        const QString question = "Delete the calibration of fingertracking hand H1?";
        QTest::newRow("Cancel") << "Cancel" << "" << QStringList() << QStringList({question}) << "";
        QTest::newRow("OK") << "OK" << "" << QStringList({markers, desc}) << QStringList({question}) << "";
        QTest::newRow("markers refused") << "OK" << "orvena2 set body number_of_marker" << QStringList({markers})
                                         << QStringList({question, "Delete fingertracking hand H1 failed"})
                                         << "Unable to reset markers of fingertracking hand H1";
        QTest::newRow("description refused") << "OK" << "orvena2 set body desc" << QStringList({markers, desc})
                                             << QStringList({question, "Delete fingertracking H1 failed"})
                                             << "Unable to reset description of fingertracking body H1";
    }
    void deselectTarget()
    {
        QFETCH(QString, answer);
        QFETCH(QString, fault);
        QFETCH(QStringList, sets);
        QFETCH(QStringList, boxes);
        QFETCH(QString, event);
        Rig rig;
        QVERIFY(rig.start(1, 12, hand1OnHandL()));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        // The first box gets the row's answer, and any failure box after it gets OK.
        answers.answer(answer);
        answers.setFallback("OK");
        bool deselectable = false;
        QString targetId;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, 0);
            // Hand 1 holds a target, so Deselect must be enabled once hand 1 is picked.
            deselectable = dlg.ui.pushButton_deselect_tl->isEnabled();
            if (!fault.isEmpty())
                QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ " + fault));
            rig.sim.clearLog();
            dlg.ui.pushButton_deselect_tl->click();
            targetId = cell(dlg.modelSelectedHands, 0, 7);
        });
        QVERIFY(deselectable);
        QCOMPARE(linesStartingWith(rig.sim.receivedLines(), {"orvena2 set"}), sets);
        QCOMPARE(answers.boxTexts(), boxes);
        if (!event.isEmpty())
            QVERIFY(rig.events.texts().contains(event));
        // Cancel and success refresh the hands from the Controller; a failure stops before.
        if (answer == "Cancel")
            QVERIFY(rig.sim.receivedLines().contains("orvena2 get body desc fingertracking b01"));
        // The target id is cleared only on full success; Cancel and a failure both leave Hand_L.
        QCOMPARE(targetId, answer == "OK" && fault.isEmpty() ? QString() : QString("Hand_L"));
    }

    void lockedKeepsSelectDisabled()
    {
        Rig rig;
        // A locked configuration keeps Select disabled even with a hand and a target picked.
        QVERIFY(rig.start(1, 12, {{"lock", ""}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool select = true;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            pick(dlg.ui.tableView_selectedHands_tl, 0);
            pick(dlg.ui.tableView_targets_tl, 0, 1);
            select = dlg.ui.pushButton_select_tl->isEnabled();
        });
        QVERIFY(!select);
    }

    // ---- target library measurement ----

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("event");
        // An unavailable calibration type and an already running measurement each log their own
        // error.
        QTest::newRow("not available") << "no" << "none"
                                       << "Error: Unable to start target library calibration. Calibration type is not available";
        QTest::newRow("already active") << "yes" << "cal"
                                        << "Error: Unable to start target library calibration. Calibration is already active.";
    }
    void refusedStarts()
    {
        QFETCH(QString, available);
        QFETCH(QString, state);
        QFETCH(QString, event);
        Rig rig;
        QVERIFY(rig.start(1, 12, {{"cal available targetlib", available}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool calibrate = false;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            QVERIFY(rig.sim.setMeasurementState(state));
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_tl->click();
            // A refused start leaves Calibrate enabled.
            calibrate = dlg.ui.pushButton_calibrate_tl->isEnabled();
        });
        QVERIFY(rig.events.texts().contains(event));
        QVERIFY(!rig.sim.receivedLines().contains("orvena2 cal targetlib start"));
        QVERIFY(calibrate);
    }

    void measurementRun()
    {
        Rig rig;
        // The sim finds three targets, including t05, which hand 1 already holds.
        QVERIFY(rig.start(1, 12, hand1OnHandL({{"sim targetlib found", "t05 t06 t07"}})));
        QVERIFY(rig.sim.setClockScale(4));   // a 5 s run in about 1.3 s: two polls while it runs
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        bool duringCalibrate = true, duringCancel = false, duringSelect = true;
        QString label;
        int progress = -1;
        QStringList backgrounds;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            // Row 1 is hand 2.
            pick(dlg.ui.tableView_selectedHands_tl, 1);
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_tl->click();
            // Read right after the click: while measuring, Cancel is enabled and Calibrate and
            // Select are not.
            duringCalibrate = dlg.ui.pushButton_calibrate_tl->isEnabled();
            duringCancel = dlg.ui.pushButton_cancel_tl->isEnabled();
            duringSelect = dlg.ui.pushButton_select_tl->isEnabled();
            QVERIFY(dlg.measurementTimerActive() && !dlg.trackedTimerActive());
            // While measuring, the status is polled every 600 ms.
            QCOMPARE(dlg.measurementTimerInterval(), 600);
            // The found-targets box comes when the run ends, and the fallback answers it.
            QTRY_VERIFY_WITH_TIMEOUT(boxes.seen() == 1, 30000);
            label = dlg.ui.label_targets_tl->text();
            progress = dlg.ui.progressBar_tl->value();
            QStandardItemModel *m = dlg.modelTargets_tl;
            for (int r = 0; r < m->rowCount(); ++r)
                backgrounds << cell(m, r, 1) + "=" + m->index(r, 1).data(Qt::BackgroundRole).value<QBrush>().color().name();
        });
        QVERIFY(!duringCalibrate && duringCancel && !duringSelect);
        // Three targets were found and one is already calibrated, leaving 2 new.
        QCOMPARE(boxes.boxTexts(), QStringList({"2 targets could be identified in library.\n\nPlease accept wanted targets."}));
        QCOMPARE(label, QString("found new targets: 2, already calibrated: 1"));
        QCOMPARE(progress, 100);
        // The found targets get a green background; the fourth target, not found, stays white.
        QCOMPARE(backgrounds, QStringList({"Hand_L=#00ff00", "Hand_L_small=#00ff00", "Hand_R=#00ff00",
                                           "Hand_R_small=#ffffff"}));
        QVERIFY(isOrderedSubsequence(rig.events.texts(), {"target library calibration started", "Hand_L already calibrated",
                                                          "target library calibration stopped"}));
        const QStringList lines = rig.sim.receivedLines();
        QVERIFY(lines.contains("orvena2 cal targetlib start"));
        QVERIFY(lines.filter("status step_active").size() >= 2);
        QVERIFY(lines.contains("orvena2 get targetlib target_status_tracked t07"));
        QVERIFY(!dlg.measurementTimerActive());
        // After the run, tracking status is polled every 603 ms, and the measurement timer is
        // stopped.
        QCOMPARE(dlg.trackedTimerInterval(), 603);
    }

    void foundTargetsBox_data()
    {
        QTest::addColumn<QStringList>("tracked");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // Each row lists tracked targets and an optional custom one. t05 belongs to hand 1, so it
        // counts as already calibrated and never as new. A "fail " prefix makes that target's
        // tracked read fail instead.
        QTest::newRow("none") << QStringList() << "" << "No targets could be identified in library"
                              << "found new targets: 0, already calibrated: 1";
        QTest::newRow("one") << QStringList({"t06"}) << ""
                             << "One target could be identified in library.\n\nPlease accept wanted target."
                             << "found new targets: 1, already calibrated: 1";
        QTest::newRow("three") << QStringList({"t05", "t06", "t07", "t08"}) << ""
                               << "3 targets could be identified in library.\n\nPlease accept wanted targets."
                               << "found new targets: 3, already calibrated: 1";
        QTest::newRow("custom counts as neither") << QStringList({"t06"}) << "t06"
                                                  << "No targets could be identified in library"
                                                  << "found new targets: 0, already calibrated: 1";
        QTest::newRow("unreadable is not tracked") << QStringList({"fail t06"}) << ""
                                                   << "No targets could be identified in library"
                                                   << "found new targets: 0, already calibrated: 1";
    }
    void foundTargetsBox()
    {
        QFETCH(QStringList, tracked);
        QFETCH(QString, custom);
        QFETCH(QString, text);
        QFETCH(QString, label);
        Rig rig;
        Params params;
        // section(' ', -1) takes the last word, so "fail t06" still marks t06 as tracked; mid(5)
        // below then removes "fail " for the fault.
        for (const QString &t : tracked)
            params << qMakePair("targetlib target_status_tracked " + t.section(' ', -1), QString("yes"));
        if (!custom.isEmpty())
            params << qMakePair("targetlib target_status_calibrated_custom " + custom, QString("fingertracking b02"));
        QVERIFY(rig.start(1, 12, hand1OnHandL(params)));
        for (const QString &t : tracked)
            if (t.startsWith("fail"))
                QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get targetlib target_status_tracked "
                                      + t.mid(5)));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        run(dlg, [&] {
            // Called directly, with no measurement running, to build the box and the label from
            // the tracked status alone.
            dlg.updateTrackedAndAcceptStatus_tl();
            dlg.showMessageFoundTargets_tl();
        });
        QCOMPARE(boxes.boxTexts(), QStringList({text}));
        QCOMPARE(boxes.titles(), QStringList({"Orvena2"}));
        QCOMPARE(dlg.ui.label_targets_tl->text(), label);
        // Only the new targets offer "Accept", unticked while "accept all" is off.
        int offered = 0;
        for (int r = 0; r < dlg.modelTargets_tl->rowCount(); ++r) {
            QStandardItem *accept = dlg.modelTargets_tl->item(r, 5);
            // An accept cell that is checkable and enabled marks a new target; every other accept
            // cell has no flags.
            if (accept->flags() == (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled)) {
                ++offered;
                QCOMPARE(accept->data(Qt::EditRole).toBool(), false);
            } else {
                QCOMPARE(accept->flags(), Qt::ItemFlags(Qt::NoItemFlags));
            }
        }
        QCOMPARE(offered, dlg.foundTargets());
    }

    void measurementPolls()
    {
        Rig rig;
        // A 60 s step keeps the run going while the polls are faked.
        QVERIFY(rig.start(1, 12, hand1OnHandL({{"cal step_duration targetlib s01", "60"}})));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        int progress = -1;
        bool afterFailure = false, trackedAfterFailure = false;
        bool leftCalibrate = true, leftCancel = false, leftTimers = true;
        QStringList cancelLines;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(1);
            // Makes the progress poll report 0.999, which the bar shows as 99: it does not round
            // up.
            QVERIFY(rig.sim.fault("error orvena2 set status progress 0.999 @ orvena2 get status progress"));
            dlg.ui.pushButton_calibrate_tl->click();
            // The first polls show the progress (the wait ends early when they do).
            (void)QTest::qWaitFor([&] { return dlg.ui.progressBar_tl->value() == 99; }, 30000);
            progress = dlg.ui.progressBar_tl->value();
            // A failed poll ends the watching, not the Controller's run, and shows no box.
            QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get status step_active"));
            QTRY_VERIFY_WITH_TIMEOUT(!dlg.measurementTimerActive(), 30000);
            afterFailure = dlg.ui.pushButton_calibrate_tl->isEnabled() && !dlg.ui.pushButton_cancel_tl->isEnabled();
            trackedAfterFailure = dlg.trackedTimerActive();
            QVERIFY(rig.sim.clearFaults());
            // The Controller's run is still in a step after the watching ended.
            QVERIFY(rig.sim.control("cal state").startsWith("ok step"));
            // Leaving the page while measuring: timers stop, buttons stay.
            char reply[IOManager::kReplySize] = "";
            // The run is ended by a direct command so the next click can start a new one.
            QCOMPARE(rig.io->execute_cmd(reply, "orvena2 cal targetlib stop"), 0);   // end the previous run
            dlg.ui.pushButton_calibrate_tl->click();
            dlg.ui.toolBox->setCurrentIndex(0);
            leftCalibrate = dlg.ui.pushButton_calibrate_tl->isEnabled();
            leftCancel = dlg.ui.pushButton_cancel_tl->isEnabled();
            // Leaving the page stops both timers, while Calibrate stays disabled and Cancel stays
            // enabled.
            leftTimers = dlg.measurementTimerActive() || dlg.trackedTimerActive();
            dlg.ui.toolBox->setCurrentIndex(1);
            rig.sim.clearLog();
            dlg.ui.pushButton_cancel_tl->click();
            cancelLines = rig.sim.receivedLines();
        });
        QCOMPARE(progress, 99);
        QVERIFY(afterFailure && trackedAfterFailure);
        QVERIFY(rig.events.texts().contains("Error during target library calibration. Calibration aborted"));
        QVERIFY(!leftCalibrate && leftCancel && !leftTimers);
        // Cancel sends the stop command itself.
        QVERIFY(cancelLines.contains("orvena2 cal targetlib stop"));
        QVERIFY(rig.events.texts().contains("target library calibration cancelled"));
        // The cancel's box only; the seed's run finds Hand_R.
        QCOMPARE(boxes.boxTexts(),
                 QStringList({"One target could be identified in library.\n\nPlease accept wanted target."}));
    }

    // ---- tactile ----

    void deviceList_data()
    {
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("rows");   // model|serial|vendor|model word|serial word
        using P = Params;
        QTest::newRow("no devices") << P{{"fingertracking number_of_tactile_devices", "0"}} << "" << QStringList();
        QTest::newRow("count fails") << P{} << "@ orvena2 get fingertracking number_of_tactile_devices" << QStringList();
        // Serials are padded with zeros to five digits, so 12 becomes 00012. Longer serials keep
        // their first five digits, so 1234567 becomes 12345. An unknown model word such as tfb9 is
        // shown as its own name.
        QTest::newRow("padded, cut, no description")
            << P{{"fingertracking tactile_device d02", "bexwpan bex tfb9 123"},
                 {"fingertracking tactile_device d03", "bexwpan bex tfb3 1234567"}}
            << ""
            << QStringList({"Tactile glove|00012|bex|tfb2|12", "tfb9|00123|bex|tfb9|123",
                            "Tactile thimbles|12345|bex|tfb3|1234567"});
        // A device that cannot be read is dropped, and the other devices keep their order.
        QTest::newRow("a device that cannot be read is left out")
            << P{} << "@ orvena2 get fingertracking tactile_device d02"
            << QStringList({"Tactile glove|00012|bex|tfb2|12", "Tactile thimbles|40213|bex|tfb3|40213"});
    }
    void deviceList()
    {
        QFETCH(Params, params);
        QFETCH(QString, fault);
        QFETCH(QStringList, rows);
        Rig rig;
        // Every row reports tactile as available, so the page fills its device list.
        params << qMakePair(QString("fingertracking tactile_available"), QString("yes"));
        QVERIFY(rig.start(1, 21, params));
        if (!fault.isEmpty())
            QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" " + fault));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool select = true;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            pick(dlg.ui.tableView_selectedHands_tf, 1);
            if (dlg.modelAvailableTactileDevices->rowCount() > 0)
                pick(dlg.ui.tableView_tactileDevices_tf, 0);
            select = dlg.ui.pushButton_select_tf->isEnabled();
        });
        QStandardItemModel *m = dlg.modelAvailableTactileDevices;
        QStringList got;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList c;
            for (int k = 0; k < 5; ++k)
                c << cell(m, r, k);
            got << c.join('|');
        }
        QCOMPARE(got, rows);
        // Select is enabled only when a device row could be picked.
        QCOMPARE(select, !rows.isEmpty());   // hand 2 has no device
        // The vendor, model word and serial word columns stay hidden in the view.
        for (int c : {2, 3, 4})
            QVERIFY(dlg.ui.tableView_tactileDevices_tf->isColumnHidden(c));
        QVERIFY(!rig.events.texts().join('\n').contains("tactile"));   // silent failures
    }

    void deviceRowAcrossRefresh()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        int kept = -2, reset = -2, interval = 0;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            interval = dlg.tactileTimerActive() ? dlg.tactileTimerInterval() : -1;
            QTableView *t = dlg.ui.tableView_tactileDevices_tf;
            pick(t, 2);
            dlg.updateModelTactileDevices();
            // Row 2 stays current across a refresh that leaves the list unchanged.
            kept = t->currentIndex().row();
            QVERIFY(rig.sim.setParam("fingertracking number_of_tactile_devices", "2"));
            dlg.updateModelTactileDevices();
            // With only two devices left, the current row falls back to 0.
            reset = t->currentIndex().row();
            // The page's own refresh picks up a changed list.
            QVERIFY(rig.sim.setParam("fingertracking number_of_tactile_devices", "1"));
            QTRY_COMPARE_WITH_TIMEOUT(dlg.modelAvailableTactileDevices->rowCount(), 1, 30000);
        });
        QCOMPARE(kept, 2);
        QCOMPARE(reset, 0);
        QCOMPARE(interval, 5000);   // the list is refreshed every 5 s while the page shows
    }

    void selectDeviceOfOtherHand()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"},
                                  {"fingertracking tactile_device_of_body b02", "bexwpan bex tfb3 40213"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QString model1, model2, serial2;
        bool ownDevice = true;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            pick(dlg.ui.tableView_selectedHands_tf, 1);
            pick(dlg.ui.tableView_tactileDevices_tf, 2);   // hand 2's own device
            // Picking hand 2's own device leaves Select disabled.
            ownDevice = dlg.ui.pushButton_select_tf->isEnabled();
            pick(dlg.ui.tableView_tactileDevices_tf, 0);   // hand 1's device
            rig.sim.clearLog();
            dlg.ui.pushButton_select_tf->click();
            model1 = cell(dlg.modelSelectedHands, 0, 4);
            model2 = cell(dlg.modelSelectedHands, 1, 4);
            serial2 = cell(dlg.modelSelectedHands, 1, 5);
        });
        QVERIFY(!ownDevice);
        QStringList device = rig.sim.receivedLines().filter("tactile_device_of_body").mid(0, 6);
        // The commands trace this. b02's device is read and cleared, then b01's device is read and
        // cleared. Finally b02 is read again and given hand 1's device.
        QCOMPARE(device, QStringList({"orvena2 get fingertracking tactile_device_of_body b02",
                                      "orvena2 set fingertracking tactile_device_of_body b02 none",
                                      "orvena2 get fingertracking tactile_device_of_body b01",
                                      "orvena2 set fingertracking tactile_device_of_body b01 none",
                                      "orvena2 get fingertracking tactile_device_of_body b02",
                                      "orvena2 set fingertracking tactile_device_of_body b02 bexwpan bex tfb2 12"}));
        // Hand 1 now shows no model; hand 2 shows the device's model name and padded serial.
        QVERIFY(model1.isEmpty());
        QCOMPARE(model2 + " " + serial2, QString("Tactile glove 00012"));
    }

    void deselect()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer boxes("QMessageBox");
        boxes.setFallback("OK");
        QStringList withoutRow;
        bool deselectable = false;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            dlg.ui.tableView_selectedHands_tf->setCurrentIndex(QModelIndex());
            rig.sim.clearLog();
            // Enabled by hand so the click reaches the handler with no hand selected. That click
            // must send nothing and ask for a hand.
            dlg.ui.pushButton_deselect_tf->setEnabled(true);
            dlg.ui.pushButton_deselect_tf->click();
            withoutRow = rig.sim.receivedLines();
            pick(dlg.ui.tableView_selectedHands_tf, 0);
            deselectable = dlg.ui.pushButton_deselect_tf->isEnabled();
            // The sim refuses the disconnect for b01, which must log an error event.
            QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 set fingertracking tactile_device_of_body b01"));
            rig.sim.clearLog();
            dlg.ui.pushButton_deselect_tf->click();
        });
        QVERIFY(withoutRow.isEmpty());
        QCOMPARE(boxes.boxTexts(), QStringList({"Please select hand to disconnect tactile device"}));
        QVERIFY(deselectable);
        QVERIFY(rig.events.texts().contains("Error ln1827: Unable to disconnect hand and tactile device"));
        // Refreshed after the failure too.
        QVERIFY(isOrderedSubsequence(rig.sim.receivedLines(),
                                     {"orvena2 set fingertracking tactile_device_of_body b01 none",
                                      "orvena2 get body desc fingertracking b01"}));
    }

    void checkBoxRefused()
    {
        Rig rig;
        // The sim refuses to switch tactile feedback. A click on the checked box sends "enabled
        // no", yet the box stays checked.
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"},
                                  {"sim fingertracking tactile_switch", "refuse"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool before = false, after = false, tables = false, testButtons = true;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            before = dlg.ui.checkBox_tfActive->isChecked();
            rig.sim.clearLog();
            dlg.ui.checkBox_tfActive->click();
            after = dlg.ui.checkBox_tfActive->isChecked();
            tables = dlg.ui.tableView_selectedHands_tf->isEnabled();
            QVERIFY(rig.sim.setParam("sim fingertracking tactile_switch", "no"));
            dlg.ui.checkBox_tfActive->click();   // now off
            // Once the box is off, both tables and both buttons of the page are disabled.
            tables = tables && !dlg.ui.tableView_selectedHands_tf->isEnabled()
                     && !dlg.ui.tableView_tactileDevices_tf->isEnabled() && !dlg.ui.pushButton_select_tf->isEnabled()
                     && !dlg.ui.pushButton_deselect_tf->isEnabled();
            pick(dlg.ui.tableView_selectedHands_tt, 0);
            // The tactile test page is disabled as well.
            testButtons = dlg.ui.pushButton_handTest_tt->isEnabled() || dlg.ui.tableView_selectedHands_tt->isEnabled();
        });
        QVERIFY(before && after);
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking tactile_enabled no",
                                          "orvena2 set fingertracking tactile_enabled no"}));
        QVERIFY(tables);
        QVERIFY(!testButtons);
    }

    void checkBoxWithoutTactile_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("radio");
        // Protocol 1.1 never asks whether tactile is available, and 1.21 does not ask without the
        // radio. In both rows the box stays unchecked and tactile_enabled is never sent.
        QTest::newRow("protocol 1.1") << 1 << "yes";
        QTest::newRow("no radio") << 21 << "no";
    }
    void checkBoxWithoutTactile()
    {
        QFETCH(int, minor);
        QFETCH(QString, radio);
        Rig rig;
        QVERIFY(rig.start(1, minor, {{"fingertracking tactile_available", "yes"}, {"bexwpan available", radio}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // An empty callback: the dialog opens and Exit is clicked.
        run(dlg, {});
        QVERIFY(!dlg.ui.checkBox_tfActive->isChecked());
        QVERIFY(!rig.sim.receivedLines().join('\n').contains("tactile_enabled"));
        QCOMPARE(rig.sim.receivedLines().join('\n').contains("tactile_available"), minor >= 2 && radio == "yes");
    }

    void sliderPositions_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("position");
        // Column 6 maps a gain to ten times its value, truncated, as the slider position. So 0.79
        // gives 7, -0.35 gives -3 and 1.0 gives 10. The out-of-range 1.5 and a text value both
        // give 0.
        QTest::newRow("0.79") << QVariant(0.79) << 7;
        QTest::newRow("-0.35") << QVariant(-0.35) << -3;
        QTest::newRow("1.0") << QVariant(1.0) << 10;
        QTest::newRow("1.5") << QVariant(1.5) << 0;
        QTest::newRow("text") << QVariant("loud") << 0;
    }
    void sliderPositions()
    {
        QFETCH(QVariant, value);
        QFETCH(int, position);
        SliderDelegate delegate;
        QStandardItemModel model(1, 11);
        model.setData(model.index(0, 6), value);
        QWidget parent;
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 6)));
        auto *slider = qobject_cast<QSlider *>(editor.get());
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), -10);
        QCOMPARE(slider->maximum(), 10);
        delegate.setEditorData(slider, model.index(0, 6));
        QCOMPARE(slider->value(), position);
        slider->setValue(-4);
        delegate.setModelData(slider, &model, model.index(0, 6));
        // Writing back divides by ten, so -4 becomes -0.4.
        QCOMPARE(model.index(0, 6).data().toDouble(), -0.4);
    }

    void gainSentOnlyWhenDifferent()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList afterSeven, afterSix;
        Qt::ItemFlags gain1, gain2;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(4);
            QTableView *t = dlg.ui.tableView_selectedHands_tf;
            // The flags are read while the tactile page is showing.
            gain1 = dlg.modelSelectedHands->item(0, 6)->flags();
            gain2 = dlg.modelSelectedHands->item(1, 6)->flags();
            const QModelIndex index = dlg.modelSelectedHands->index(0, 6);
            t->setCurrentIndex(index);
            QSlider slider;
            slider.setRange(-10, 10);
            slider.setValue(7);
            rig.sim.clearLog();
            // The column's delegate turns slider 7 into a gain of 0.7. This differs from the sim's
            // gain, so the set command goes out with six decimals.
            t->itemDelegateForColumn(6)->setModelData(&slider, dlg.modelSelectedHands, index);
            afterSeven = rig.sets();
            // Back to a value the Controller holds: nothing is sent.
            QVERIFY(rig.sim.setParam("fingertracking tactile_feedback_gain " + kAnna, "0.6"));
            slider.setValue(6);
            rig.sim.clearLog();
            t->itemDelegateForColumn(6)->setModelData(&slider, dlg.modelSelectedHands, index);
            afterSix = rig.sets();
        });
        QCOMPARE(afterSeven, QStringList({"orvena2 set fingertracking tactile_feedback_gain " + kAnna + " 0.700000"}));
        QVERIFY(afterSix.isEmpty());
        QVERIFY(gain1 & Qt::ItemIsEditable);
        QCOMPARE(gain2, Qt::ItemFlags(Qt::NoItemFlags));   // hand 2: no geometry, no device
    }

    void gainWithoutGeometry()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, [&] {
            rig.sim.clearLog();
            // Hand 2 (index 1) has no geometry assigned. Hand 1's geometry is then removed from
            // the available list, which gives a different error. Neither call sends a set.
            dlg.set_tactile_feedback_gain_to_obx(1);
            dlg.modelAvailableGeometries->removeRows(0, dlg.modelAvailableGeometries->rowCount());
            dlg.set_tactile_feedback_gain_to_obx(0);
        });
        QCOMPARE(rig.events.texts(),
                 QStringList({"Error: Unable to set tactile feedback gain. No handgeometrie is assigned.",
                              "Error ln4245: Unable to set tactile feedback gain. No assigned handgeometrie found."}));
        QVERIFY(rig.sets().isEmpty());
    }

    // ---- tactile test ----

    void fingerTests()
    {
        Rig rig;
        // Three hands, and hand 3's body b03 gets a device while b02 has none.
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"},
                                  {"fingertracking number_of_hands", "3"},
                                  {"fingertracking tactile_device_of_body b03", "bexwpan bex tfb2 7"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList hand1, finger3, noDevice;
        bool enabled2 = true, enabled3 = false;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(5);
            QTableView *t = dlg.ui.tableView_selectedHands_tt;
            // Picking column 8 still selects the whole row, yet the finger tests stay disabled for
            // hand 2.
            pick(t, 1, 8);   // hand 2: no device
            enabled2 = dlg.ui.pushButton_testFinger1_tt->isEnabled();
            QVERIFY(t->selectionModel()->isRowSelected(1, QModelIndex()));
            pick(t, 0);
            rig.sim.clearLog();
            dlg.ui.pushButton_handTest_tt->click();
            hand1 = rig.sim.receivedLines();
            pick(t, 2);
            enabled3 = dlg.ui.pushButton_testFinger3_tt->isEnabled();
            rig.sim.clearLog();
            dlg.ui.pushButton_testFinger3_tt->click();
            finger3 = rig.sim.receivedLines();
        });
        QVERIFY(!enabled2 && enabled3);
        // A hand test sends one command for each finger, f1 to f3, each at 1.00.
        QCOMPARE(hand1, QStringList({"orvena2 fingertracking test_tactile_finger b01 f1 1.00",
                                     "orvena2 fingertracking test_tactile_finger b01 f2 1.00",
                                     "orvena2 fingertracking test_tactile_finger b01 f3 1.00"}));
        QCOMPARE(finger3, QStringList({"orvena2 fingertracking test_tactile_finger b03 f3 1.00"}));
        QCOMPARE(rig.events.texts().filter("tactile"), QStringList());
    }

    void fingerTestFailures()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        int boxesAfterError = 0;
        QStringList eventsAfterError;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(5);
            pick(dlg.ui.tableView_selectedHands_tt, 0);
            // The sim answers every finger test with error -7.
            QVERIFY(rig.sim.fault("error orvena2 err -7 \"no feedback\" @ orvena2 fingertracking test_tactile_finger"));
            rig.boxes.clear();
            dlg.ui.pushButton_testFinger2_tt->click();
            // An error reply shows exactly one box and logs no event.
            boxesAfterError = rig.boxes.count();
            eventsAfterError = rig.events.texts();
            QVERIFY(rig.sim.clearFaults());
            // If the link closes during the hand test, events are logged instead: three of them,
            // each with a negative error number.
            QVERIFY(rig.sim.fault("close @ orvena2 fingertracking test_tactile_finger"));
            dlg.ui.pushButton_handTest_tt->click();
        });
        QCOMPARE(boxesAfterError, 1);
        QVERIFY(eventsAfterError.isEmpty());
        const QStringList texts = rig.events.texts();
        QCOMPARE(texts.size(), 3);
        for (const QString &t : texts)
            QVERIFY2(t.startsWith("Fingertracking test tactile error no=-"), qPrintable(t));
    }
};

// Creates the QApplication the dialogs need and runs each private slot.
QTEST_MAIN(TestAdminPages)
#include "tst_admin_pages.moc"
