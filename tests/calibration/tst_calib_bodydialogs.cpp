// Body load and save dialogs against the stand-in Controller: the upload
// sequence of a loaded file on the wire, the calibration log, the list of the
// load dialog, and the files the save dialog writes.

#include "BodyLoadDlg.h"
#include "BodySaveDlg.h"
#include "CalTestSupport.h"
#include "TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Returns true only when the file could be opened, cut to zero length, and every byte of content
// was written. QFile::write gives -1 on failure, which never equals a size. Empty content writes 0
// bytes and so counts as success. The parent folder is not created, so the callers make it first.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

// A file that cannot be opened reads as the text "<missing>" rather than as empty. A QCOMPARE
// against expected content then fails and shows that the file was absent, not merely empty.
// logLines relies on this same marker.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Right-aligns each value in a field 14 wide, with one space before each field, as the calibration
// log lays out coordinates. For example, "10.000" has 6 characters and gets 8 spaces of padding.
// So w14("0.000", "0.000", "10.000") yields " " + 9 spaces + "0.000" twice, then " " + 8 spaces +
// "10.000".
QString w14(const QString &a, const QString &b, const QString &c)
{
    return QStringLiteral(" %1 %2 %3").arg(a, 14).arg(b, 14).arg(c, 14);
}

// The log is taken by copy, so the caller's list is left as it is. When the log is empty,
// *dateLine is not touched and keeps the caller's empty string. The date-line regex in
// uploadSequence then fails to match that string.
QStringList withoutDateLine(QStringList log, QString *dateLine)
{
    if (!log.isEmpty())
        *dateLine = log.takeFirst();
    return log;
}

// A "#" followed by 69 dashes, 70 characters in all. Expected log entries open and close their
// block of commands with this line.
const QString kRule = QStringLiteral("#") + QString(69, QLatin1Char('-'));

// Answers the file dialogs and message boxes that a save opens: a file
// dialog gets the next queued path (an empty one cancels it), a message box
// its OK. Records titles and texts in order.
class ScriptedDialogs
{
public:
    // A queue of answers, one taken per file dialog in the order the dialogs appear. An empty
    // entry, or an empty queue, makes that dialog cancel.
    QStringList files;

    // The callback only arranges the answer to a file dialog and returns at once. The actual
    // accept comes later from a timer, while the dialog's own modal loop is running.
    ScriptedDialogs()
        : watcher("QDialog", [this](QWidget *w, int) {
              if (auto *fd = qobject_cast<QFileDialog *>(w)) {
                  // Running out of queued paths reads as an empty path. So a block that queues
                  // nothing, like the last one in saveSingleFile, cancels the save.
                  const QString file = files.isEmpty() ? QString() : files.takeFirst();
                  if (file.isEmpty())
                      fd->reject();
                  else
                      choose(fd, file);
                  return true;
              }
              // A message box returns whatever clickButton returns, so a box without an OK button
              // is reported as not answered.
              if (qobject_cast<QMessageBox *>(w))
                  return clickButton(w, "OK");
              // Any other dialog is not answered here, but the watcher has still seen it.
              return true;
          })
    {
    }
    // Titles come in the order the watcher met the dialogs. In saveSingleFile that is first the
    // file dialog, then the box that reports the result.
    QStringList titles() const
    {
        QStringList out;
        for (const ModalAnswerer::Seen &s : watcher.windows())
            out << s.title;
        return out;
    }
    // The texts the watcher recorded, in the same order as titles(). Callers use value(1) for the
    // second dialog, so a missing entry compares as empty instead of crashing.
    QStringList texts() const { return watcher.texts(); }
    // The number of dialogs the watcher has seen. The tests use it to prove that a cancelled or
    // empty save opens nothing further.
    int count() const { return watcher.seen(); }

private:
    // The dialog refills its name field once it has read its folder, however
    // long that takes, and ignores an accept while the field is empty: the
    // choice is made again before each accept until the dialog has closed.
    static void choose(QFileDialog *fd, const QString &file)
    {
        // The guard becomes null if the dialog is destroyed, so each tick checks it before
        // touching the dialog.
        QPointer<QFileDialog> dialog(fd);
        // The timer is parented to the dialog and so dies with it, even if no tick ever sees the
        // dialog hidden.
        auto *retry = new QTimer(fd);
        // Retries every 100 ms until the dialog has closed. That covers a folder read of any
        // length.
        retry->setInterval(100);
        // Using fd as the context object drops the connection once the dialog object is gone.
        QObject::connect(retry, &QTimer::timeout, fd, [dialog, file, retry] {
            // Once the dialog has gone or been hidden, the answer has taken effect. The timer then
            // removes itself. It uses deleteLater because this code runs inside the timer's own
            // slot.
            if (!dialog || !dialog->isVisible()) {
                retry->deleteLater();
                return;
            }
            // Nothing is done on this tick, and the timer simply tries again after the inner
            // question has been answered.
            if (QApplication::activeModalWidget() != dialog)
                return;   // a question of the dialog's own is open
            // A directory choice is given as the dialog's folder, not typed into the name field.
            // saveIntoDirectory depends on this.
            if (dialog->fileMode() == QFileDialog::Directory) {
                dialog->setDirectory(file);
            } else {
                // Typed as the operator would: the whole path into the name field.
                QLineEdit *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // This field belongs to Qt's own widget-based dialog, which initTestCase forces.
                // If it is not there yet, the next tick tries again.
                if (!name)
                    return;
                // The whole path is set each tick, because the dialog may have overwritten the
                // field after reading its folder.
                name->setText(file);
            }
            // If the dialog ignores this accept because its field was just emptied, it stays
            // visible. The next tick then types the path and accepts again.
            static_cast<QDialog *>(dialog.data())->accept();   // QFileDialog::accept is protected
        });
        // The timer starts here, and its first tick comes 100 ms later.
        retry->start();
    }

    // Declared after files, so the queue is built before the watcher whose callback reads it.
    // Members are constructed in declaration order.
    ModalAnswerer watcher;
};

} // namespace

// Each private slot is one QtTest case. Most build their own SimLink against a fresh simulator,
// and those that touch files also build a TempHome. Nothing carries over from one test to the
// next.
class TestBodyDialogs : public QObject
{
    Q_OBJECT

    QString logPath() const { return QDir::homePath() + "/.BEX/Orvena2/bodycal_out.txt"; }
    // Reads the calibration log as lines, or an empty list when the file is missing. One trailing
    // newline is dropped, so split adds no extra empty line for it. A log ending in kRule +
    // "\n\n\n" becomes kRule, "", "", which matches the expected lists.
    QStringList logLines() const
    {
        QString text = QString::fromLatin1(readFile(logPath()));
        if (text == "<missing>")
            return QStringList();
        if (text.endsWith('\n'))
            text.chop(1);
        return text.split('\n');
    }

private slots:
    // Runs once before all the test slots.
    void initTestCase();
    // Each row gives a body file, the name passed to the dialog, the protocol minor version, and
    // what must appear on the wire and in the log.
    void uploadSequence_data();
    void uploadSequence();
    void descriptionCleaning_data();
    void descriptionCleaning();
    void rejectedOrInvalid_data();
    void rejectedOrInvalid();
    void failedCommandsGoOn();
    void loadList();
    void saveList_data();
    void saveList();
    void bodyFileContent_data();
    void bodyFileContent();
    void invalidCountWritesNothing();
    void saveSingleFile();
    void saveIntoDirectory();
    void unexportableBodyName();
    void saveButtonsFollowSelection();
};

// Sets the application-wide option once, before any test opens a file dialog.
void TestBodyDialogs::initTestCase()
{
    // Native dialogs have no child widgets. The option forces Qt's own file dialog, which gives
    // ScriptedDialogs a "fileNameEdit" field to fill and lets it accept the dialog.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// The minor column becomes protocol version 1.minor.0. An empty name makes uploadSequence expect
// the body name taken from the file name. An empty log list means the log entry is only checked
// for its date line and its single target-type line.
void TestBodyDialogs::uploadSequence_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("sets");    // every "orvena2 set" line, in order
    QTest::addColumn<QStringList>("log");     // the log entry without its date line

    // The body name most rows pass to loadBodyFile, so those rows expect the commands for
    // "standard b01".
    const QString b = "standard b01";
    // Wire order and log order differ. On the wire, desc comes first, then target_type and
    // number_of_marker. The log starts with number_of_marker, leaves out desc and the minimum of
    // stereo markers, and right-aligns coordinates with w14. This list ends with the
    // minimum-markers command, so it is compared exactly.
    QTest::newRow("plain and cylinder markers with extras")
        << "standard b01.txt"
        << QByteArray("3\n1 2 3\n4 5 6\n7 8 9 cyl 0 0 1 6.5\n\n# Description\nGlasses\n\n"
                      "# Minimum number of stereo markers\n3\n")
        << b << 12
        << QStringList{"orvena2 set body desc standard b01 \"Glasses\"",
                       "orvena2 set body target_type standard b01 tt_std",
                       "orvena2 set body number_of_marker standard b01 3",
                       "orvena2 set body marker standard b01 m01 1.000 2.000 3.000",
                       "orvena2 set body marker standard b01 m02 4.000 5.000 6.000",
                       "orvena2 set body marker standard b01 m03 7.000 8.000 9.000",
                       "orvena2 set body marker_cylinder standard b01 m03 0.000 0.000 1.000 6.500",
                       "orvena2 set bodycal reference standard b01",
                       "orvena2 set body min_number_of_stereo_markers standard b01 3"}
        << QStringList{kRule, "orvena2 set body number_of_marker standard b01 3",
                       "orvena2 set body target_type standard b01 tt_std",
                       "orvena2 set body marker standard b01 m01" + w14("1.000", "2.000", "3.000"),
                       "orvena2 set body marker standard b01 m02" + w14("4.000", "5.000", "6.000"),
                       "orvena2 set body marker standard b01 m03" + w14("7.000", "8.000", "9.000"),
                       "orvena2 set body marker_cylinder standard b01 m03" + w14("0.000", "0.000", "1.000")
                           + QStringLiteral(" %1").arg("6.500", 14),
                       kRule, "", ""};

    // Four markers, with a cylinder on the first only, and a "# Type" section saying is5dof. The
    // next two rows share this content and differ only in the protocol.
    const QByteArray fiveDof4 = "4\n0 0 0 cyl 0 0 1 5\n0 0 10\n0 0 20\n0 0 30\n\n# Type\nis5dof\n";
    // The wire form of the five-DOF markers, with coordinates at three decimals and the cylinder
    // line right after its marker.
    const QStringList fiveDofMarkers = {"orvena2 set body marker standard b01 m01 0.000 0.000 0.000",
                                        "orvena2 set body marker_cylinder standard b01 m01 0.000 0.000 1.000 5.000",
                                        "orvena2 set body marker standard b01 m02 0.000 0.000 10.000",
                                        "orvena2 set body marker standard b01 m03 0.000 0.000 20.000",
                                        "orvena2 set body marker standard b01 m04 0.000 0.000 30.000"};
    // A five-DOF body with four markers gets tt_5dof_cyl, sent before the marker count. Since the
    // list ends with the minimum-markers command, the whole upload is compared.
    QTest::newRow("five-DOF, four markers, cylinder first")
        << "standard b01.txt" << fiveDof4 << b << 12
        << (QStringList{"orvena2 set body target_type standard b01 tt_5dof_cyl",
                        "orvena2 set body number_of_marker standard b01 4"}
            + fiveDofMarkers
            + QStringList{"orvena2 set bodycal reference standard b01",
                          "orvena2 set body min_number_of_stereo_markers standard b01 0"})
        << QStringList();
    QTest::newRow("five-DOF on protocol 1.11")
        << "standard b01.txt" << fiveDof4 << b << 11
        << QStringList{"orvena2 set body number_of_marker standard b01 4", fiveDofMarkers.at(0), fiveDofMarkers.at(2),
                       fiveDofMarkers.at(3), fiveDofMarkers.at(4), "orvena2 set bodycal reference standard b01",
                       "orvena2 set body min_number_of_stereo_markers standard b01 0"}
        << QStringList();
    // With five markers the type becomes tt_2x5dof_cyl. The header is spelled "#TYPE" here and is
    // still recognised. Only the order of this partial list is checked.
    QTest::newRow("five-DOF, five markers")
        << "standard b01.txt" << QByteArray("5\n0 0 0 cyl 0 0 1 5\n0 0 10\n0 0 20\n0 0 30\n0 0 40\n\n#TYPE\nis5dof\n")
        << b << 12 << QStringList{"orvena2 set body target_type standard b01 tt_2x5dof_cyl"} << QStringList();
    // Without a cylinder the type is tt_5dof, and marker_emission is sent. The logged entry,
    // however, has no emission line for this five-DOF body.
    QTest::newRow("five-DOF without cylinder, with emission")
        << "standard b01.txt" << QByteArray("3\n0 0 0 em 1 0 0 30\n0 0 10\n0 0 20\n\n# Type\nis5dof\n") << b << 12
        << QStringList{"orvena2 set body target_type standard b01 tt_5dof",
                       "orvena2 set body number_of_marker standard b01 3",
                       "orvena2 set body marker standard b01 m01 0.000 0.000 0.000",
                       "orvena2 set body marker_emission standard b01 m01 1.000 0.000 0.000 30.000"}
        << QStringList{kRule, "orvena2 set body number_of_marker standard b01 3",
                       "orvena2 set body target_type standard b01 tt_5dof",
                       "orvena2 set body marker standard b01 m01" + w14("0.000", "0.000", "0.000"),
                       "orvena2 set body marker standard b01 m02" + w14("0.000", "0.000", "10.000"),
                       "orvena2 set body marker standard b01 m03" + w14("0.000", "0.000", "20.000"), kRule, "", ""};
    // For a standard target the emission is logged, with its angle in one decimal ("30.0"). The
    // cylinder radius in the first row was logged with three decimals.
    QTest::newRow("emission logged for a standard target")
        << "standard b01.txt" << QByteArray("3\n0 0 0 em 1 0 0 30\n0 0 10\n0 0 20\n") << b << 12
        << QStringList{"orvena2 set body target_type standard b01 tt_std"}
        << QStringList{kRule, "orvena2 set body number_of_marker standard b01 3",
                       "orvena2 set body target_type standard b01 tt_std",
                       "orvena2 set body marker standard b01 m01" + w14("0.000", "0.000", "0.000"),
                       "orvena2 set body marker_emission standard b01 m01" + w14("1.000", "0.000", "0.000")
                           + QStringLiteral(" %1").arg("30.0", 14),
                       "orvena2 set body marker standard b01 m02" + w14("0.000", "0.000", "10.000"),
                       "orvena2 set body marker standard b01 m03" + w14("0.000", "0.000", "20.000"), kRule, "", ""};
    // A finger target with "is5dof" still gets tt_std. Its description is sent before the type.
    QTest::newRow("finger target is never five-DOF")
        << "fingertracking b02.txt" << QByteArray("3\n0 0 0\n0 0 10\n0 0 20\n\n# Type\nis5dof\n# Description\nLeft\n")
        << "fingertracking b02" << 12
        << QStringList{"orvena2 set body desc fingertracking b02 \"Left\"",
                       "orvena2 set body target_type fingertracking b02 tt_std"}
        << QStringList();
    // The empty name makes the body name come from the file name: completeBaseName of
    // "measurementtool b02.txt" is "measurementtool b02". The list ends with tip_residual and is
    // compared exactly. This proves that no desc command is sent here, even though the file has a
    // description.
    QTest::newRow("measurement tool tip")
        << "measurementtool b02.txt"
        << QByteArray("3\n0 0 0\n0 0 10\n0 0 20\n\n# Description\nProbe\n\n# Tip calibrated\nyes 0.125\n")
        << "" << 12
        << QStringList{"orvena2 set body target_type measurementtool b02 tt_std",
                       "orvena2 set body number_of_marker measurementtool b02 3",
                       "orvena2 set body marker measurementtool b02 m01 0.000 0.000 0.000",
                       "orvena2 set body marker measurementtool b02 m02 0.000 0.000 10.000",
                       "orvena2 set body marker measurementtool b02 m03 0.000 0.000 20.000",
                       "orvena2 set bodycal reference measurementtool b02",
                       "orvena2 set body min_number_of_stereo_markers measurementtool b02 0",
                       "orvena2 set measurementtool tip_residual b02 0.125"}
        << QStringList();
    // "no" under "# Tip calibrated" sends no tip_residual. The upload then ends with the
    // minimum-markers command, and the list is compared exactly.
    QTest::newRow("measurement tool tip not calibrated")
        << "measurementtool b02.txt" << QByteArray("3\n0 0 0\n0 0 10\n0 0 20\n\n# Tip calibrated\nno\n") << "" << 12
        << QStringList{"orvena2 set body target_type measurementtool b02 tt_std",
                       "orvena2 set body number_of_marker measurementtool b02 3",
                       "orvena2 set body marker measurementtool b02 m01 0.000 0.000 0.000",
                       "orvena2 set body marker measurementtool b02 m02 0.000 0.000 10.000",
                       "orvena2 set body marker measurementtool b02 m03 0.000 0.000 20.000",
                       "orvena2 set bodycal reference measurementtool b02",
                       "orvena2 set body min_number_of_stereo_markers measurementtool b02 0"}
        << QStringList();
    // A command list names its five-DOF target type itself; it is kept.
    QTest::newRow("command list with a five-DOF target type")
        << "standard b03.txt"
        << QByteArray("orvena2 set body number_of_marker standard b03 3\n"
                      "orvena2 set body target_type standard b03 tt_5dof_cyl\n"
                      "orvena2 set body marker standard b03 m01 0 0 0\n"
                      "orvena2 set body marker_cylinder standard b03 m01 0 0 1 4\n"
                      "orvena2 set body marker standard b03 m02 0 0 10\n"
                      "orvena2 set body marker_cylinder standard b03 m02 0 0 1 4\n"
                      "orvena2 set body marker standard b03 m03 0 0 20\n"
                      "orvena2 set body marker_cylinder standard b03 m03 0 0 1 4\n")
        << "standard b03" << 12
        << QStringList{"orvena2 set body target_type standard b03 tt_5dof_cyl",
                       "orvena2 set body number_of_marker standard b03 3",
                       "orvena2 set body marker standard b03 m01 0.000 0.000 0.000",
                       "orvena2 set body marker_cylinder standard b03 m01 0.000 0.000 1.000 4.000"}
        << QStringList();
}

// Writes the row's file, loads it through BodyLoadDlg against the simulator, and checks three
// things: the commands on the wire, the name remembered by the dialog, and the log entry.
void TestBodyDialogs::uploadSequence()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(int, minor);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, log);

    // The log folder is made under this temporary home. logPath() reads from QDir::homePath(), so
    // both must name the same place.
    TempHome home;
    // The folder must exist before the load, or no log can be written. rejectedOrInvalid makes it
    // as well, so its check that no log exists means something.
    QVERIFY(QDir().mkpath(home.path() + "/.BEX/Orvena2"));
    const QString path = home.path() + "/" + fileName;
    QVERIFY(writeFile(path, content));

    SimLink link;
    // start() sets protocol 1.12. The line below overrides it with the row's minor version before
    // the dialog reads it.
    QVERIFY(link.start());
    link.versions.protocol_version = VersionInfo(1, minor, 0);

    QStringList resultLabels;
    // The result dialog is answered with OK. That is what lets the load finish and, per
    // rejectedOrInvalid, lets any command be sent at all.
    ModalAnswerer results("BodyCalibrationResultDlg", [&](QWidget *w, int) {
        resultLabels << w->findChild<QLabel *>("label_body")->text();
        return clickButton(w, "OK");
    });
    // If a dialog stays open beyond 15 s, the watchdog rejects it, and the check below turns the
    // hang into a failure.
    Watchdog watchdog(15000);
    BodyLoadDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    // The call returns only after its modal result dialog has closed, so every command has already
    // been sent when the checks below run.
    dlg.loadBodyFile(path, name);
    QVERIFY(!watchdog.fired());
    // Exactly one result dialog must appear per load.
    QCOMPARE(results.seen(), 1);

    // A complete list ends with the last command of the upload.
    const QStringList sent = link.linesStartingWith("orvena2 set");
    // A list that ends with the upload's last command (minimum markers, or tip residual) must
    // equal what was sent. Shorter lists only need to appear in the sent lines in the same order.
    const bool complete = sets.last().contains("min_number_of_stereo_markers") || sets.last().contains("tip_residual");
    if (complete)
        QCOMPARE(sent, sets);
    else
        QVERIFY2(isOrderedSubsequence(sent, sets), qPrintable(sent.join('\n')));

    // With no name given, the body is named after the file without its extension.
    const QString bodyName = name.isEmpty() ? QFileInfo(fileName).completeBaseName() : name;
    QCOMPARE(dlg.lastLoadedBody, bodyName);
    // Stays empty if the log is empty, which then fails the match below.
    QString dateLine;
    // The first log line is a header with the body name and a timestamp, laid out as weekday,
    // month, day padded with spaces, time and four-digit year.
    const QStringList entry = withoutDateLine(logLines(), &dateLine);
    QVERIFY2(QRegularExpression("^#Bodycalibration " + QRegularExpression::escape(bodyName)
                                + " load from file \\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}$")
                 .match(dateLine).hasMatch(),
             qPrintable(dateLine));
    // An empty expected list skips the full comparison and keeps only the target-type check.
    if (!log.isEmpty())
        QCOMPARE(entry, log);
    // The target type is logged whatever the protocol version.
    QVERIFY(entry.filter("orvena2 set body target_type ").size() == 1);
    // A successful load posts nothing to the message bus.
    QCOMPARE(link.bus.count(), 0);
}

// boxText is the exact text of the renaming box. Its "to" value keeps a leading space, while the
// sent description is trimmed. Removing "(" and ")" from "Glasses (left)" shows as " Glasses left"
// in the box but is sent as "Glasses left".
void TestBodyDialogs::descriptionCleaning_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("boxText");   // empty: no box
    QTest::addColumn<QString>("sent");      // empty: no description command
    QTest::newRow("parentheses removed") << "Glasses (left)"
                                         << "Target name is changed\nfrom: 'Glasses (left)'\nto: ' Glasses left'"
                                         << "orvena2 set body desc standard b01 \"Glasses left\"";
    // Letters, digits, space, underscore, comma, dot, plus, equals, semicolon and colon all pass
    // unchanged, and no box appears.
    QTest::newRow("allowed characters") << "Glasses left_1, v2.0 +x=;:" << "" << "orvena2 set body desc standard b01 \"Glasses left_1, v2.0 +x=;:\"";
    QTest::newRow("number sign removed") << "Glasses #1" << "Target name is changed\nfrom: 'Glasses #1'\nto: ' Glasses 1'"
                                         << "orvena2 set body desc standard b01 \"Glasses 1\"";
    QTest::newRow("quotes removed") << "\"Tool\"" << "Target name is changed\nfrom: '\"Tool\"'\nto: ' Tool'"
                                    << "orvena2 set body desc standard b01 \"Tool\"";
    // When nothing is left after cleaning, the box still appears, but no desc command is sent.
    QTest::newRow("nothing left") << "###" << "Target name is changed\nfrom: '###'\nto: ' '" << "";
}

// Loads a three-marker file whose description is the row's text. It checks the single box, if any,
// and the single desc command, if any.
void TestBodyDialogs::descriptionCleaning()
{
    QFETCH(QString, description);
    QFETCH(QString, boxText);
    QFETCH(QString, sent);

    TempHome home;
    const QString path = home.path() + "/standard b01.txt";
    // A description line is Latin-1 text under "# Description", after a blank line that ends the
    // markers.
    QVERIFY(writeFile(path, "3\n0 0 0\n0 0 10\n0 0 20\n\n# Description\n" + description.toLatin1() + "\n"));
    SimLink link;
    QVERIFY(link.start());

    ModalAnswerer results("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButton(w, "OK"); });
    // Answering the box with OK lets the load go on to the result dialog.
    ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButton(w, "OK"); });
    BodyLoadDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    dlg.loadBodyFile(path, "standard b01");
    // At most one box may appear.
    QCOMPARE(boxes.texts(), boxText.isEmpty() ? QStringList() : QStringList{boxText});
    QCOMPARE(link.linesStartingWith("orvena2 set body desc"), sent.isEmpty() ? QStringList() : QStringList{sent});
}

// The first row's file is valid, and its result dialog gets cancelled. The second has "x" as a
// coordinate, so no result dialog appears and one error box does.
void TestBodyDialogs::rejectedOrInvalid_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("results");
    QTest::addColumn<QStringList>("boxTexts");
    QTest::newRow("result rejected") << QByteArray("3\n0 0 0\n0 0 10\n0 0 20\n") << 1 << QStringList();
    QTest::newRow("invalid file") << QByteArray("3\n0 0 0\n0 0 x\n0 0 20\n") << 0
                                  << QStringList{"Error: Invalid file format.\nCannot load body calibration."};
}

// Checks that a cancelled or failed load changes nothing: no command, no log, and no new
// remembered body.
void TestBodyDialogs::rejectedOrInvalid()
{
    QFETCH(QByteArray, content);
    QFETCH(int, results);
    QFETCH(QStringList, boxTexts);

    TempHome home;
    QVERIFY(QDir().mkpath(home.path() + "/.BEX/Orvena2"));
    const QString path = home.path() + "/standard b01.txt";
    QVERIFY(writeFile(path, content));
    SimLink link;
    QVERIFY(link.start());

    // Cancelling the result dialog is how the first row rejects the calibration.
    ModalAnswerer resultDlgs("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButton(w, "Cancel"); });
    ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButton(w, "OK"); });
    BodyLoadDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    // Set in advance to prove that a failed or rejected load keeps the body loaded before.
    dlg.lastLoadedBody = "standard b09";
    // The empty name makes the body name come from the file name, as in uploadSequence.
    dlg.loadBodyFile(path, QString());
    // An empty path adds no result dialog, box, command or bus message to those of the first call.
    // The expected counts are those of one call.
    dlg.loadBodyFile(QString(), QString());   // nothing at all
    QCOMPARE(resultDlgs.seen(), results);
    QCOMPARE(boxes.texts(), boxTexts);
    if (!boxTexts.isEmpty())
        QCOMPARE(boxes.windows().first().title, QStringLiteral("Load body calibration"));
    // Even in the row where the result dialog did appear, nothing was sent. So the upload happens
    // only after the operator accepts the result.
    QCOMPARE(link.linesStartingWith("orvena2 set"), QStringList());
    QVERIFY(!QFile::exists(logPath()));
    QCOMPARE(dlg.lastLoadedBody, QStringLiteral("standard b09"));
    // The invalid file posts one bus error with its full path. The rejected row posts none.
    QCOMPARE(link.bus.texts(), results ? QStringList() : QStringList{"Error: Invalid file format " + path});
}

// Makes four commands fail and checks that the load still sends the rest and reports each failure
// on the bus.
void TestBodyDialogs::failedCommandsGoOn()
{
    TempHome home;
    const QString path = home.path() + "/standard b01.txt";
    QVERIFY(writeFile(path, "3\n0 0 0\n0 0 10\n0 0 20 cyl 0 0 1 2\n"));
    SimLink link;
    QVERIFY(link.start());
    // From here on the simulator answers any command starting with this text with an error. The
    // "silence" fault below gets no answer at all.
    QVERIFY(link.sim.fault("error orvena2 err -5 \"locked\" @ orvena2 set body number_of_marker"));
    // The third marker's cylinder is the only cylinder in the file, so only its command fails.
    QVERIFY(link.sim.fault("error orvena2 err -5 \"locked\" @ orvena2 set body marker_cylinder"));
    QVERIFY(link.sim.fault("error orvena2 err -5 \"locked\" @ orvena2 set bodycal reference"));
    QVERIFY(link.sim.fault("silence @ orvena2 set body min_number_of_stereo_markers"));

    ModalAnswerer results("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButton(w, "OK"); });
    BodyLoadDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    dlg.loadBodyFile(path, "standard b01");
    // The marker commands are still sent after the marker count was refused.
    QCOMPARE(link.linesStartingWith("orvena2 set body marker standard b01").size(), 3);
    // (The link adds its own notice about the silent command.)
    QCOMPARE(link.bus.texts().filter(QRegularExpression("^Error: ")), (QStringList{"Error: Unable to set body number of marker",
                                            "Error: Unable to set body cylinder values",
                                            "Error: Unable get the body as reference",
                                            "Error: Unable to set minimum of stereo markers to body standard b01"}));
}

// Builds a folder of four entries. One is not a body file at all, one is valid but its name
// matches no known body, one matches a known body only when case is ignored, and one does not
// exist.
void TestBodyDialogs::loadList()
{
    TempHome home;
    const QString d = home.path();
    QVERIFY(writeFile(d + "/notes.txt", "Dear operator,\nno body here.\n"));
    QVERIFY(writeFile(d + "/xyz.txt", "3\n0 0 0\n0 0 10\n0 0 20\n"));
    QVERIFY(writeFile(d + "/STANDARD B01.txt", "3\n0 0 0\n0 0 10\n0 0 20\n\n# Description\nGlasses\n"));
    SimLink link;
    QVERIFY(link.start());

    BodyLoadDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    dlg.addKnownBody("  standard b01 ");
    dlg.addKnownBody("");
    dlg.addKnownBody("standard b02");
    QCOMPARE(dlg.knownBodies, (QStringList{"standard b01", "standard b02"}));
    // Set directly, so the list the dialog shows comes from these paths rather than from reading a
    // folder.
    dlg.bodyFiles = QStringList{d + "/notes.txt", d + "/xyz.txt", d + "/STANDARD B01.txt", d + "/gone.txt"};

    QStringList rows;
    QList<bool> selected;
    bool loadEnabled = false;
    QString pathField;
    int stage = 0;
    ModalAnswerer results("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButton(w, "OK"); });
    // Drives only this dialog. First it records the table, tries to change the selection, and
    // presses Load. Once the result dialog has been seen, it presses Exit.
    ModalAnswerer lists("BodyLoadDlg", [&](QWidget *w, int) {
        if (w != &dlg)
            return true;
        QTableWidget *table = w->findChild<QTableWidget *>("tableWidget");
        if (stage == 0) {
            for (int r = 0; r < table->rowCount(); ++r) {
                rows << (table->item(r, 0) ? table->item(r, 0)->text() : QString()) + " | "
                            + (table->item(r, 1) ? table->item(r, 1)->text() : QString());
                // Reads the selection before the click below. The effect of that click is shown
                // instead by which body gets loaded.
                selected << table->selectionModel()->isRowSelected(r, QModelIndex());
            }
            loadEnabled = w->findChild<QPushButton *>("pushButton_load")->isEnabled();
            pathField = w->findChild<QLineEdit *>("lineEdit_path")->text();
            // The operator cannot change the selection.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
            // Moves on to stage 1 only if Load was actually clicked. Otherwise the next call tries
            // again.
            stage = clickButton(w, "Load") ? 1 : 0;
            return false;
        }
        // Exit waits until the load has shown its result dialog.
        if (results.seen() < 1)
            return false;
        return clickButton(w, "Exit");
    });
    Watchdog watchdog(15000);
    // The dialog ends with 1 even when left through Exit.
    QCOMPARE(dlg.update_and_exec(), 1);
    QVERIFY(!watchdog.fired());
    // The path field shows the folder of the listed files.
    QCOMPARE(pathField, d);
    // Each row shows a file name and either the body it matched or the reason it was refused. The
    // missing file gets an empty second column and a bus error.
    QCOMPARE(rows, (QStringList{"notes.txt | error: no valid body calibration file",
                                "xyz.txt | error: body calibration file cannot be identified by its name",
                                "STANDARD B01.txt | STANDARD B01", "gone.txt | "}));
    // Only the one matched row starts selected.
    QCOMPARE(selected, (QList<bool>{false, false, true, false}));
    QVERIFY(loadEnabled);
    QCOMPARE(results.seen(), 1);
    QCOMPARE(link.bus.texts(), QStringList{"Error: Cannot open file " + d + "/gone.txt"});
    // Loaded into the known body the row was matched with.
    const QStringList sent = link.linesStartingWith("orvena2 set");
    // The commands use the known body's lower-case name, never the file's capitals. The single
    // number_of_marker shows that the file was loaded once.
    QVERIFY2(sent.contains("orvena2 set body number_of_marker standard b01 3"), qPrintable(sent.join('\n')));
    QVERIFY(sent.contains("orvena2 set body desc standard b01 \"Glasses\""));
    QVERIFY(sent.filter("STANDARD").isEmpty());
    QCOMPARE(sent.filter("number_of_marker").size(), 1);

    // No valid row: Load stays disabled. Escape still ends accepted.
    BodyLoadDlg none;
    none.ioManager = link.io.get();
    none.bodyFiles = QStringList{d + "/notes.txt"};
    bool noneLoadEnabled = true;
    ModalAnswerer noneWatcher("BodyLoadDlg", [&](QWidget *w, int) {
        if (w != &none)
            return true;
        noneLoadEnabled = w->findChild<QPushButton *>("pushButton_load")->isEnabled();
        // Escape is pressed while the dialog runs, to end it without a load.
        QTest::keyClick(w, Qt::Key_Escape);
        return true;
    });
    QCOMPARE(none.update_and_exec(), 1);
    QVERIFY(!noneLoadEnabled);
}

// entries is the text of each row. A body with a description shows it with the type name in
// parentheses, and one without shows the type name alone. names are the internal body names, in
// the same order. selectedRows holds the rows selected when the dialog opens.
void TestBodyDialogs::saveList_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("preselect");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("selectedRows");

    // An empty filter lists every calibrated body. "Standard body 02" matches row 1, which starts
    // selected.
    QTest::newRow("all types") << "" << "Standard body 02"
                               << QStringList{"Glasses (Standard body 01)", "Standard body 02",
                                              "Left hand (Hand target 01)", "Probe (Measurement tool 01)", "Navrod 01"}
                               << QStringList{"standard b01", "standard b02", "fingertracking b01", "measurementtool b01",
                                              "navrod b01"}
                               << QList<int>{1};
    // The filter keeps only bodies of that type. Without preselect, nothing starts selected.
    QTest::newRow("one type") << "fingertracking" << ""
                              << QStringList{"Left hand (Hand target 01)"} << QStringList{"fingertracking b01"}
                              << QList<int>();
    // An unknown type lists nothing and shows the error label.
    QTest::newRow("nothing calibrated") << "nosuchtype" << "" << QStringList() << QStringList() << QList<int>();
}

// Captures the list, selection, error label and button states while the dialog is open. It then
// leaves through Exit and checks that the list has been emptied.
void TestBodyDialogs::saveList()
{
    QFETCH(QString, filter);
    QFETCH(QString, preselect);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, selectedRows);

    SimLink link;
    QVERIFY(link.start());
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    dlg.bodyTypeFilter = filter;
    dlg.preselectedEntry = preselect;

    QStringList shown;
    QList<int> selected;
    QString error;
    bool saveEnabled = false;
    bool listEnabled = false;
    QStringList listedNames;
    ModalAnswerer watcher("BodySaveDlg", [&](QWidget *w, int) {
        // Copied during exec, because the dialog empties bodyNames when it closes.
        listedNames = dlg.bodyNames;
        QListWidget *list = w->findChild<QListWidget *>("listWidget");
        for (int r = 0; r < list->count(); ++r) {
            shown << list->item(r)->text();
            if (list->item(r)->isSelected())
                selected << r;
        }
        QLabel *label = w->findChild<QLabel *>("label_error");
        // An error label that is hidden counts as no error.
        error = label->isVisible() ? label->text() : QString();
        saveEnabled = w->findChild<QPushButton *>("pushButton_save")->isEnabled();
        listEnabled = list->isEnabled();
        return clickButton(w, "Exit");
    });
    Watchdog watchdog(15000);
    QCOMPARE(dlg.update_and_exec(), 1);
    QVERIFY(!watchdog.fired());
    QCOMPARE(shown, entries);
    QCOMPARE(selected, selectedRows);
    // Save and the list are enabled exactly when there is something to save.
    QCOMPARE(saveEnabled, !entries.isEmpty());
    QCOMPARE(listEnabled, !entries.isEmpty());
    QCOMPARE(error, entries.isEmpty() ? QStringLiteral("<b><font color=red>No calibrated body available!</font></b>") : QString());
    // Every way out empties the list.
    QCOMPARE(dlg.bodyNames, QStringList());
    QCOMPARE(dlg.findChild<QListWidget *>("listWidget")->count(), 0);
    QCOMPARE(listedNames, names);
}

// fault is one simulator fault to set up before saving, or empty for none. content is the exact
// bytes expected in the saved file.
void TestBodyDialogs::bodyFileContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("content");

    // Emission lines give the direction with three decimals and the angle with one. Description
    // and minimum-markers sections follow after a blank line.
    QTest::newRow("standard body with extras") << "standard b01" << 12 << ""
        << QByteArray("6\n0.000 0.000 0.000 em 0.000 0.000 1.000 70.0\n120.000 0.000 0.000 em 1.000 0.000 0.000 70.0\n"
                      "0.000 80.000 0.000 em 0.000 1.000 0.000 70.0\n40.000 40.000 60.000 em 0.000 0.000 1.000 60.0\n"
                      "100.000 60.000 20.000 em 0.707 0.707 0.000 60.0\n-30.000 50.000 40.000 em -0.707 0.000 0.707 60.0\n"
                      "\n# Description\nGlasses\n\n# Minimum number of stereo markers\n3\n");
    // A five-DOF standard body keeps its cylinders and gets a "# Type" section saying is5dof.
    QTest::newRow("five-DOF cylinder body") << "standard b02" << 12 << ""
        << QByteArray("3\n0.000 0.000 0.000 cyl 0.000 0.000 1.000 6.500\n0.000 0.000 40.000 cyl 0.000 0.000 1.000 6.500\n"
                      "0.000 0.000 80.000 cyl 0.000 0.000 1.000 6.500\n\n# Type\nis5dof\n");
    // On protocol 1.11 the same body is written without cylinders and without a "# Type" section.
    QTest::newRow("five-DOF body on protocol 1.11") << "standard b02" << 11 << ""
        << QByteArray("3\n0.000 0.000 0.000\n0.000 0.000 40.000\n0.000 0.000 80.000\n");
    QTest::newRow("emission body") << "fingertracking b01" << 12 << ""
        << QByteArray("3\n10.000 0.000 0.000 em 1.000 0.000 0.000 60.0\n0.000 20.000 0.000 em 0.000 1.000 0.000 60.0\n"
                      "0.000 0.000 30.000 em 0.000 0.000 1.000 60.0\n\n# Description\nLeft hand\n");
    QTest::newRow("measurement tool") << "measurementtool b01" << 12 << ""
        << QByteArray("4\n0.000 0.000 0.000\n50.000 0.000 0.000\n0.000 50.000 0.000\n50.000 50.000 10.000\n"
                      "\n# Description\nProbe\n\n# Tip calibrated\nyes 0.084\n");
    // With the residual query answered by an error, the file still marks the tip as calibrated,
    // with 0.100.
    QTest::newRow("measurement tool without residual")
        << "measurementtool b01" << 12 << "error orvena2 err -2 \"unknown\" @ orvena2 get measurementtool tip_residual"
        << QByteArray("4\n0.000 0.000 0.000\n50.000 0.000 0.000\n0.000 50.000 0.000\n50.000 50.000 10.000\n"
                      "\n# Description\nProbe\n\n# Tip calibrated\nyes 0.100\n");
    // When the cylinder query fails, the markers are written bare but the body is still marked
    // is5dof, and a warning is posted.
    QTest::newRow("cylinder probe fails")
        << "standard b02" << 12 << "error orvena2 err -2 \"unknown\" @ orvena2 get body marker_cylinder"
        << QByteArray("3\n0.000 0.000 0.000\n0.000 0.000 40.000\n0.000 0.000 80.000\n\n# Type\nis5dof\n");
}

// Saves one body into a path where a file and a backup already exist. It checks the bytes written,
// the backup, and that the file reads back as the same body.
void TestBodyDialogs::bodyFileContent()
{
    QFETCH(QString, name);
    QFETCH(int, minor);
    QFETCH(QString, fault);
    QFETCH(QByteArray, content);

    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    link.versions.protocol_version = VersionInfo(1, minor, 0);
    if (!fault.isEmpty())
        QVERIFY(link.sim.fault(fault));
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;

    const QString path = home.path() + "/" + name + ".txt";
    QVERIFY(writeFile(path, "former content\n"));
    QVERIFY(writeFile(path + ".bak", "older content\n"));
    // The body name is passed as Latin-1 bytes.
    QVERIFY(dlg.saveBodyFile(name.toLatin1().constData(), path));
    QCOMPARE(readFile(path), content);
    QCOMPARE(readFile(path + ".bak"), QByteArray("former content\n"));
    if (QTest::currentDataTag() == QByteArray("cylinder probe fails"))
        QCOMPARE(link.bus.texts(), QStringList{"Warning: Unable to get cylinder informations"});

    // What was written reads back as the same body.
    bex_body6dcal_type body;
    QCOMPARE(BodyLoadDlg::read_bodyfile(QFile::encodeName(path).constData(), &body), 0);
    // The marker count is the file's first line. content.left(1) works only because every row here
    // has fewer than ten markers (6, 3, 4).
    QCOMPARE(QByteArray::number(body.nmarker), content.left(1));
    double x[3];
    // Reads the last marker from the simulator. For 4 markers the query names "m04".
    QVERIFY(link.io->get_par_dd(x, 3, "body marker %s m%02d", name.toLatin1().constData(), body.nmarker) == 0);
    // QCOMPARE on doubles allows for rounding, and three-decimal values like 50.000 read back
    // equal.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(body.marker[body.nmarker - 1].loc[k], x[k]);
    // "is5dof" is expected only for a "standard b" name whose file says so. The 1.11 row writes no
    // such section, so it gets an empty type.
    QCOMPARE(BodyLoadDlg::getBodyType(path, name), QString(content.contains("is5dof") && name.startsWith("standard b") ? "is5dof" : ""));
}

// Sets marker counts the save must refuse. It checks that the file on disk is neither replaced nor
// moved aside.
void TestBodyDialogs::invalidCountWritesNothing()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    const QString path = home.path() + "/standard b01.txt";
    QVERIFY(writeFile(path, "good content\n"));

    // A count of 2, a count of 31 and a non-number are each refused before any backup is made.
    for (const char *count : {"2", "31", "many"}) {
        QVERIFY(link.sim.setParam("body number_of_marker standard b01", count));
        QVERIFY(!dlg.saveBodyFile("standard b01", path));
        QCOMPARE(readFile(path), QByteArray("good content\n"));
        QVERIFY(!QFile::exists(path + ".bak"));
    }
    // A directory of that name is neither replaced nor moved aside.
    QVERIFY(link.sim.setParam("body number_of_marker standard b01", "4"));
    QVERIFY(QDir().mkpath(home.path() + "/dir.txt"));
    QVERIFY(!dlg.saveBodyFile("standard b01", home.path() + "/dir.txt"));
    QVERIFY(QFileInfo(home.path() + "/dir.txt").isDir());
    QVERIFY(!QFile::exists(home.path() + "/dir.txt.bak"));
}

// Saves the first listed body through the Save button, with the file dialog and the result box
// answered by ScriptedDialogs.
void TestBodyDialogs::saveSingleFile()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    // Before any save, the save folder is the home folder.
    QCOMPARE(dlg.saveDirectory, QDir::homePath());
    // fillList fills the list from the simulator, and enableDialog turns the controls on. The test
    // drives the dialog without exec.
    QVERIFY(dlg.fillList());
    dlg.enableDialog(true);
    QListWidget *list = dlg.findChild<QListWidget *>("listWidget");
    list->item(0)->setSelected(true);

    const QString sub = home.path() + "/bodies";
    QVERIFY(QDir().mkpath(sub));
    {
        ScriptedDialogs answers;
        // A path without an extension gets ".txt" added, as the result text shows.
        answers.files << sub + "/glasses";
        dlg.on_pushButton_save_clicked();
        // The file dialog comes first, then the result box.
        QCOMPARE(answers.titles(), (QStringList{"Save body calibration file", "Save Body Calibration Files"}));
        QCOMPARE(answers.texts().value(1), "Body calibration data successfully written to the file\n" + sub + "/glasses.txt");
        QVERIFY(readFile(sub + "/glasses.txt").startsWith("6\n0.000 0.000 0.000 em "));
        // The save folder follows the chosen file's folder.
        QCOMPARE(dlg.saveDirectory, sub);
        QVERIFY(list->item(0)->isSelected());   // stays open with the same selection
    }
    {
        // An extension in capitals is kept as it is.
        ScriptedDialogs answers;
        // "second.TXT" is taken as already having its extension.
        answers.files << sub + "/second.TXT";
        dlg.on_pushButton_save_clicked();
        QVERIFY(QFile::exists(sub + "/second.TXT"));
        QVERIFY(!QFile::exists(sub + "/second.TXT.txt"));
    }
    {
        // A body whose count the readers refuse: the operator is told.
        QVERIFY(link.sim.setParam("body number_of_marker standard b01", "31"));
        ScriptedDialogs answers;
        answers.files << sub + "/third";
        dlg.on_pushButton_save_clicked();
        QCOMPARE(answers.texts().value(1),
                 "Error: Body calibration data could not be written completely to the file\n" + sub + "/third.txt");
        QVERIFY(!QFile::exists(sub + "/third.txt"));
    }
    {
        // Cancelling the file dialog saves nothing and says nothing.
        ScriptedDialogs answers;
        // With nothing queued, the file dialog is cancelled and it is the only dialog seen.
        dlg.on_pushButton_save_clicked();
        QCOMPARE(answers.count(), 1);
    }
}

// Selecting three bodies makes Save ask for a folder instead of a file. Each body is then written
// as "<name>.txt" there.
void TestBodyDialogs::saveIntoDirectory()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    QVERIFY(dlg.fillList());
    QListWidget *list = dlg.findChild<QListWidget *>("listWidget");
    for (int r = 0; r < 3; ++r)
        list->item(r)->setSelected(true);
    const QString target = home.path() + "/out";
    QVERIFY(QDir().mkpath(target));
    // An existing file for one of the bodies, which must end up as its backup.
    QVERIFY(writeFile(target + "/standard b02.txt", "former b02\n"));

    ScriptedDialogs answers;
    answers.files << target;
    dlg.on_pushButton_save_clicked();
    QCOMPARE(answers.titles(), (QStringList{"Select directory to save the body calibration files",
                                            "Save Body Calibration Files"}));
    QCOMPARE(answers.texts().value(1), "Body calibration files successfully written to the directory\n" + target);
    // entryList sorts by name. The three selected rows are standard b01, standard b02 and
    // fingertracking b01.
    QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name),
             (QStringList{"fingertracking b01.txt", "standard b01.txt", "standard b02.txt", "standard b02.txt.bak"}));
    QCOMPARE(readFile(target + "/standard b02.txt.bak"), QByteArray("former b02\n"));
    QCOMPARE(dlg.saveDirectory, target);
}

// Configures a body type whose name climbs out of the save folder. It checks that neither the
// batch save nor the single save writes anything for it.
void TestBodyDialogs::unexportableBodyName()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    // A body type word that would lead out of the chosen directory.
    const QString evil = "../../x";
    // One body type, with one calibrated body of three markers, under the name held in evil.
    QVERIFY(link.sim.setParam("body number_of_types", "1"));
    QVERIFY(link.sim.setParam("body type t01", evil));
    QVERIFY(link.sim.setParam("body type_desc " + evil, "\"Evil\""));
    QVERIFY(link.sim.setParam("body number_of_bodies " + evil, "1"));
    QVERIFY(link.sim.setParam("body calibrated " + evil + " b01", "yes"));
    QVERIFY(link.sim.setParam("body number_of_marker " + evil + " b01", "3"));

    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    QVERIFY(dlg.fillList());
    QCOMPARE(dlg.bodyNames, QStringList{evil + " b01"});
    const QString target = home.path() + "/a/b";
    QVERIFY(QDir().mkpath(target));
    dlg.saveDirectory = target;
    dlg.findChild<QListWidget *>("listWidget")->item(0)->setSelected(true);
    // From home/a/b, the path "../../x b01.txt" would resolve to home/x b01.txt. The save refuses
    // it and writes nothing in either place.
    QVERIFY(!dlg.saveBodyFiles());
    QCOMPARE(link.bus.texts(), QStringList{"Error: Unable to export body b00"});
    QVERIFY(!QFile::exists(home.path() + "/x b01.txt"));
    QVERIFY(QDir(target).entryList(QDir::Files).isEmpty());

    // The single save offers no file dialog for it either.
    ScriptedDialogs answers;
    // Only the result box appears, with no file dialog before it.
    dlg.on_pushButton_save_clicked();
    QCOMPARE(answers.titles(), QStringList{"Save Body Calibration Files"});
}

// Checks that Select all, Clear selection and Save are enabled according to how much of the list
// is selected.
void TestBodyDialogs::saveButtonsFollowSelection()
{
    SimLink link;
    QVERIFY(link.start());
    BodySaveDlg dlg;
    dlg.ioManager = link.io.get();
    dlg.backendVersions = &link.versions;
    // The controls are enabled only when fillList succeeded.
    dlg.enableDialog(dlg.fillList());
    QListWidget *list = dlg.findChild<QListWidget *>("listWidget");
    QPushButton *selectAll = dlg.findChild<QPushButton *>("pushButton_selectAll");
    QPushButton *clear = dlg.findChild<QPushButton *>("pushButton_clearSelection");
    QPushButton *save = dlg.findChild<QPushButton *>("pushButton_save");
    QVERIFY(selectAll->isEnabled() && clear->isEnabled() && save->isEnabled());
    // Once everything is selected, Select all turns off and Save stays on.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(list->selectedItems().size(), list->count());
    QVERIFY(!selectAll->isEnabled());
    QVERIFY(save->isEnabled());
    // With nothing selected, Clear and Save turn off and Select all turns back on.
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(!clear->isEnabled() && !save->isEnabled() && selectAll->isEnabled());
    // With nothing selected, indexOfSelectedBody gives 0.
    QCOMPARE(dlg.indexOfSelectedBody(), 0);
    // A click toggles one entry.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(dlg.indexOfSelectedBody(), 2);
    QVERIFY(save->isEnabled());
    // Nothing selected: Save shows nothing.
    list->clearSelection();
    ScriptedDialogs answers;
    dlg.on_pushButton_save_clicked();
    // A box or file dialog would have been shown and answered inside the call.
    QVERIFY(!QApplication::activeModalWidget());
    // The watcher saw no dialog at all.
    QCOMPARE(answers.count(), 0);
}

// Creates the QApplication the widget tests need and runs every private slot in declaration order.
QTEST_MAIN(TestBodyDialogs)
#include "tst_calib_bodydialogs.moc"
