// The table of measured points: rows, distances and the measured points file.
#include "ModalAnswerer.h"
#include "TableWidget.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// Exercises TableWidget directly: how adding, inserting and deleting rows numbers and measures
// them, the exact text of the points file, the file name offered and written on save, and when
// saving is refused.
class TestPmTable : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void fileBytes_data();
    void fileBytes();
    void saveNames_data();
    void saveNames();
    void saveRefusals();
};

namespace {

// parent is declared before t, so it exists when t is built with it as parent and outlives t on
// destruction. The constructor picks tab 0 and fills the table once.
struct Table {
    QWidget parent;
    TableWidget t{nullptr, &parent};
    Table()
    {
        t.set_tab_num(0);
        t.update_data();
    }
    // Returns one column's texts from top to bottom, with an empty string for any cell that has no
    // item.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < t.tableWidget_data->rowCount(); ++r) {
            QTableWidgetItem *item = t.tableWidget_data->item(r, c);
            out << (item ? item->text() : QString());
        }
        return out;
    }
    // The current row is the one do_add inserts before and do_delete removes.
    void select(int row) { t.tableWidget_data->setCurrentCell(row, 0); }
};

// Operations: "p x y z" writes a point, "i r" inserts before row r, "d r" deletes row r.
void apply(Table &tb, const QString &ops)
{
    // Parts are separated by ';' with empty parts skipped. Each part is trimmed and split on
    // single spaces, and an unknown first word is ignored.
    for (const QString &op : ops.split(';', Qt::SkipEmptyParts)) {
        const QStringList w = op.trimmed().split(' ');
        if (w[0] == "p") {
            tb.t.write_data(w[1].toDouble(), w[2].toDouble(), w[3].toDouble());
        } else if (w[0] == "i") {
            tb.select(w[1].toInt());
            tb.t.do_add();
        } else if (w[0] == "d") {
            tb.select(w[1].toInt());
            tb.t.do_delete(true);
        }
    }
}

} // namespace

// The points (0,0,0), (3,4,0) and (3,4,12) give distances of 5 = sqrt(9+16) and 12 to the row
// above, and none on the first row. An inserted row is blank, renumbers the rows after it and
// blanks the distance of the row below it. The next point written fills that blank row: (0,0,2)
// gives 2, and the row after it gets sqrt(9+16+4) = 5.39. Deleting the middle row joins (0,0,0) to
// (3,4,12): sqrt(9+16+144) = 13.
void TestPmTable::rows_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("distances");
    const QString three = "p 0 0 0; p 3 4 0; p 3 4 12";
    QTest::newRow("three points") << three << QStringList{"1", "2", "3"} << QStringList{"0.00", "3.00", "3.00"}
                                  << QStringList{"", "5.00", "12.00"};
    QTest::newRow("insert before the second")
        << three + "; i 1" << QStringList{"1", "2", "3", "4"} << QStringList{"0.00", "", "3.00", "3.00"}
        << QStringList{"", "", "", "12.00"};
    QTest::newRow("insert, then a point fills it")
        << three + "; i 1; p 0 0 2" << QStringList{"1", "2", "3", "4"} << QStringList{"0.00", "0.00", "3.00", "3.00"}
        << QStringList{"", "2.00", "5.39", "12.00"};
    QTest::newRow("the next point after a filled gap is appended")
        << three + "; i 1; p 0 0 2; p 3 4 24" << QStringList{"1", "2", "3", "4", "5"}
        << QStringList{"0.00", "0.00", "3.00", "3.00", "3.00"} << QStringList{"", "2.00", "5.39", "12.00", "12.00"};
    QTest::newRow("delete the first") << three + "; d 0" << QStringList{"1", "2"} << QStringList{"3.00", "3.00"}
                                      << QStringList{"", "12.00"};
    QTest::newRow("delete the middle") << three + "; d 1" << QStringList{"1", "2"} << QStringList{"0.00", "3.00"}
                                       << QStringList{"", "13.00"};
    QTest::newRow("delete the last") << three + "; d 2" << QStringList{"1", "2"} << QStringList{"0.00", "3.00"}
                                     << QStringList{"", "5.00"};
    QTest::newRow("delete next to an empty row")
        << three + "; i 1; d 0" << QStringList{"1", "2", "3"} << QStringList{"", "3.00", "3.00"}
        << QStringList{"", "", "12.00"};
}

void TestPmTable::rows()
{
    QFETCH(QString, ops);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, distances);
    Table tb;
    apply(tb, ops);
    QCOMPARE(tb.column(0), ids);
    QCOMPARE(tb.column(1), xs);
    QCOMPARE(tb.column(4), distances);
    // Any of these edits leaves the table unsaved, while do_clear empties it and counts as saved.
    QVERIFY(!tb.t.is_saved());
    tb.t.do_clear();
    QVERIFY(tb.t.is_table_empty());
    QVERIFY(tb.t.is_saved());
}

// The file has a header, then one line per filled row. The index is left-aligned in five columns;
// x, y, z and distance are right-aligned in fourteen columns with two decimals. The first row's
// distance is written as 0.00. Blank rows are left out but keep their index, and a distance runs
// to the previous written point: row 4 measures (3,4,0) to (9,9,9), sqrt(36+25+81) = 11.92.
void TestPmTable::fileBytes_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QByteArray>("text");
    const QByteArray header = "index         x[mm]         y[mm]         z[mm]      distance\n";
    QTest::newRow("one point") << "p 10.5 -20 300.25"
                               << header + "1             10.50        -20.00        300.25          0.00\n";
    QTest::newRow("gap 1, 2, 4")
        << "p 0 0 0; p 3 4 0; p 9 9 9; i 2"
        << header
               + "1              0.00          0.00          0.00          0.00\n"
                 "2              3.00          4.00          0.00          5.00\n"
                 "4              9.00          9.00          9.00         11.92\n";
    // A blank row is inserted before the only point and the point is then deleted, so just the
    // header is written.
    QTest::newRow("only empty rows") << "p 1 1 1; i 0; d 1" << header;
    // Eight deletions at the top leave the ninth and tenth points, renumbered 1 and 2. 123456.789
    // rounds to 123456.79 and still fits its column.
    QTest::newRow("ten rows pad the index") << "p 0 0 0; p 0 0 0; p 0 0 0; p 0 0 0; p 0 0 0; p 0 0 0; p 0 0 0; "
                                               "p 0 0 0; p 0 0 0; p 123456.789 0 0; d 0; d 0; d 0; d 0; d 0; d 0; "
                                               "d 0; d 0"
                                            << header
               + "1              0.00          0.00          0.00          0.00\n"
                 "2         123456.79          0.00          0.00     123456.79\n";
}

void TestPmTable::fileBytes()
{
    QFETCH(QString, ops);
    QFETCH(QByteArray, text);
    Table tb;
    apply(tb, ops);
    QCOMPARE(tb.t.fileText(), text);
}

// The typed name gets ".txt" appended unless it already ends in lowercase ".txt", so an upper-case
// ending does not count.
void TestPmTable::saveNames_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain name") << 0 << "measure" << "measure.txt";
    QTest::newRow("upper-case ending") << 0 << "points.TXT" << "points.TXT.txt";
    QTest::newRow("ending kept") << 3 << "list.txt" << "list.txt";
}

void TestPmTable::saveNames()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    Table tb;
    tb.t.set_tab_num(tab);
    apply(tb, "p 10.5 -20 300.25");
    ModalAnswerer answerer;
    answerer.answerFile(dir.filePath(typed));
    QFileDialog *seen = nullptr;
    // The probe polls every 5 ms for a modal file dialog and records the file that dialog first
    // preselects.
    QTimer probe;
    QString proposed;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto *fd = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (!seen) {
                seen = fd;
                proposed = fd->selectedFiles().value(0);
            }
        }
    });
    probe.start(5);
    QVERIFY(tb.t.do_save());
    QVERIFY(tb.t.is_saved());
    // The offered name is "measured points b" plus the tab number plus one, padded to two digits,
    // in the home folder: tab 3 gives b04.
    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("measured points b%1.txt").arg(tab + 1, 2, 10, QChar('0')));
    QCOMPARE(QFileInfo(proposed).absolutePath(), QDir::homePath());
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), tb.t.fileText());
    // After a save, the folder of the chosen file is kept as the save directory.
    QCOMPARE(tb.t.saveDirectory(), QFileInfo(dir.path()).absoluteFilePath());
}

// An empty table refuses at once with a message. A path where no file can be created gives a
// second message, leaves the table unsaved and writes nothing.
void TestPmTable::saveRefusals()
{
    {
        Table tb;
        ModalAnswerer answerer;
        answerer.answer("OK");
        QVERIFY(!tb.t.do_save());
        QCOMPARE(answerer.titles(), QStringList{"Measurement Tool"});
        QCOMPARE(answerer.texts(), QStringList{"There is no data to save!"});
    }
    Table tb;
    apply(tb, "p 1 2 3");
    ModalAnswerer answerer;
    // Nothing can be created in /proc, whoever runs the test.
    answerer.answerFile("/proc/points.txt");
    answerer.answer("OK");
    QVERIFY(!tb.t.do_save());
    QCOMPARE(answerer.titles().last(), QString("Save Measurement Data"));
    QCOMPARE(answerer.texts().last(),
             QString("You have no authority to write in this location.\n Please choose another location."));
    QVERIFY(!tb.t.is_saved());
    QVERIFY(!QFile::exists("/proc/points.txt"));
}

QTEST_MAIN(TestPmTable)
#include "tst_pm_table.moc"
