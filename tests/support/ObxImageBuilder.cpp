/*
 * Serializes the test update images into little-endian byte arrays. A controller image is a
 * header, then one table entry per block giving each payload's offset and size, then the payloads.
 * A camera image is a header and a model list, then a table of zero-filled entries, then each
 * block inline. The count, size and length fields can be overridden so a test can build images
 * whose fields disagree with their contents.
 */
#include "ObxImageBuilder.h"

#include <QFile>

namespace {

// Writes only the low 16 bits, low byte first, so 0x12345 becomes the bytes 0x45, 0x23.
void word(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void longWord(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A two-part version is 4 bytes and a three-part one is 6, which is what the table entry sizes
// below depend on.
void version(QByteArray &out, const TestVersion &v, bool three)
{
    word(out, unsigned(v.major));
    word(out, unsigned(v.minor));
    if (three)
        word(out, unsigned(v.patch));
}

QByteArray controllerPayload(const TestImageBlock &b)
{
    QByteArray p;
    word(p, 0xA258);
    word(p, unsigned(b.name.size()));
    p += b.name;
    // A negative override writes the real packet count; any other value is written as given.
    longWord(p, quint32(b.packetCountField >= 0 ? b.packetCountField : b.packets.size()));
    int longest = 0;
    for (const QByteArray &k : b.packets)
        longest = qMax(longest, int(k.size()));
    // With no packets the longest length stays 0.
    word(p, unsigned(b.maxPacketLength >= 0 ? b.maxPacketLength : longest));
    for (const QByteArray &k : b.packets) {
        word(p, unsigned(k.size()));
        p += k;
    }
    return p;
}

} // namespace

QByteArray TestControllerImage::build() const
{
    QByteArray out;
    word(out, 0xD208);
    word(out, 0);
    version(out, image, true);
    word(out, 0);
    version(out, newSystem, true);
    version(out, newController, false);
    word(out, 0);
    version(out, minSystem, true);
    version(out, minController, false);
    word(out, 0);
    word(out, unsigned(blockCountField >= 0 ? blockCountField : blocks.size()));
    QList<QByteArray> payloads;
    int tableSize = 0;
    for (const TestImageBlock &b : blocks) {
        payloads << controllerPayload(b);
        // An entry is a type word, two versions and two 32-bit words: type 1 uses three-part
        // versions (2+6+6+4+4 = 22 bytes), other types use two-part ones (2+4+4+4+4 = 18).
        tableSize += b.type == 1 ? 22 : 18;
    }
    // The header is 44 bytes, so with one type-1 block the first payload starts at 44+22 = 66;
    // each later offset adds the previous payload's size.
    quint32 offset = quint32(out.size() + tableSize);
    for (int i = 0; i < blocks.size(); ++i) {
        const TestImageBlock &b = blocks.at(i);
        word(out, unsigned(b.type));
        version(out, b.from, b.type == 1);
        version(out, b.to, b.type == 1);
        longWord(out, offset);
        longWord(out, b.sizeField != 0xFFFFFFFF ? b.sizeField : quint32(payloads.at(i).size()));
        offset += quint32(payloads.at(i).size());
    }
    for (const QByteArray &p : payloads)
        out += p;
    return out;
}

QByteArray TestCameraImage::build() const
{
    QByteArray out;
    word(out, 0xD209);
    word(out, 0);
    version(out, newVersion, true);
    word(out, 0);
    version(out, minVersion, true);
    word(out, 0);
    word(out, unsigned(models.size()));
    for (quint16 m : models)
        word(out, m);
    word(out, 0);
    word(out, unsigned(blockCountField >= 0 ? blockCountField : blocks.size()));
    // The table names as many blocks as the count says, payloads or not.
    const int entries = qMax(int(blocks.size()), blockCountField);
    // Each entry is 16 zero bytes, and there is one even for a counted block that has no payload.
    for (int i = 0; i < entries; ++i) {
        for (int k = 0; k < 6; ++k)
            word(out, 0);
        longWord(out, 0);
        longWord(out, 0);
    }
    for (const TestCameraBlock &b : blocks) {
        word(out, 0xA259);
        word(out, unsigned(b.name.size()));
        out += b.name;
        longWord(out, quint32(b.packetCountField >= 0 ? b.packetCountField : b.packets.size()));
        word(out, 0);
        for (const QByteArray &k : b.packets) {
            word(out, unsigned(k.size()));
            out += k;
        }
    }
    return out;
}

QList<QByteArray> testPackets(int count, int length, int seed)
{
    QList<QByteArray> packets;
    packets.reserve(count);
    int value = seed;
    for (int i = 0; i < count; ++i) {
        QByteArray p(length, '\0');
        for (int k = 0; k < length; ++k)
            p[k] = char((value++ * 37 + 11) & 0xFF);
        packets << p;
    }
    return packets;
}

QByteArray testPayload(const QList<QByteArray> &packets)
{
    QByteArray all;
    for (const QByteArray &p : packets)
        all += p;
    return all;
}

bool writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Returns false if the file cannot be opened or if fewer bytes were written than given.
    return f.write(bytes) == bytes.size();
}
