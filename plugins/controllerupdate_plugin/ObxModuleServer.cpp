/*
 * Keeps the process-wide update catalogue that the list shows. The constructor fixes the order:
 * controllers are queried through the IO manager, and controller images are read from the found
 * update folder in file-name version order. Camera images come from the application's
 * controller_update folder. Each controller's need of an update is then judged against the highest
 * image versions, and the rows are built. Rows hold raw pointers into the image, controller and
 * camera lists, so all of them are freed together in the destructor.
 */
#include "ObxModuleServer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>

#include <algorithm>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ObxController.h"
#include "ObxData.h"
#include "ObxDisplay.h"
#include "ObxVersion.h"
#include "ap_socket.h"

ObxModuleServer *ObxModuleServer::m_exemplar = nullptr;

namespace {

bool isVeloqube(const BackendVersions *v)
{
    return v && v->model == QLatin1String("VELOQUBE");
}

QStringList words(const char *text)
{
    // Splits a controller reply on runs of whitespace and drops empty pieces, so leading or
    // doubled blanks yield no empty word.
    return controllerText(text).split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

bool cameraImageApplies(const CamUpdateData *img, const VersionInfo &installed, bool preRelease)
{
    // Example: an image with minimum 1.0.0 and new version 1.4.0 takes a camera at 1.2.0, and
    // takes one at 1.4.0 only when that camera is a pre-release.
    return obxLessEq(img->getMinVer(), installed) && (obxLess(installed, img->getNewVer()) || preRelease);
}

bool versionIsLess(QString &a, QString &b)
{
    auto versionOf = [](const QString &path) {
        // completeBaseName drops only the last suffix, so prefix_2.8.0.ov2img keeps 2.8.0 for
        // VersionInfo::fromString. QString::remove drops every occurrence of the prefix, not just
        // the leading one.
        QString base = QFileInfo(path).completeBaseName();
        if (base.startsWith(QLatin1String("Orvena2_")))
            base.remove(QStringLiteral("Orvena2_"));
        if (base.startsWith(QLatin1String("LUXIRA5_")))
            base.remove(QStringLiteral("LUXIRA5_"));
        return VersionInfo::fromString(base);
    };
    return obxLess(versionOf(a), versionOf(b));
}

ObxModuleServer *ObxModuleServer::Exemplar(IOManager *io, QString const &appDir, BackendVersions *versions)
{
    // The catalogue is built on the first call only; later calls return the same object and ignore
    // their arguments.
    if (!m_exemplar)
        m_exemplar = new ObxModuleServer(io, appDir, versions);
    return m_exemplar;
}

void ObxModuleServer::ReleaseExemplar()
{
    // Clearing the pointer lets the next Exemplar call build a fresh catalogue.
    delete m_exemplar;
    m_exemplar = nullptr;
}

ObxModuleServer::ObxModuleServer(IOManager *io, QString const &appDir, BackendVersions *versions)
    : ioManager(io), backendVersions(versions), appDirPath(appDir), cameraUpdate(false)
{
    canonicalAppDir = QFileInfo(appDirPath).canonicalFilePath();
    fillListObxController();
    readVersionInfosFromFiles();
    readCamUpdateFiles();
    // The controllers' need of an update depends on the highest image versions.
    updateControllersNeedUpdate();
    fillListObxDisplay();
}

ObxModuleServer::~ObxModuleServer()
{
    qDeleteAll(listObxDisplay);
    qDeleteAll(listObxData);
    qDeleteAll(listObxController);
    qDeleteAll(listCamUpdateData);
}

bool ObxModuleServer::insideAppDir(const QString &canonical) const
{
    if (canonical.isEmpty() || canonicalAppDir.isEmpty())
        return false;
    // The appended separator keeps a sibling such as /app2 from counting as inside /app.
    // canonicalFilePath is empty for a path that does not exist, and an empty path counts as
    // outside.
    return canonical == canonicalAppDir || canonical.startsWith(canonicalAppDir + QLatin1Char('/'));
}

QString ObxModuleServer::searchDir(const QString &path, const QString &name)
{
    QSet<QString> visited;
    return searchDirIn(path, name, visited);
}

QString ObxModuleServer::searchDirIn(const QString &path, const QString &name, QSet<QString> &visited)
{
    // Each folder once, and never a link out of the application directory:
    // a symbolic link loop or a link to elsewhere must not be followed.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!insideAppDir(canonical) || visited.contains(canonical))
        return QString();
    visited.insert(canonical);
    QDir dir(path);
    if (dir.exists(name)) {
        const QFileInfo found(dir.filePath(name));
        if (insideAppDir(found.canonicalFilePath()))
            return path + QDir::separator() + name + QDir::separator();
    }
    // The search is depth-first: the named entry in this folder wins over any deeper one, and
    // subfolders are tried in case-insensitive name order. The result is built from the given
    // path, not the canonical one, and ends with a separator.
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subs) {
        const QString result = searchDirIn(dir.filePath(sub), name, visited);
        if (!result.isEmpty())
            return result;
    }
    return QString();
}

void ObxModuleServer::setUpdateControllerPath()
{
    const QString found = searchDir(appDirPath, QStringLiteral("controller_update"));
    // When nothing is found, the default path is used even though it may not exist.
    if (!found.isEmpty())
        updateControllerPath = found;
    else
        updateControllerPath = appDirPath + QDir::separator() + QStringLiteral("controller_update");
}

void ObxModuleServer::readVersionInfosFromFiles()
{
    // For an incompatible model the method returns before updateHighestVersions, so no images are
    // listed and the highest versions keep their previous values.
    if (isVeloqube(backendVersions) && obxLessEq(backendVersions->system_version, VersionInfo(2, 7, 7))) {
        sendEventLine(ioManager, "This version of Orvena2 is incompatible with this VELOQUBE! "
                                 "Please use Orvena2 in version v2.7.7.");
        return;
    }
    const QString found = searchDir(appDirPath, QStringLiteral("controller_update"));
    setUpdateControllerPath();
    QDir dir(updateControllerPath);
    // Images are read only when the search found the folder; the fallback path alone is not
    // enough.
    if (!found.isEmpty() && dir.exists()) {
        const QString canonicalFolder = QFileInfo(updateControllerPath).canonicalFilePath();
        QStringList files;
        for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            // An image is a file of this folder, not a link to one elsewhere.
            if (QFileInfo(fi.canonicalFilePath()).absolutePath() != canonicalFolder)
                continue;
            files << fi.absoluteFilePath();
        }
        sortAccordingVersions(&files);
        for (const QString &f : files) {
            ObxData *d = new ObxData(f);
            // An image with an empty block table is discarded.
            if (d->isValid())
                listObxData.append(d);
            else
                delete d;
        }
    }
    updateHighestVersions();
}

void ObxModuleServer::sortAccordingVersions(QStringList *files)
{
    if (files->size() < 2)
        return;
    // Suffixes are compared in lower case. Files that are neither ov2img nor ov2obimg are dropped,
    // and controller images are placed before camera images.
    QStringList controllers, cameras;
    for (const QString &f : *files) {
        const QString suffix = QFileInfo(f).suffix().toLower();
        if (suffix == QLatin1String("ov2img"))
            controllers << f;
        else if (suffix == QLatin1String("ov2obimg"))
            cameras << f;
    }
    doSortAccordingVersions2(&controllers);
    doSortAccordingVersions2(&cameras);
    *files = controllers + cameras;
}

void ObxModuleServer::doSortAccordingVersions2(QStringList *files)
{
    // Stable, so images of equal file-name version keep their name order.
    std::stable_sort(files->begin(), files->end(), [](QString a, QString b) { return versionIsLess(a, b); });
}

void ObxModuleServer::updateHighestVersions()
{
    highestControllerVersion = VersionInfo();
    highestSystemVersion = VersionInfo();
    // The controller maximum also takes later equal versions, while the system maximum needs a
    // strictly higher one. So among images sharing the highest system version, the first in
    // file-name order supplies the pre-release appendix.
    for (const ObxData *d : listObxData) {
        if (obxLessEq(highestControllerVersion, d->newControllerVersion))
            highestControllerVersion = d->newControllerVersion;
        if (obxLess(highestSystemVersion, d->newSystemVersion)) {
            highestSystemVersion = d->newSystemVersion;
            highestPreReleaseAppendix = d->preReleaseAppendix;
        }
    }
}

void ObxModuleServer::readCamUpdateFiles()
{
    qDeleteAll(listCamUpdateData);
    listCamUpdateData.clear();
    // Camera images come from the fixed controller_update folder under the application directory,
    // not from the searched path.
    const QString folder = appDirPath + QStringLiteral("/controller_update");
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QString canonicalFolder = dir.canonicalPath();
    // QDir name filters ignore case unless QDir::CaseSensitive is given, so lower-case .ov2obimg
    // files match too.
    const QStringList names = dir.entryList(QStringList() << QStringLiteral("*.OV2obimg"), QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath() != canonicalFolder)
            continue;
        CamUpdateData *c = new CamUpdateData(path);
        // A header that cannot be read says nothing about the models it is for.
        if (c->readFileInfo() != 0) {
            delete c;
            continue;
        }
        listCamUpdateData.append(c);
    }
}

void ObxModuleServer::fillListObxController()
{
    qDeleteAll(listObxController);
    listObxController.clear();
    // The local controller, with an empty address, is always the first entry, even when no IO
    // manager is present.
    listObxController.append(new ObxController(ioManager, backendVersions, QString(), false));
    // Without the IO manager, without the version data, or with an older protocol than the one
    // compared, the cascade is not asked and only the local controller is listed.
    if (!ioManager || !backendVersions || obxLess(backendVersions->protocol_version, VersionInfo(1, 7, -1)))
        return;
    int count = 0;
    // A failed query counts as no slaves. qBound then limits the count to 0..99, so a negative
    // reply also yields none.
    if (ioManager->get_par_i(&count, "cascade number_of_connected_slaves") != 0)
        count = 0;
    // The cascade numbers its slaves with two digits.
    count = qBound(0, count, 99);
    for (int i = 1; i <= count; ++i) {
        char address[200];
        // The address goes into further commands: only a dotted IPv4 address is taken.
        if (ioManager->get_par(address, "cascade connected_slave d%2.2d", i) != 0
            || ap_ip_dotted2ip(address, nullptr) != 0)
            continue;
        char available[200];
        // Only a slave whose reply is exactly yes is listed.
        if (ioManager->get_par(available, "cascade connected_slave_available %s", address) != 0
            || qstrcmp(available, "yes") != 0)
            continue;
        listObxController.append(new ObxController(ioManager, backendVersions, controllerText(address), true));
    }
}

bool ObxModuleServer::controllerUpToDate(const ObxController *c, bool checkPreRelease) const
{
    if (obxLess(c->systemVersion, highestSystemVersion) || obxLess(c->controllerVersion, highestControllerVersion))
        return false;
    if (!checkPreRelease)
        return true;
    // With pre-release checking, a pre-release controller at the highest system version is up to
    // date only when its appendix equals the one stored with that version. For example, appendices
    // rc1 and rc2 differ, so that controller still needs the update.
    return !c->isPreRelease() || !obxEqual(c->systemVersion, highestSystemVersion)
           || c->preReleaseAppendix == highestPreReleaseAppendix;
}

void ObxModuleServer::updateControllersNeedUpdate()
{
    for (ObxController *c : listObxController)
        c->needsUpdate = !controllerUpToDate(c, true);
}

bool ObxModuleServer::allControllersUpToDate(bool checkPreRelease) const
{
    for (const ObxController *c : listObxController)
        if (!controllerUpToDate(c, checkPreRelease))
            return false;
    return true;
}

bool ObxModuleServer::hasFailedUpdate() const
{
    for (const ObxController *c : listObxController)
        if (obxEqual(c->systemVersion, highestSystemVersion) && obxLess(c->controllerVersion, highestControllerVersion))
            return true;
    return false;
}

void ObxModuleServer::redo_fillListObxDisplay()
{
    // Images already read are kept; only the controllers, their flags and the rows are rebuilt.
    fillListObxController();
    updateControllersNeedUpdate();
    fillListObxDisplay();
}

VersionInfo ObxModuleServer::getMinVerUpdateImg() const
{
    // Without camera images, both bounds are 0.0.0.
    if (listCamUpdateData.isEmpty())
        return VersionInfo(0, 0, 0);
    VersionInfo v = listCamUpdateData.first()->getMinVer();
    // Takes the smallest minimum over all camera images, whatever model they are for.
    for (const CamUpdateData *c : listCamUpdateData)
        if (obxLess(c->getMinVer(), v))
            v = c->getMinVer();
    return v;
}

VersionInfo ObxModuleServer::getNewVerUpdateImg() const
{
    if (listCamUpdateData.isEmpty())
        return VersionInfo(0, 0, 0);
    VersionInfo v = listCamUpdateData.first()->getNewVer();
    for (const CamUpdateData *c : listCamUpdateData)
        if (obxLess(v, c->getNewVer()))
            v = c->getNewVer();
    return v;
}

bool ObxModuleServer::isUpdateImgContainsModel(QString const &model) const
{
    for (CamUpdateData *c : listCamUpdateData)
        if (c->getCamModels()->contains(model, Qt::CaseSensitive))
            return true;
    return false;
}

bool ObxModuleServer::readCoveredCamera(int n, QString *model, QString *serial)
{
    char buffer[200];
    // The reply's first word is taken as the model and its second as the serial; missing words
    // give empty strings. Both outputs are filled even when no image covers the model.
    if (!ioManager || ioManager->get_par(buffer, "camera camera c%02d", n) != 0)
        return false;
    const QStringList w = words(buffer);
    *model = w.value(0);
    *serial = w.value(1);
    return isUpdateImgContainsModel(*model);
}

bool ObxModuleServer::cameraVersionNeedsUpdate(int n, QString *versionText, VersionInfo *version)
{
    char buffer[200];
    if (!ioManager || ioManager->get_par(buffer, "camera version c%02d", n) != 0)
        return false;
    *versionText = controllerText(buffer);
    *version = VersionInfo::fromString(*versionText);
    // Text left after removing the normalized version marks a pre-release camera, which always
    // counts as needing an update. For example, if the reply is 1.4.0b and toString gives 1.4.0,
    // the rest is b.
    QString rest = *versionText;
    const QString normal = version->toString();
    if (!normal.isEmpty())
        rest.remove(normal, Qt::CaseSensitive);
    if (!rest.isEmpty())
        return true;
    // Otherwise the version is checked against the bounds over all camera images, not only those
    // for this camera's model.
    return obxLessEq(getMinVerUpdateImg(), *version) && obxLess(*version, getNewVerUpdateImg());
}

bool ObxModuleServer::allCamerasUpToDate()
{
    int count = 0;
    if (!ioManager || ioManager->get_par_i(&count, "camera number_of_cameras") != 0)
        count = 0;
    count = qBound(0, count, 99);
    for (int n = 1; n <= count; ++n) {
        QString model, serial, text;
        VersionInfo v;
        // Returns false at the first camera that an image covers and whose version calls for an
        // update. Cameras whose queries fail count as up to date.
        if (readCoveredCamera(n, &model, &serial) && cameraVersionNeedsUpdate(n, &text, &v))
            return false;
    }
    return true;
}

void ObxModuleServer::fillListObxDisplay()
{
    qDeleteAll(listObxDisplay);
    listObxDisplay.clear();
    cameraUpdate = false;
    if (!allControllersUpToDate(true))
        addControllersToListObxDisplay();
    // Camera rows are built only when no controller row exists. That is the case when all
    // controllers are up to date, or when none of their images had an applicable block. The
    // no-update row added when images are missing also blocks camera rows.
    if (listObxDisplay.isEmpty())
        addCameraUpdatesToListObxDisplay();
}

void ObxModuleServer::addControllersToListObxDisplay()
{
    // Planned versions start at the installed ones, because each ObxDisplay constructor advances
    // them.
    for (ObxController *c : listObxController) {
        c->plannedControllerVersion = c->controllerVersion;
        c->plannedSystemVersion = c->systemVersion;
    }
    if (listObxData.isEmpty()) {
        listObxDisplay.append(new ObxDisplay(nullptr, nullptr));
        return;
    }
    // Images form the outer loop, so each controller's rows are made in image order, each judged
    // against the versions the previous image leaves. Example: at system 2.6, images with firmware
    // blocks 2.6 to 2.7 and 2.7 to 2.8 give two rows. The second applies because the first moved
    // the plan to 2.7.
    for (ObxData *d : listObxData) {
        for (ObxController *c : listObxController) {
            if (!c->needsUpdate)
                continue;
            ObxDisplay *row = new ObxDisplay(c, d);
            // A row whose image has no block for the planned versions is dropped.
            if (row->updateBlocks.isEmpty())
                delete row;
            else
                listObxDisplay.append(row);
        }
    }
}

void ObxModuleServer::addCameraUpdatesToListObxDisplay()
{
    int count = 0;
    if (!ioManager || ioManager->get_par_i(&count, "camera number_of_cameras") != 0)
        count = 0;
    count = qBound(0, count, 99);
    for (int n = 1; n <= count; ++n) {
        QString model, serial;
        if (!readCoveredCamera(n, &model, &serial))
            continue;
        char buffer[200];
        QString description;
        const QByteArray modelArg = controllerBytes(model);
        // When the description query fails, the description stays empty.
        if (ioManager->get_par(buffer, "camera model_desc %s", modelArg.constData()) == 0)
            description = controllerText(buffer).remove(QLatin1Char('"'));
        QString text;
        VersionInfo version;
        if (!cameraVersionNeedsUpdate(n, &text, &version))
            continue;
        // The same leftover test as in cameraVersionNeedsUpdate marks the camera as pre-release,
        // which lets an image install its own new version again.
        const QString normal = version.toString();
        QString rest = text;
        if (!normal.isEmpty())
            rest.remove(normal, Qt::CaseSensitive);
        // One row per image made for this model and able to update this
        // camera: each row streams its own image.
        for (CamUpdateData *img : listCamUpdateData) {
            if (!img->getCamModels()->contains(model, Qt::CaseSensitive)
                || !cameraImageApplies(img, version, !rest.isEmpty()))
                continue;
            ObxDisplay *row = new ObxDisplay(nullptr, nullptr);
            row->selected = true;
            // cameraIndex is zero-based, while camera queries count from 1.
            row->setType(OBX_CAMERA_UPDATE, n - 1, description, serial);
            row->fromVersion = version;
            row->toVersion = img->getNewVer();
            row->preRelease = !rest.isEmpty();
            row->cameraModel = model;
            row->camData = img;
            listObxDisplay.append(row);
            cameraUpdate = true;
        }
    }
}
