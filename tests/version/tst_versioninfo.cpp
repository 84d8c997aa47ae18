/*
 * Tests VersionInfo parsing, formatting and ordering through data-driven Qt test rows. Parsing is
 * checked both with the success flag and without it, because failed input can leave different
 * patch values in the two cases. Formatting rows show which missing parts are dropped, and
 * comparison rows use -1 to mean an absent part.
 */
#include <QtTest>

#include "VersionInfo.h"

class TestVersionInfo : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void format_data();
    void format();
    void compare_data();
    void compare();
};

void TestVersionInfo::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<bool>("ok");
    // Without the flag every present piece is converted, failed ones as 0.
    QTest::addColumn<int>("patchNoFlag");

    QTest::newRow("full") << "v1.9.2" << 1 << 9 << 2 << true << 2;
    QTest::newRow("upper V") << "V2.1" << 2 << 1 << -1 << true << -1;
    QTest::newRow("hyphen suffix") << "2.1-beta" << 2 << 1 << -1 << true << -1;
    QTest::newRow("letter suffix") << "2.1.0rc3" << 2 << 1 << 0 << true << 0;
    QTest::newRow("four parts") << "1.2.3.4" << 1 << 2 << 3 << true << 3;
    // Failed parses that stop at the major part give major 0 and leave minor and patch at -1.
    QTest::newRow("empty") << "" << 0 << -1 << -1 << false << -1;
    QTest::newRow("v alone") << "v" << 0 << -1 << -1 << false << -1;
    QTest::newRow("leading letter") << "x1.2" << 0 << -1 << -1 << false << -1;
    QTest::newRow("double v") << "vv1.2" << 0 << -1 << -1 << false << -1;
    // "1..3" fails at the empty minor, which becomes 0; with the flag patch stays -1, without it
    // the 3 is still read.
    QTest::newRow("empty middle") << "1..3" << 1 << 0 << -1 << false << 3;
    QTest::newRow("trailing point") << "1." << 1 << 0 << -1 << false << -1;
    QTest::newRow("leading zeros") << "01.02" << 1 << 2 << -1 << true << -1;
    QTest::newRow("out of range") << "99999999999.1" << 0 << -1 << -1 << false << -1;
}

void TestVersionInfo::parse()
{
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(bool, ok);
    QFETCH(int, patchNoFlag);

    // Starts as the opposite of the expected result, so the comparison only passes if fromString
    // sets the flag.
    bool converted = !ok;
    const VersionInfo v = VersionInfo::fromString(text, &converted);
    QCOMPARE(v.major, major);
    QCOMPARE(v.minor, minor);
    QCOMPARE(v.patch, patch);
    QCOMPARE(converted, ok);

    const VersionInfo w = VersionInfo::fromString(text);
    QCOMPARE(w.major, major);
    QCOMPARE(w.patch, patchNoFlag);
}

void TestVersionInfo::format_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("text");
    QTest::newRow("three") << 1 << 9 << 2 << "v1.9.2";
    QTest::newRow("two") << 2 << 1 << -1 << "v2.1";
    QTest::newRow("zero minor") << 3 << 0 << -1 << "v3.0";
    // A patch without a minor is dropped, and an absent major gives an empty string.
    QTest::newRow("patch without minor") << 3 << -1 << 7 << "v3";
    QTest::newRow("absent major") << -1 << 4 << 5 << "";
    QTest::newRow("only major") << 0 << -1 << -1 << "v0";
}

void TestVersionInfo::format()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, text);
    QCOMPARE(VersionInfo(major, minor, patch).toString(), text);
}

void TestVersionInfo::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("atLeast");
    QTest::newRow("minor wins") << "1.10.0" << "1.9.-1" << true;
    QTest::newRow("major loses") << "0.12.5" << "1.0.-1" << false;
    // An absent patch (-1) orders below 0, so 1.9 is not at least 1.9.0.
    QTest::newRow("absent below zero") << "1.9.-1" << "1.9.0" << false;
    QTest::newRow("patch above absent") << "1.9.0" << "1.9.-1" << true;
    QTest::newRow("equal") << "2.14.3" << "2.14.3" << true;
    QTest::newRow("patch numeric") << "0.2.10" << "0.2.8" << true;
}

// Expects exactly three dot-separated fields; "-1" converts to -1 and marks an absent part.
static VersionInfo fromTriple(const QString &s)
{
    const QStringList p = s.split('.');
    return VersionInfo(p[0].toInt(), p[1].toInt(), p[2].toInt());
}

void TestVersionInfo::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, atLeast);
    QCOMPARE(fromTriple(a) >= fromTriple(b), atLeast);
}

QTEST_APPLESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
