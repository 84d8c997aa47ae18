/*
 * Tests ExportSystemInformation's static helpers and the event-log list in its dialog. The static
 * helpers covered are version order of folder paths, the date and age read from a log name, and
 * byte-size text. The dialog tests build a home with TempHome, start a simulated Controller
 * through SimLink and write logs under .BEX/Orvena2/<version>/logs. They then run update_and_exec
 * while a ModalAnswerer script reads the table, slider, spin box and size label and presses Exit.
 * Checks on live widgets run inside that script; the lists it gathers are compared after the
 * dialog returns.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include "ConfigTestSupport.h"
#include "ModalAnswerer.h"
#include "ExportSystemInformation.h"
#include "IOManagerUdpTcp.h"
#include "SimFixture.h"
#include "TempHome.h"

class TestExportSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void versionOrder_data();
    void versionOrder();
    void dateFromName_data();
    void dateFromName();
    void byteText_data();
    void byteText();
    void listsTheEventLogs();
    void hostNameIsNoPattern();

private:
    static void makeLog(const QString &folder, const QString &name, int bytes);
};

// The rows call ExportSystemInformation::versionIsGreaterThen with whole folder paths that differ
// only in their last part. True means a is strictly newer than b.
void TestExportSystemInfo::versionOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("greater");
    // 14 against 9 must compare as numbers, because as text "14" sorts before "9" and would give
    // false.
    QTest::newRow("2.14.1 > 2.9") << "/x/v2.14.1" << "/x/v2.9" << true;
    QTest::newRow("2.9 < 2.14") << "/x/v2.9" << "/x/v2.14" << false;
    // A version with one part fewer counts as neither older nor newer: 2.14 against 2.14.1 gives
    // false, and so does the reverse in the next row.
    QTest::newRow("2.14 vs 2.14.1") << "/x/v2.14" << "/x/v2.14.1" << false;
    QTest::newRow("2.14.1 vs 2.14") << "/x/v2.14.1" << "/x/v2.14" << false;
    QTest::newRow("patch") << "/x/v2.14.2" << "/x/v2.14.1" << true;
    // An upper-case V prefix is read too, and the first part decides at once, so 3 beats 2.99.99.
    QTest::newRow("major") << "/x/V3" << "/x/v2.99.99" << true;
    // A part that is not a number, x here, yields false rather than an order.
    QTest::newRow("not a number") << "/x/v2.x" << "/x/v2.1" << false;
    // The same version under different parent folders is equal, so not greater.
    QTest::newRow("equal") << "/x/v2.1.0" << "/y/v2.1.0" << false;
}

void TestExportSystemInfo::versionOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, greater);
    QCOMPARE(ExportSystemInformation::versionIsGreaterThen(a, b), greater);
}

// Each row pairs a log name with the date text getDateStringFromName should return and the age in
// days getAgeOfFile should give. A name whose date is missing or impossible falls back to today
// with age 0.
void TestExportSystemInfo::dateFromName_data()
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("age");
    // The age is the day count from the named date to today, so this row's value grows with each
    // day the test is run.
    QTest::newRow("valid") << "events-2020-06-05_box.log" << "2020-06-05"
                           << int(QDate(2020, 6, 5).daysTo(QDate::currentDate()));
    QTest::newRow("month 13") << "events-2024-13-05_box.log" << today << 0;
    // A year before 1970 is refused like a missing date.
    QTest::newRow("year 1969") << "events-1969-01-05_box.log" << today << 0;
    QTest::newRow("no date") << "events_box.log" << today << 0;
    // A future date is kept, and its age is negative, -1 for tomorrow: the age is not clamped at
    // zero.
    QTest::newRow("tomorrow") << "events-" + QDate::currentDate().addDays(1).toString("yyyy-MM-dd") + "_box.log"
                              << QDate::currentDate().addDays(1).toString("yyyy-MM-dd") << -1;
}

void TestExportSystemInfo::dateFromName()
{
    QFETCH(QString, name);
    QFETCH(QString, date);
    QFETCH(int, age);
    QCOMPARE(ExportSystemInformation::getDateStringFromName(name), date);
    QCOMPARE(ExportSystemInformation::getAgeOfFile(name), age);
}

// The unit is picked from the raw count before rounding to one decimal: Byte below 1024, kB from
// 1024, MB from 1048576. The kB and MB texts end in two blanks.
void TestExportSystemInfo::byteText_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1023") << 1023.0 << "1023.0 Byte";
    QTest::newRow("1024") << 1024.0 << "1.0 kB  ";
    QTest::newRow("51200") << 51200.0 << "50.0 kB  ";
    // 1048575 / 1024 = 1023.999..., still below the MB limit, so it stays in kB and rounds to
    // 1024.0 kB.
    QTest::newRow("1048575") << 1048575.0 << "1024.0 kB  ";
    QTest::newRow("1048576") << 1048576.0 << "1.0 MB  ";
}

void TestExportSystemInfo::byteText()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(ExportSystemInformation::getFormatedByteText(bytes), text);
}

// Creates folder/logs if needed and writes exactly `bytes` x characters. A failed open returns
// from this helper only, so the calling test goes on but is already marked failed.
void TestExportSystemInfo::makeLog(const QString &folder, const QString &name, int bytes)
{
    QDir().mkpath(folder + "/logs");
    QFile f(folder + "/logs/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// Seven logs each test one listing rule: version folders newest first, a 40-day-old log left out,
// logs of another host left out, and a v1.0 folder ignored.
void TestExportSystemInfo::listsTheEventLogs()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    const QString base = home.path() + "/.BEX/Orvena2";
    const QDate today = QDate::currentDate();
    // Builds events-<date>_<host>.log for the day daysAgo days before today, the form the dialog
    // reads dates and hosts from.
    auto name = [&](int daysAgo, const QString &host) {
        return QString("events-%1_%2.log").arg(today.addDays(-daysAgo).toString("yyyy-MM-dd"), host);
    };
    makeLog(base + "/v2.9", name(2, "orvena-sim"), 200);
    makeLog(base + "/v2.14.1", name(0, "orvena-sim"), 100);
    makeLog(base + "/v2.14.1", name(5, "orvena-sim"), 300);
    makeLog(base + "/v2.14.1", name(40, "orvena-sim"), 50);  // too old
    makeLog(base + "/v2.14.1", name(0, "other-box"), 70);    // another Controller
    makeLog(base + "/v2.14.1", "events-2024-13-01_orvena-sim.log", 10); // shown as today's
    makeLog(base + "/v1.0", name(0, "orvena-sim"), 10);      // not a v2 folder

    // No writer is passed, because listing and selecting logs need only the link's I/O.
    ExportSystemInformation dialog(nullptr, link.io.get(), nullptr);
    QStringList rows;
    QStringList selected;
    QString sizeLabel;
    ModalAnswerer script;
    // The script runs while the dialog is modal, so every live check must be done before Exit is
    // clicked.
    script.on("ExportSystemInformationClass", [&](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>("tableWidget");
        for (int r = 0; r < table->rowCount(); ++r) {
            // Columns 0 to 2 hold name, version folder and size. The table shows sizes as whole
            // bytes, unlike the label's text.
            rows << table->item(r, 0)->text() + "|" + table->item(r, 1)->text() + "|" + table->item(r, 2)->text();
            if (table->item(r, 0)->isSelected())
                selected << table->item(r, 0)->text();
        }
        // Columns 3 to 5 exist but are hidden.
        QVERIFY(table->isColumnHidden(3) && table->isColumnHidden(4) && table->isColumnHidden(5));
        // The slider starts at 3 days, the spin box shows the same value, and the slider reaches
        // at most 10. The default selection is the rows younger than 3 days: ages 0, 0 and 2, but
        // not 5.
        QCOMPARE(w->findChild<QSlider *>("horizontalSlider")->value(), 3);
        QCOMPARE(w->findChild<QSpinBox *>("spinBox")->value(), 3);
        QCOMPARE(w->findChild<QSlider *>("horizontalSlider")->maximum(), 10);
        // The label is read before Clear changes it and is compared at the end.
        sizeLabel = w->findChild<QLabel *>("label_sumByte")->text();

        // Clear empties the selection and the slider; Select all takes every row.
        w->findChild<QPushButton *>("pushButton_clear")->click();
        QVERIFY(table->selectedItems().isEmpty());
        QCOMPARE(w->findChild<QSlider *>("horizontalSlider")->value(), 0);
        // With nothing selected the estimate is 51200 bytes on its own, shown as 50.0 kB.
        QCOMPARE(w->findChild<QLabel *>("label_sumByte")->text(), QStringLiteral("estimated size: 50.0 kB  "));
        w->findChild<QPushButton *>("pushButton_selectAll")->click();
        QCOMPARE(table->selectionModel()->selectedRows().size(), table->rowCount());
        // Once every row is selected, Select all disables itself.
        QVERIFY(!w->findChild<QPushButton *>("pushButton_selectAll")->isEnabled());

        // Selecting one old log by hand moves the slider to its age, not the selection.
        table->clearSelection();
        table->selectRow(table->rowCount() - 1); // the 2-day-old log of v2.9
        // The hand-picked log is 2 days old, so the slider follows to 2 without adding the other
        // logs of age 2 or less to the selection.
        QCOMPARE(w->findChild<QSlider *>("horizontalSlider")->value(), 2);
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        // clickButtonByText finds Exit by its label; clicking it ends update_and_exec.
        clickButtonByText(w, "Exit");
    });
    dialog.update_and_exec();
    // done() confirms the scripted step ran; unexpected() lists windows that no step answered.
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());

    // Newest front-end version first, each folder's names in descending order.
    QCOMPARE(rows, QStringList() << name(0, "orvena-sim") + "|v2.14.1|100 Byte"
                                 << name(5, "orvena-sim") + "|v2.14.1|300 Byte"
                                 << "events-2024-13-01_orvena-sim.log|v2.14.1|10 Byte"
                                 << name(2, "orvena-sim") + "|v2.9|200 Byte");
    // Three days: today's two and the one of two days ago.
    QCOMPARE(selected, QStringList() << name(0, "orvena-sim") << "events-2024-13-01_orvena-sim.log"
                                     << name(2, "orvena-sim"));
    // The three preselected logs add 100 + 10 + 200 = 310 bytes to the 51200-byte base, giving
    // 51510 bytes.
    QCOMPARE(sizeLabel, QString("estimated size: %1").arg(ExportSystemInformation::getFormatedByteText(51200 + 310)));
}

// The host name orvena* is matched against log names as plain text. The log named with a literal
// orvena* is listed, while orvena-sim, which a wildcard would also match, is not.
void TestExportSystemInfo::hostNameIsNoPattern()
{
    TempHome home;
    SimLink link;
    QVERIFY(link.start());
    // setParam sets the host name that the simulated Controller reports.
    QVERIFY(link.sim->setParam("system hostname", "orvena*"));
    const QString folder = home.path() + "/.BEX/Orvena2/v2.14.1";
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    makeLog(folder, "events-" + day + "_orvena-sim.log", 10);
    makeLog(folder, "events-" + day + "_orvena*.log", 20);

    ExportSystemInformation dialog(nullptr, link.io.get(), nullptr);
    QStringList rows;
    ModalAnswerer script;
    script.on("ExportSystemInformationClass", [&](QWidget *w) {
        auto *table = w->findChild<QTableWidget *>("tableWidget");
        for (int r = 0; r < table->rowCount(); ++r)
            rows << table->item(r, 0)->text();
        clickButtonByText(w, "Exit");
    });
    dialog.update_and_exec();
    QVERIFY(script.done());
    QCOMPARE(rows, QStringList() << "events-" + day + "_orvena*.log");
}

QTEST_MAIN(TestExportSystemInfo)
#include "tst_exportsysteminfo.moc"
