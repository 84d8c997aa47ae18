#ifndef OBXMODULESERVER_H
#define OBXMODULESERVER_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "VersionInfo.h"

class CamUpdateData;
class IOManager;
class ObxController;
class ObxData;
class ObxDisplay;
struct BackendVersions;

// Whether a camera image updates a camera at this version (a pre-release
// camera takes the image's release again).
bool cameraImageApplies(const CamUpdateData *img, const VersionInfo &installed, bool preRelease);

// File-name version order of image files (prefix "Orvena2_" / "LUXIRA5_" dropped).
bool versionIsLess(QString &a, QString &b);

// The update catalogue: the images found in the application directory, the
// controllers of the system and the rows of the update list. One per process.
class ObxModuleServer
{
public:
    static ObxModuleServer *Exemplar(IOManager *io, QString const &appDirPath, BackendVersions *versions);
    static void ReleaseExemplar();
    ~ObxModuleServer();

    bool isCameraUpdate() const { return cameraUpdate; }
    bool allControllersUpToDate(bool checkPreRelease) const;
    bool allCamerasUpToDate();
    bool hasFailedUpdate() const;
    void redo_fillListObxDisplay();
    VersionInfo getMinVerUpdateImg() const;
    VersionInfo getNewVerUpdateImg() const;
    bool isUpdateImgContainsModel(QString const &model) const;

    QString searchDir(const QString &path, const QString &name);
    void setUpdateControllerPath();
    void readVersionInfosFromFiles();
    void sortAccordingVersions(QStringList *files);
    void doSortAccordingVersions2(QStringList *files);
    void updateHighestVersions();
    void readCamUpdateFiles();
    void fillListObxController();
    void updateControllersNeedUpdate();
    void fillListObxDisplay();
    void addControllersToListObxDisplay();
    void addCameraUpdatesToListObxDisplay();

    QList<ObxData *> listObxData;
    QList<ObxDisplay *> listObxDisplay;
    QList<ObxController *> listObxController;
    QList<CamUpdateData *> listCamUpdateData;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QString appDirPath;
    QString updateControllerPath;
    VersionInfo highestControllerVersion;
    VersionInfo highestSystemVersion;
    QString highestPreReleaseAppendix;
    bool cameraUpdate;

    static ObxModuleServer *m_exemplar;

private:
    ObxModuleServer(IOManager *io, QString const &appDirPath, BackendVersions *versions);
    bool controllerUpToDate(const ObxController *c, bool checkPreRelease) const;
    // The camera rule in its two halves, each asking its camera query once:
    // camera n's model and serial, true when an image covers the model; then
    // its version text and version, true when they call for an update. False
    // also on a failed query.
    bool readCoveredCamera(int n, QString *model, QString *serial);
    bool cameraVersionNeedsUpdate(int n, QString *versionText, VersionInfo *version);
    QString searchDirIn(const QString &path, const QString &name, QSet<QString> &visited);
    bool insideAppDir(const QString &canonicalPath) const;
    QString canonicalAppDir;
};

#endif
