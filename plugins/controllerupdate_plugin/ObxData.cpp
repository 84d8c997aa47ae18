/*
 * Reads the headers of update image files. ObxData parses a controller image into versions and a
 * list of update blocks, and CamUpdateData parses a camera image into versions and camera model
 * codes. Both read little-endian 16-bit words through WordReader, which keeps the first failing
 * read's negative code and makes every later read fail, so a chain of || stops at the first error.
 * readFileInfo returns 0 on success, -1 when the file cannot be opened and -3 on a wrong magic
 * word. getUpdateBlockInFile opens the file anew at a block's offset, and the caller must close
 * that FILE.
 */
#include "ObxData.h"

#include <QFileInfo>

namespace obxio {

bool readWord(FILE *f, unsigned *value)
{
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2)
        return false;
    *value = unsigned(b[0]) | (unsigned(b[1]) << 8);
    return true;
}

bool readLong(FILE *f, unsigned long *value)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    *value = (unsigned long)b[0] | ((unsigned long)b[1] << 8) | ((unsigned long)b[2] << 16)
             | ((unsigned long)b[3] << 24);
    return true;
}

bool skip(FILE *f, long bytes)
{
    // Refuses a negative count or one that would move past the end of the file.
    if (bytes < 0 || remaining(f) < bytes)
        return false;
    return std::fseek(f, bytes, SEEK_CUR) == 0;
}

long remaining(FILE *f)
{
    // Measures the distance to the end, then restores the position. Any error reads as 0
    // remaining.
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return end > here ? end - here : 0;
}

} // namespace obxio

namespace {

// Reads one word into *out; on failure closes the file and stores code.
struct WordReader
{
    FILE *f;
    int code = 0;
    bool word(int failCode, unsigned *out)
    {
        // Once a read has failed, every later call fails without reading, so the first code is
        // kept.
        if (code)
            return false;
        if (!obxio::readWord(f, out)) {
            code = failCode;
            return false;
        }
        return true;
    }
    bool version(int c1, int c2, int c3, VersionInfo *v, bool threeParts)
    {
        unsigned a = 0, b = 0, c = 0;
        if (!word(c1, &a) || !word(c2, &b))
            return false;
        if (threeParts && !word(c3, &c))
            return false;
        *v = VersionInfo(int(a), int(b), threeParts ? int(c) : -1);
        return true;
    }
};

} // namespace

ObxData::ObxData(const QString &name)
    : QObject(nullptr),
      fileName(name),
      minControllerVersion(0, 2, -1),
      newControllerVersion(0, 2, -1),
      minSystemVersion(0, 2, 0),
      maxSystemVersion(0, 2, 0),
      newSystemVersion(0, 2, 0)
{
    preReleaseAppendix = getPreReleaseAppendixFromFilename(fileName);
    // On a failed read only the blocks are cleared. The versions keep what was read before the
    // failure, or the defaults above.
    if (readFileInfo() != 0)
        blocks.clear();
}

int ObxData::readFileInfo()
{
    FILE *f = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!f)
        return -1;
    WordReader r{f};
    unsigned magic = 0, dummy = 0, count = 0;
    VersionInfo v;
    auto done = [&](int code) {
        std::fclose(f);
        return code;
    };
    if (!r.word(-2, &magic))
        return done(r.code);
    if (magic != OBX_IMAGE_MAGIC)
        return done(-3);
    // Skips one word, reads the image version, then skips another word before the new versions.
    if (!r.word(-4, &dummy) || !r.version(-5, -6, -7, &imageVersion, true) || !r.word(-8, &dummy))
        return done(r.code);
    if (!r.version(-9, -10, -113, &newSystemVersion, true)
        || !r.version(-12, -13, 0, &newControllerVersion, false) || !r.word(-15, &dummy)
        || !r.version(-16, -17, -18, &minSystemVersion, true)
        || !r.version(-16, -17, 0, &minControllerVersion, false) || !r.word(-18, &dummy)
        || !r.word(-19, &count))
        return done(r.code);

    // Entries are appended as they are read: a stated count the file cannot
    // hold ends at the first missing entry instead of sizing a list.
    blocks.clear();
    for (unsigned i = 0; i < count; ++i) {
        ObxUpdateBlock b;
        unsigned type = 0;
        if (!r.word(-20, &type))
            return done(r.code);
        // Any other type leaves b.type at its default. Only type 1 entries carry three-part
        // versions.
        if (type == 1 || type == 2)
            b.type = int(type);
        const bool three = type == 1;
        if (!r.version(-21, -22, -23, &b.fromVersion, three)
            || !r.version(-24, -25, -26, &b.toVersion, three))
            return done(r.code);
        // Ends up as the target of the last type 1 block in the file.
        if (three)
            maxSystemVersion = b.toVersion;
        unsigned long offset = 0, size = 0;
        // Offset and size are 32-bit little-endian values; a short read gives -27.
        if (!obxio::readLong(f, &offset) || !obxio::readLong(f, &size))
            return done(-27);
        b.offset = quint32(offset);
        b.size = quint32(size);
        blocks.append(b);
    }
    return done(0);
}

ObxUpdateBlock *ObxData::getUpdateBlock(int index)
{
    if (index < 0 || index >= blocks.size())
        return nullptr;
    return &blocks[index];
}

FILE *ObxData::getUpdateBlockInFile(int index)
{
    const ObxUpdateBlock *b = getUpdateBlock(index);
    if (!b)
        return nullptr;
    FILE *f = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!f)
        return nullptr;
    // Positioned at the block's offset; the caller reads from here and closes the file.
    if (std::fseek(f, long(b->offset), SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

QString ObxData::getPreReleaseAppendixFromFilename(const QString &name)
{
    // For example, "v3.2.1beta.img" gives the base "v3.2.1beta", the kept text "3.2.1beta" and the
    // appendix "beta". Text from a second 'v' on is left out.
    QString base = QFileInfo(name).completeBaseName();
    if (base.startsWith(QLatin1String("Orvena2_")))
        base.remove(0, 8);
    const int first = base.indexOf(QLatin1Char('v'));
    if (first < 0)
        return QString();
    const int second = base.indexOf(QLatin1Char('v'), first + 1);
    const QString kept = second < 0 ? base.mid(first + 1) : base.mid(first + 1, second - first - 1);
    QString version;
    // Collects digits and points up to the first letter, so "3.2.1beta" yields "3.2.1".
    for (const QChar c : kept) {
        if (c.isLetter())
            break;
        if (c.isDigit() || c == QLatin1Char('.'))
            version += c;
    }
    QString appendix = kept;
    if (!version.isEmpty())
        appendix.remove(version, Qt::CaseSensitive);
    return appendix;
}

CamUpdateData::CamUpdateData(const QString &name, QObject *parent) : QObject(parent), fileName(name)
{
    // The fields keep whatever was read before any failure.
    readFileInfo();
}

int CamUpdateData::readFileInfo()
{
    FILE *f = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!f)
        return -1;
    WordReader r{f};
    unsigned magic = 0, dummy = 0, count = 0;
    auto done = [&](int code) {
        std::fclose(f);
        return code;
    };
    if (!r.word(-2, &magic))
        return done(r.code);
    if (magic != CAM_IMAGE_MAGIC)
        return done(-3);
    VersionInfo newV, minV;
    // Skips one word, reads the new camera version, then skips a word before the minimum version.
    if (!r.word(-4, &dummy) || !r.version(-5, -6, -7, &newV, true))
        return done(r.code);
    newVersion = newV;
    if (!r.word(-8, &dummy) || !r.version(-9, -10, -11, &minV, true))
        return done(r.code);
    minVersion = minV;
    if (!r.word(-12, &dummy) || !r.word(-13, &count))
        return done(r.code);
    camModels.clear();
    for (unsigned i = 0; i < count; ++i) {
        unsigned model = 0;
        if (!r.word(-14, &model))
            return done(r.code);
        // Each model code becomes "0x" followed by four hex digits, so 4660 gives "0x1234".
        camModels.append(QStringLiteral("0x%1").arg(model, 4, 16, QLatin1Char('0')));
    }
    return done(0);
}
