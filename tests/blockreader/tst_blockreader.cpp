// The bracket-block reader: numbers as strtol(..., 0) and strtod read them,
// one block at a time, the text left as it was.

#include "BlockReader.h"

#include <QtTest>

#include <cfloat>
#include <climits>

// Test slots for the bracket-block reader; each _data slot fills the QTest table its namesake runs
// once per row.
class TestBlockReader : public QObject
{
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void blocks_data();
    void blocks();
    void consecutiveBlocks();
    void failedRealIsStored();
    void poses_data();
    void poses();
};

// Each row gives the text, whether string_get_i reads a number, the value it stores and how many
// characters it consumes. For example, " \t 7]" consumes 4: the three blanks, then the digit.
void TestBlockReader::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("consumed");
    QTest::newRow("decimal") << QByteArray("42 x") << true << 42 << 2;
    QTest::newRow("leading blanks") << QByteArray(" \t 7]") << true << 7 << 4;
    QTest::newRow("negative") << QByteArray("-13") << true << -13 << 3;
    QTest::newRow("plus") << QByteArray("+5") << true << 5 << 2;
    // Base 0 rules: "0x" selects hexadecimal, so 0x1F is 1*16+15 = 31, and a leading 0 selects
    // octal, so 017 is 1*8+7 = 15.
    QTest::newRow("hexadecimal") << QByteArray("0x1F") << true << 31 << 4;
    QTest::newRow("octal") << QByteArray("017") << true << 15 << 3;
    QTest::newRow("zero") << QByteArray("0") << true << 0 << 1;
    // Integer reading stops at the point, so "12.5" yields 12 after two characters.
    QTest::newRow("stops at a point") << QByteArray("12.5") << true << 12 << 2;
    // An out-of-range value is clamped to INT_MAX or INT_MIN, but every digit is still consumed:
    // 11 characters here, 12 with the minus sign.
    QTest::newRow("above int") << QByteArray("99999999999") << true << INT_MAX << 11;
    QTest::newRow("below int") << QByteArray("-99999999999") << true << INT_MIN << 12;
    QTest::newRow("word") << QByteArray("abc") << false << 0 << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0 << 0;
    // A sign followed by a blank is not a number, so nothing is read.
    QTest::newRow("sign only") << QByteArray("- 4") << false << 0 << 0;
}

void TestBlockReader::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(int, value);
    QFETCH(int, consumed);
    // The sentinel -777 shows whether the reader writes the target. Failing rows expect 0, so a
    // failed read still stores 0.
    int v = -777;
    char *end = string_get_i(text.data(), &v);
    QCOMPARE(end != nullptr, read);
    QCOMPARE(v, value);
    // The end pointer is null on failure, so the consumed length is only checked when a number was
    // read.
    if (read)
        QCOMPARE(int(end - text.data()), consumed);
}

// Each row gives the text, the format letters, the offset just behind the closing bracket (or -1
// when null is returned), and the expected ints and reals in their order. The opening bracket may
// follow other text: in "6d 1 [3 0.5][1" it sits at offset 5, and the seven characters "[3 0.5]"
// end at 12.
void TestBlockReader::blocks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("end");   // offset behind the block, -1 for null
    QTest::addColumn<QList<int>>("ints");
    QTest::addColumn<QList<float>>("reals");
    QTest::newRow("id and quality") << QByteArray("6d 1 [3 0.5][1") << QByteArray("if") << 12 << QList<int>{3}
                                    << QList<float>{0.5f};
    QTest::newRow("three integers") << QByteArray("[1 2 3]") << QByteArray("iii") << 7 << QList<int>{1, 2, 3}
                                    << QList<float>{};
    // 'i' and 'f' route each number, in turn, to the next slot of its own array. Here 1 and 3 go
    // to the ints, 2.5 and 4.5 to the reals.
    QTest::newRow("mixed order") << QByteArray(" [1 2.5 3 4.5] tail") << QByteArray("ifif") << 14
                                 << QList<int>{1, 3} << QList<float>{2.5f, 4.5f};
    // Numbers beyond the format are skipped, and the result still points just past ']'.
    QTest::newRow("fewer letters than numbers") << QByteArray("[1 2 3]") << QByteArray("i") << 7 << QList<int>{1}
                                                << QList<float>{};
    // A missing third number is not taken from the next block: 0 is stored and the call fails.
    QTest::newRow("more letters than numbers") << QByteArray("[1 2] [3]") << QByteArray("iii") << -1
                                               << QList<int>{1, 2, 0} << QList<float>{};
    // Without both brackets nothing is written, so every slot keeps its -1 sentinel.
    QTest::newRow("no opening bracket") << QByteArray("1 2 3]") << QByteArray("iii") << -1
                                        << QList<int>{-1, -1, -1} << QList<float>{};
    QTest::newRow("no closing bracket") << QByteArray("[1 2 3") << QByteArray("iii") << -1
                                        << QList<int>{-1, -1, -1} << QList<float>{};
    // A letter other than 'i' or 'f' fails the block after the numbers before it are stored.
    QTest::newRow("other letter") << QByteArray("[1 2]") << QByteArray("ix") << -1 << QList<int>{1}
                                  << QList<float>{};
    QTest::newRow("word in the block") << QByteArray("[1 x 3]") << QByteArray("iii") << -1 << QList<int>{1, 0}
                                       << QList<float>{};
    // Reals beyond float range are clamped to ±FLT_MAX.
    QTest::newRow("real beyond float") << QByteArray("[1e39 -1e39]") << QByteArray("ff") << 12 << QList<int>{}
                                       << QList<float>{FLT_MAX, -FLT_MAX};
    // strtod accepts exponents and hexadecimal reals: 1.5e2 is 150 and 0x10 is 16.
    QTest::newRow("exponent and hex real") << QByteArray("[1.5e2 0x10]") << QByteArray("ff") << 12 << QList<int>{}
                                           << QList<float>{150.0f, 16.0f};
    // With no letters the block is still required; the result points behind "[1]", at offset 3.
    QTest::newRow("empty format") << QByteArray("[1] rest") << QByteArray("") << 3 << QList<int>{}
                                  << QList<float>{};
}

void TestBlockReader::blocks()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, format);
    QFETCH(int, end);
    QFETCH(QList<int>, ints);
    QFETCH(QList<float>, reals);
    // The -1 sentinels tell written slots from untouched ones.
    int i[4] = {-1, -1, -1, -1};
    float f[4] = {-1, -1, -1, -1};
    // The copy checks that the reader leaves the buffer unchanged, since no terminator is written
    // into it.
    const QByteArray before = text;
    // An array is passed only when the format has its letter. failedRealIsStored shows that a
    // missing array a letter needs makes the call fail.
    char *p = string_get_block(text.data(), format.constData(), format.contains('i') ? i : nullptr,
                               format.contains('f') ? f : nullptr);
    QCOMPARE(p ? int(p - text.data()) : -1, end);
    QCOMPARE(text, before);
    for (int k = 0; k < ints.size(); ++k)
        QCOMPARE(i[k], ints[k]);
    for (int k = 0; k < reals.size(); ++k)
        QCOMPARE(f[k], reals[k]);
}

// Reads a line shaped like a record: a count, then, for each body, an "iif" block, an "fff" block
// and an "i" block. Each call starts at the pointer the previous call returned.
void TestBlockReader::consecutiveBlocks()
{
    QByteArray line = "6di 2 [0 2 1.0][1 2 3][9] [1 3 0.5][4 5 6][8]";
    char *p = nullptr;
    int ints[2];
    float reals[3];
    int seen = 0;
    int n = 0;
    // Offset 4 skips "6di " and lands on the count 2. The returned pointer is where the first
    // block search starts.
    p = string_get_i(line.data() + 4, &n);
    QCOMPARE(n, 2);
    for (int b = 0; b < n; ++b) {
        p = string_get_block(p, "iif", ints, reals);
        QVERIFY(p);
        QCOMPARE(ints[0], b);
        p = string_get_block(p, "fff", nullptr, reals);
        QVERIFY(p);
        // The first real of the second block is 1 for body 0 and 4 for body 1, which is 1 + 3*b.
        QCOMPARE(reals[0], float(1 + 3 * b));
        int last = 0;
        p = string_get_block(p, "i", &last, nullptr);
        QVERIFY(p);
        seen += last;
    }
    // The last blocks hold 9 and 8, so seen is 9 + 8 = 17.
    QCOMPARE(seen, 17);
    // After "[8]" only the end of the string remains, so no block is found.
    QVERIFY(!string_get_block(p, "i", ints, nullptr));
    // A number is never read past the block's end.
    QByteArray cut = "[1 2]3 4";
    int three[3] = {0, 0, 0};
    // The "3" after ']' is not read as the third number. The slot keeps 0, and the text is
    // unchanged.
    QVERIFY(!string_get_block(cut.data(), "iii", three, nullptr));
    QCOMPARE(three[1], 2);
    QCOMPARE(three[2], 0);
    QCOMPARE(cut, QByteArray("[1 2]3 4"));
}

// Covers failed reals and null arguments.
void TestBlockReader::failedRealIsStored()
{
    // A real that cannot be read stores 0 before the block fails; an array a letter needs must be there.
    QByteArray text = "[1.5 x]";
    float f[2] = {-1, -1};
    QVERIFY(!string_get_block(text.data(), "ff", nullptr, f));
    QCOMPARE(f[0], 1.5f);
    QCOMPARE(f[1], 0.0f);
    // A letter whose array is null fails, even when the other array is given.
    QVERIFY(!string_get_block(text.data(), "f", nullptr, nullptr));
    QVERIFY(!string_get_block(text.data(), "i", nullptr, f));
    // Null text fails instead of being read.
    QVERIFY(!string_get_block(nullptr, "i", nullptr, nullptr));
}

// A pose is a three-number position block followed by a nine-number rotation block. "[1 2 3]" is 7
// characters and "[1 0 0 0 1 0 0 0 1]" is 19, so the end offset is 26.
void TestBlockReader::poses_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("end");
    QTest::newRow("both blocks") << QByteArray("[1 2 3][1 0 0 0 1 0 0 0 1] rest") << 26;
    // A block with fewer numbers than its part needs fails the whole pose, whether the rotation or
    // the position is short.
    QTest::newRow("rotation short") << QByteArray("[1 2 3][1 0 0 0 1 0 0 0]") << -1;
    QTest::newRow("position short") << QByteArray("[1 2][1 0 0 0 1 0 0 0 1]") << -1;
    QTest::newRow("no rotation") << QByteArray("[1 2 3]") << -1;
}

void TestBlockReader::poses()
{
    QFETCH(QByteArray, line);
    QFETCH(int, end);
    float position[3] = {0, 0, 0};
    float rotation[9] = {0};
    char *p = string_get_pose(line.data(), position, rotation);
    QCOMPARE(p ? int(p - line.data()) : -1, end);
    // Values are checked only on success: the last position number and the corners of the identity
    // rotation.
    if (end >= 0) {
        QCOMPARE(position[2], 3.0f);
        QCOMPARE(rotation[0], 1.0f);
        QCOMPARE(rotation[8], 1.0f);
    }
}

// No widgets are involved, so no QApplication is created.
QTEST_APPLESS_MAIN(TestBlockReader)
#include "tst_blockreader.moc"
