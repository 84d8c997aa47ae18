// The two image readers against images written byte by byte from the format
// tables, and against the test image builder's output.
#include <QTemporaryDir>
#include <QtTest>

#include "ObxData.h"
#include "ObxImageBuilder.h"

namespace {

// Appends a 16-bit word little-endian, low byte first; every field below is built from these.
void w(QByteArray &b, unsigned v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Appends a 32-bit value little-endian, as for the block offset and size.
void l(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// One firmware block 2.10.0 -> 2.15.0, new system 2.15.0, new controller 1.5,
// minimum system 2.10.0, minimum controller 1.0; packets 00 01 02 and 41.
QByteArray handFirmwareImage()
{
    // Counting the words, the header and the single block entry end at byte 60, which is the
    // offset given; the block then takes 20 bytes: magic, name length and "fw", packet count,
    // another word, and two packets with their length words.
    QByteArray b;
    w(b, 0xD208); w(b, 0);
    w(b, 2); w(b, 15); w(b, 0);          // image version
    w(b, 0);
    w(b, 2); w(b, 15); w(b, 0);          // new system version
    w(b, 1); w(b, 5);                    // new controller version
    w(b, 0);
    w(b, 2); w(b, 10); w(b, 0);          // minimum system version
    w(b, 1); w(b, 0);                    // minimum controller version
    w(b, 0);
    w(b, 1);                             // block count
    w(b, 1);                             // firmware block
    w(b, 2); w(b, 10); w(b, 0);
    w(b, 2); w(b, 15); w(b, 0);
    l(b, 60); l(b, 20);                  // offset, size
    w(b, 0xA258); w(b, 2); b.append("fw");
    l(b, 2); w(b, 3);
    w(b, 3); b.append('\x00'); b.append('\x01'); b.append('\x02');
    w(b, 1); b.append('\x41');
    return b;
}

// The same image as the byte list, described through the builder, so both can be compared byte by
// byte.
TestControllerImage builderFirmwareImage()
{
    TestControllerImage img;
    img.image = {2, 15, 0};
    img.newSystem = {2, 15, 0};
    img.newController = {1, 5, 0};
    img.minSystem = {2, 10, 0};
    img.minController = {1, 0, 0};
    TestImageBlock b;
    b.type = 1;
    b.from = {2, 10, 0};
    b.to = {2, 15, 0};
    b.name = "fw";
    b.packets = {QByteArray("\x00\x01\x02", 3), QByteArray("\x41", 1)};
    img.blocks << b;
    return img;
}

QByteArray handCameraImage()
{
    // The header ends after the model list at byte 24; the six zero words and two zero longs form
    // the block entry, and the block with its "cam" name follows.
    QByteArray b;
    w(b, 0xD209); w(b, 0);
    w(b, 1); w(b, 2); w(b, 4);           // new version
    w(b, 0);
    w(b, 1); w(b, 2); w(b, 3);           // minimum version
    w(b, 0);
    w(b, 1); w(b, 0x12AB);               // one model
    w(b, 0);
    w(b, 1);                             // one camera block
    for (int i = 0; i < 6; ++i)
        w(b, 0);
    l(b, 0); l(b, 0);
    w(b, 0xA259); w(b, 3); b.append("cam");
    l(b, 1); w(b, 0);
    w(b, 2); b.append("\x10\x20", 2);
    return b;
}

// Reads with no third part report patch -1, so two-part versions are checked as (major, minor,
// -1).
bool same(const VersionInfo &v, int a, int b, int c)
{
    return v.major == a && v.minor == b && v.patch == c;
}

} // namespace

class TestUpdateImages : public QObject
{
    Q_OBJECT

private slots:
    // The directory is shared by all tests, so a later row of a data-driven test overwrites the
    // file of an earlier one.
    void init() { QVERIFY(dir.isValid()); }

    void builderWritesTheFormatByteForByte()
    {
        QCOMPARE(builderFirmwareImage().build(), handFirmwareImage());
        TestCameraImage cam;
        cam.newVersion = {1, 2, 4};
        cam.minVersion = {1, 2, 3};
        cam.models = {0x12AB};
        TestCameraBlock cb;
        cb.name = "cam";
        cb.packets = {QByteArray("\x10\x20", 2)};
        cam.blocks << cb;
        QCOMPARE(cam.build(), handCameraImage());
    }

    void readsTheFirmwareImage()
    {
        const QString path = dir.filePath("Orvena2_v2.15.0.ov2img");
        QVERIFY(writeTestFile(path, handFirmwareImage()));
        ObxData d(path);
        QVERIFY(d.isValid());
        QCOMPARE(d.getNumberOfUpdateBlocks(), 1);
        QVERIFY(same(d.imageVersion, 2, 15, 0));
        QVERIFY(same(d.newSystemVersion, 2, 15, 0));
        // The format stores controller versions as two words, so their patch part reads as -1.
        QVERIFY(same(d.newControllerVersion, 1, 5, -1));
        QVERIFY(same(d.minSystemVersion, 2, 10, 0));
        QVERIFY(same(d.minControllerVersion, 1, 0, -1));
        // The maximum system version comes from the firmware block's upper end, here 2.15.0.
        QVERIFY(same(d.maxSystemVersion, 2, 15, 0));
        const ObxUpdateBlock *b = d.getUpdateBlock(0);
        QVERIFY(b);
        QCOMPARE(b->type, 1);
        QCOMPARE(b->offset, quint32(60));
        QCOMPARE(b->size, quint32(20));
        QVERIFY(same(b->fromVersion, 2, 10, 0));
        QVERIFY(same(b->toVersion, 2, 15, 0));
        // Block lookups outside 0..count-1 return null.
        QVERIFY(!d.getUpdateBlock(-1));
        QVERIFY(!d.getUpdateBlock(1));
        QVERIFY(!d.getUpdateBlockInFile(-1));
        QVERIFY(!d.getUpdateBlockInFile(1));
        // The returned stream is placed at the block's offset, so its first word is the block
        // magic; the caller closes it.
        FILE *f = d.getUpdateBlockInFile(0);
        QVERIFY(f);
        unsigned magic = 0;
        QVERIFY(obxio::readWord(f, &magic));
        std::fclose(f);
        QCOMPARE(magic, 0xA258u);
        QCOMPARE(d.preReleaseAppendix, QString());
    }

    void cutFileGivesTheFieldsCode_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("code");
        // Each length stops inside a different field, and readFileInfo returns that field's code;
        // cutting at 60 leaves the whole header and entry, so the block contents are not needed to
        // read the header.
        const struct { int length; int code; } cases[] = {
            {0, -2}, {1, -2}, {2, -4}, {4, -5}, {6, -6}, {8, -7}, {10, -8}, {12, -9}, {14, -10}, {16, -113},
            {18, -12}, {20, -13}, {22, -15}, {24, -16}, {26, -17}, {28, -18}, {30, -16}, {32, -17}, {34, -18},
            {36, -19}, {38, -20}, {40, -21}, {42, -22}, {44, -23}, {46, -24}, {48, -25}, {50, -26}, {52, -27},
            {56, -27}, {59, -27}, {60, 0}};
        for (const auto &c : cases)
            QTest::addRow("cut at %d", c.length) << c.length << c.code;
    }

    void cutFileGivesTheFieldsCode()
    {
        QFETCH(int, length);
        QFETCH(int, code);
        const QString path = dir.filePath("cut.ov2img");
        QVERIFY(writeTestFile(path, handFirmwareImage().left(length)));
        ObxData d(path);
        QCOMPARE(d.isValid(), code == 0);
        QCOMPARE(d.readFileInfo(), code);
        // Bytes 12 to 21 hold the new system and controller versions, so any cut from 24 on has
        // read them.
        if (length >= 24) {
            // What was read before the break stays.
            QVERIFY(same(d.newSystemVersion, 2, 15, 0));
            QVERIFY(same(d.newControllerVersion, 1, 5, -1));
        }
    }

    void missingFileAndWrongMagic()
    {
        ObxData missing(dir.filePath("none.ov2img"));
        QCOMPARE(missing.readFileInfo(), -1);
        QByteArray bytes = handFirmwareImage();
        // These bytes form the word 0xD209, the camera image's first word, which the controller
        // reader refuses with -3.
        bytes[0] = 0x09;
        bytes[1] = char(0xD2);
        const QString path = dir.filePath("cam.ov2img");
        QVERIFY(writeTestFile(path, bytes));
        ObxData d(path);
        QCOMPARE(d.readFileInfo(), -3);
        QVERIFY(!d.isValid());
        // Defaults stay where nothing was read.
        QVERIFY(same(d.newSystemVersion, 0, 2, 0));
        QVERIFY(same(d.minControllerVersion, 0, 2, -1));
    }

    // The middle entry has type 3 and two-part versions; it reads as type 0 with patch -1.
    void typeThreeEntryAndTwoFirmwareBlocks()
    {
        TestControllerImage img = builderFirmwareImage();
        TestImageBlock other;
        other.type = 3;
        other.from = {1, 2};
        other.to = {1, 4};
        other.packets = {QByteArray("x")};
        TestImageBlock second = img.blocks.first();
        second.from = {2, 15, 0};
        second.to = {2, 17, 3};
        img.blocks << other << second;
        const QString path = dir.filePath("three.ov2img");
        QVERIFY(writeTestFile(path, img.build()));
        ObxData d(path);
        QCOMPARE(d.getNumberOfUpdateBlocks(), 3);
        QCOMPARE(d.getUpdateBlock(1)->type, 0);
        QVERIFY(same(d.getUpdateBlock(1)->fromVersion, 1, 2, -1));
        QVERIFY(same(d.getUpdateBlock(1)->toVersion, 1, 4, -1));
        // The 18-byte entry keeps the third entry in place.
        QVERIFY(same(d.getUpdateBlock(2)->fromVersion, 2, 15, 0));
        // The largest upper end among the firmware blocks, 2.17.3, becomes the maximum system
        // version.
        QVERIFY(same(d.maxSystemVersion, 2, 17, 3));
    }

    // The header reads without error, yet an image with no blocks is not valid.
    void blockCountZeroIsNotValid()
    {
        TestControllerImage img = builderFirmwareImage();
        img.blocks.clear();
        const QString path = dir.filePath("empty.ov2img");
        QVERIFY(writeTestFile(path, img.build()));
        ObxData d(path);
        QCOMPARE(d.readFileInfo(), 0);
        QVERIFY(!d.isValid());
    }

    // The stated count of 0xFFFF makes the reader look for entries past the single one written,
    // and it stops with a negative code at the first missing one.
    void hugeStatedCountEndsAtTheFirstMissingEntry()
    {
        TestControllerImage img = builderFirmwareImage();
        img.blockCountField = 0xFFFF;
        const QString path = dir.filePath("many.ov2img");
        QVERIFY(writeTestFile(path, img.build()));
        ObxData d(path);
        QVERIFY(!d.isValid());
        QVERIFY(d.readFileInfo() < 0);
    }

    void preReleaseAppendix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("appendix");
        QTest::newRow("release") << "Orvena2_v2.10.0.ov2img" << "";
        QTest::newRow("rc") << "Orvena2_v2.10.0-rc1.ov2img" << "-rc1";
        QTest::newRow("underscore") << "Orvena2_v2.10.0_3.ov2img" << "2.10.0_3";
        QTest::newRow("no v") << "Orvena2_2.10.0.ov2img" << "";
        QTest::newRow("folder path") << "/some/dir/Orvena2_v2.15.0rc1.ov2img" << "rc1";
    }

    void preReleaseAppendix()
    {
        QFETCH(QString, name);
        QFETCH(QString, appendix);
        QCOMPARE(ObxData::getPreReleaseAppendixFromFilename(name), appendix);
    }

    void cameraImageHeader()
    {
        const QString path = dir.filePath("cam.ov2obimg");
        QVERIFY(writeTestFile(path, handCameraImage()));
        CamUpdateData c(path);
        QCOMPARE(c.readFileInfo(), 0);
        // Model numbers are reported as lower-case hexadecimal text with a "0x" prefix.
        QCOMPARE(*c.getCamModels(), QStringList() << "0x12ab");
        QVERIFY(same(c.getNewVer(), 1, 2, 4));
        QVERIFY(same(c.getMinVer(), 1, 2, 3));
    }

    void cameraCutCodes_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("code");
        // The camera reader also returns a field's code for each cut; at 24 the model list is
        // complete and reading succeeds, so the block entry is not needed.
        const struct { int length; int code; } cases[] = {
            {1, -2}, {2, -4}, {4, -5}, {6, -6}, {8, -7}, {10, -8}, {12, -9}, {14, -10}, {16, -11},
            {18, -12}, {20, -13}, {22, -14}, {24, 0}};
        for (const auto &c : cases)
            QTest::addRow("cut at %d", c.length) << c.length << c.code;
    }

    void cameraCutCodes()
    {
        QFETCH(int, length);
        QFETCH(int, code);
        const QString path = dir.filePath("cut.ov2obimg");
        QVERIFY(writeTestFile(path, handCameraImage().left(length)));
        CamUpdateData c(path);
        QCOMPARE(c.readFileInfo(), code);
    }

    void cameraWithoutModels()
    {
        TestCameraImage img;
        img.newVersion = {1, 2, 4};
        const QString path = dir.filePath("none.ov2obimg");
        QVERIFY(writeTestFile(path, img.build()));
        CamUpdateData c(path);
        // An image built without models reads with an empty model list.
        QVERIFY(c.getCamModels()->isEmpty());
        QByteArray bytes = img.build();
        // Changing the first byte to 0x08 turns the first word into 0xD208, the controller
        // image's, which the camera reader refuses with -3.
        bytes[0] = 0x08;
        QVERIFY(writeTestFile(path, bytes));
        CamUpdateData wrong(path);
        QCOMPARE(wrong.readFileInfo(), -3);
    }

private:
    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(TestUpdateImages)
#include "tst_updateimages.moc"
