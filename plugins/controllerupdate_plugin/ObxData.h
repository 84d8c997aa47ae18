#ifndef OBXDATA_H
#define OBXDATA_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>

#include "VersionInfo.h"

// Little-endian readers of the image files; false when the file ends.
namespace obxio {
bool readWord(FILE *f, unsigned *value);
bool readLong(FILE *f, unsigned long *value);
bool skip(FILE *f, long bytes);
// Bytes from the current position to the end of the file (0 on error).
long remaining(FILE *f);
}

// Sizes the streaming holds; a file stating more is refused.
enum {
    OBX_MAX_PACKET = 120,
    OBX_MAX_BLOCK_NAME = 29,
    CAM_MAX_BLOCK_NAME = 199,
    OBX_BLOCK_MAGIC = 0xA258,
    CAM_BLOCK_MAGIC = 0xA259,
    OBX_IMAGE_MAGIC = 0xD208,
    CAM_IMAGE_MAGIC = 0xD209
};

// One entry of a controller image's block table.
struct ObxUpdateBlock
{
    int type = 0;              // 1 firmware, 2 system, 0 anything else
    quint32 offset = 0;        // file position of the payload
    quint32 size = 0;          // kept, not evaluated
    VersionInfo fromVersion;
    VersionInfo toVersion;
};

// One controller update image (".ov2img"): version header and block table.
class ObxData : public QObject
{
    Q_OBJECT
public:
    explicit ObxData(const QString &fileName);

    int readFileInfo();
    bool isValid() const { return !blocks.isEmpty(); }
    int getNumberOfUpdateBlocks() const { return blocks.size(); }
    // Only firmware blocks state a maximum system version; an image of system
    // blocks alone keeps the built-in 0.2.0, which limits nothing.
    bool hasFirmwareBlock() const
    {
        for (const ObxUpdateBlock &b : blocks)
            if (b.type == 1)
                return true;
        return false;
    }
    ObxUpdateBlock *getUpdateBlock(int index);
    // The image opened for binary reading at the block's payload; the caller closes it.
    FILE *getUpdateBlockInFile(int index);
    static QString getPreReleaseAppendixFromFilename(const QString &fileName);

    QString fileName;
    VersionInfo imageVersion;
    VersionInfo minControllerVersion;
    VersionInfo newControllerVersion;
    VersionInfo minSystemVersion;
    VersionInfo maxSystemVersion;
    VersionInfo newSystemVersion;
    QList<ObxUpdateBlock> blocks;
    QString preReleaseAppendix;
};

// One camera update image (".ov2obimg"): versions and the camera models it is for.
class CamUpdateData : public QObject
{
    Q_OBJECT
public:
    explicit CamUpdateData(const QString &fileName, QObject *parent = nullptr);

    int readFileInfo();
    QString getFilename() const { return fileName; }
    void setFilename(const QString &name) { fileName = name; }
    QStringList *getCamModels() { return &camModels; }
    VersionInfo getMinVer() const { return minVersion; }
    VersionInfo getNewVer() const { return newVersion; }

    QString fileName;
    QStringList camModels;
    VersionInfo minVersion;
    VersionInfo newVersion;
};

#endif
