/*
 * Tests _dat2ascii and _ascii2dat, a codec over the base64 alphabet. It reads the byte stream
 * least significant bit first and packs it into 6-bit groups with no padding. Table tests pin
 * exact outputs and results, and a seeded random round trip checks the length formula and that
 * decoding inverts encoding. A sweep over single bits checks the bit order.
 */
#include <QtTest>

#include <QRandomGenerator>

#include "chunk_codec.h"

class TestChunkCodec : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void randomRoundTrip();
    void everyBitLandsInItsGroup();
};

void TestChunkCodec::encode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray() << QByteArray("");
    // 0x61 has low six bits 33 ('h') and one leftover bit 1 ('B'); a trailing partial group is
    // emitted as its own character.
    QTest::newRow("a") << QByteArray("a") << QByteArray("hB");
    QTest::newRow("ab") << QByteArray("ab") << QByteArray("hJG");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("hJ2Y");
    QTest::newRow("zero byte") << QByteArray(1, '\0') << QByteArray("AA");
    QTest::newRow("all ones") << QByteArray(3, '\xff') << QByteArray("////");
    // 0x01 is bit 0 of the stream: value 1 of the first group.
    QTest::newRow("lowest bit first") << QByteArray(1, '\x01') << QByteArray("BA");
    // 0x80 is stream bit 7: bit 1 of the second group.
    QTest::newRow("highest bit second group") << QByteArray(1, '\x80') << QByteArray("AC");
}

void TestChunkCodec::encode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);

    char out[64];
    // The 'X' fill shows whether the encoder writes past its terminating NUL.
    memset(out, 'X', sizeof(out));
    const int n = _dat2ascii(out, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    QCOMPARE(n, text.size());
    QCOMPARE(QByteArray(out), text);
    QCOMPARE(out[n], '\0');
    QCOMPARE(out[n + 1], 'X'); // nothing beyond the NUL
}

void TestChunkCodec::decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("hJ2Y") << QByteArray("hJ2Y") << 3 << QByteArray("abc");
    // Three characters are 18 bits, and floor(18/8) = 2 bytes; the two spare bits are dropped.
    QTest::newRow("hJG drops two bits") << QByteArray("hJG") << 2 << QByteArray("ab");
    QTest::newRow("hB") << QByteArray("hB") << 1 << QByteArray("a");
    QTest::newRow("one char gives no byte") << QByteArray("h") << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray("") << 0 << QByteArray();
    // '+' is 62 and '/' is 63; 62 | 63<<6 leaves 0xfe in its low 8 bits.
    QTest::newRow("plus and slash") << QByteArray("+/") << 1 << QByteArray(1, '\xfe');
    // The test expects -11 for any character outside the alphabet, including blanks, '=', quotes
    // and non-ASCII bytes.
    QTest::newRow("blank") << QByteArray("hJ 2") << -11 << QByteArray();
    QTest::newRow("padding of standard base64") << QByteArray("hB==") << -11 << QByteArray();
    QTest::newRow("quote") << QByteArray("hJ'") << -11 << QByteArray();
    QTest::newRow("high byte") << QByteArray("h\xc3\xa4") << -11 << QByteArray();
}

void TestChunkCodec::decode()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);

    unsigned char out[64];
    // The 0xAA fill detects bytes written beyond the decoded length.
    memset(out, 0xAA, sizeof(out));
    const int n = _ascii2dat(out, text.constData());
    QCOMPARE(n, result);
    if (n >= 0) {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), n), bytes);
        QCOMPARE(out[n], static_cast<unsigned char>(0xAA)); // nothing beyond floor(6L/8)
    }
}

void TestChunkCodec::randomRoundTrip()
{
    // A fixed seed keeps any failure reproducible.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 2000; ++round) {
        const int count = static_cast<int>(rng.bounded(0, 150));
        QByteArray data(count, '\0');
        for (int i = 0; i < count; ++i)
            data[i] = static_cast<char>(rng.bounded(256));

        // At most 149 bytes encode to (149*8+5)/6 = 199 characters, so 256 leaves room for the
        // NUL.
        char text[256];
        const int len = _dat2ascii(text, reinterpret_cast<const unsigned char *>(data.constData()), count);
        QCOMPARE(len, chunk_text_length(count));
        QCOMPARE(len, (count * 8 + 5) / 6);
        for (int i = 0; i < len; ++i)
            QVERIFY(isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '/');

        unsigned char back[256];
        const int n = _ascii2dat(back, text);
        QCOMPARE(n, count);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(back), n), data);
    }
    // A full upload piece of 100 bytes is 134 characters.
    QCOMPARE(chunk_text_length(100), 134);
}

// Each single set bit of the stream must land in exactly one group at the
// expected position: this catches any byte- or bit-order mix-up.
void TestChunkCodec::everyBitLandsInItsGroup()
{
    for (int bit = 0; bit < 24; ++bit) {
        unsigned char data[3] = {0, 0, 0};
        // Sets stream bit `bit`, which is bit bit%8 of byte bit/8.
        data[bit / 8] = static_cast<unsigned char>(1u << (bit % 8));
        char text[8];
        QCOMPARE(_dat2ascii(text, data, 3), 4);
        for (int g = 0; g < 4; ++g) {
            // Stream bit b belongs to group b/6 with value 1<<(b%6), and "BCEIQg" are the alphabet
            // letters for 1, 2, 4, 8, 16 and 32. For example, bit 7 gives group 1, value 2, 'C'.
            const char expected = (g == bit / 6) ? "BCEIQg"[bit % 6] : 'A';
            QCOMPARE(text[g], expected);
        }
    }
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestChunkCodec)
#include "tst_chunkcodec.moc"
