// Shared pieces of the update plug-in's suites: an application directory
// with builder-made images, and the usual image shapes.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "ObxAppDir.h"
#include "ObxImageBuilder.h"
#include "ObxModuleServer.h"

// A temporary application directory, set as the plug-in's for the object's
// life; the catalogue is released on both ends.
class TestAppDir
{
public:
    TestAppDir()
    {
        ObxModuleServer::ReleaseExemplar();
        setObxAppDirPath(dir.path());
    }
    ~TestAppDir()
    {
        ObxModuleServer::ReleaseExemplar();
        setObxAppDirPath(QString());
    }
    QString path() const { return dir.path(); }
    QString file(const QString &relative) const { return dir.filePath(relative); }
    // Writes bytes to a path inside the directory, making folders on the way.
    bool put(const QString &relative, const QByteArray &bytes) const
    {
        const QString full = dir.filePath(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        return writeTestFile(full, bytes);
    }
    bool putImage(const QString &name, const QByteArray &bytes) const
    {
        return put(QStringLiteral("controller_update/") + name, bytes);
    }

private:
    QTemporaryDir dir;
};

// A controller image with one firmware block from -> to (new system = to).
inline TestControllerImage firmwareImage(TestVersion from, TestVersion to, TestVersion newController,
                                         QList<QByteArray> packets = {QByteArray("\x00\x01\x02", 3),
                                                                      QByteArray("\x41", 1)})
{
    TestControllerImage img;
    img.image = to;
    img.newSystem = to;
    img.newController = newController;
    img.minSystem = from;
    img.minController = {1, 0, 0};
    TestImageBlock b;
    b.type = 1;
    b.from = from;
    b.to = to;
    b.name = "fw";
    b.packets = packets;
    img.blocks << b;
    return img;
}

// A controller image with one system block (two-part versions).
inline TestControllerImage systemImage(TestVersion from, TestVersion to, TestVersion newController,
                                       TestVersion newSystem, QList<QByteArray> packets = {QByteArray("\x07", 1)})
{
    TestControllerImage img;
    img.image = newSystem;
    img.newSystem = newSystem;
    img.newController = newController;
    img.minSystem = {0, 0, 0};
    img.minController = {0, 0, 0};
    TestImageBlock b;
    b.type = 2;
    b.from = from;
    b.to = to;
    b.name = "sys";
    b.packets = packets;
    img.blocks << b;
    return img;
}

inline TestCameraImage cameraImage(QVector<quint16> models, TestVersion min, TestVersion to,
                                   QList<QByteArray> packets = {QByteArray("\x10\x20", 2)})
{
    TestCameraImage img;
    img.newVersion = to;
    img.minVersion = min;
    img.models = models;
    TestCameraBlock b;
    b.packets = packets;
    img.blocks << b;
    return img;
}
