/*
 * Base wizard page that streams update images to the controller packet by packet. Controller
 * blocks and camera images are each read twice: first only to validate the file layout, then to
 * send every packet as ASCII text through the IOManager. Progress and an estimated remaining time,
 * ticked down each second by countdown, are reported through showMessageInDialog and
 * showWhatInDialog. blocksToUpdate and blocksDone carry the overall position across blocks, so
 * progress spans the whole update.
 */
#include "ObxWizardPage.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

#include "BackendVersions.h"
#include "IOManager.h"
#include "ObxData.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxController.h"
#include "ObxVersion.h"
#include "chunk_codec.h"

namespace {

// Size of the ASCII buffer that each packet is converted into before sending.
const int kChunkTextSize = 1024;

// Waiting for the last packet's reply keeps the window painted without
// letting the operator act.
const QEventLoop::ProcessEventsFlags kWaitFlags(QEventLoop::ExcludeUserInputEvents
                                                | QEventLoop::ExcludeSocketNotifiers);

// Keeps running progress within 1..98, so 100 appears only in the final messages.
int clampProgress(int p)
{
    return qBound(1, p, 98);
}

} // namespace

ObxWizardPage::ObxWizardPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions)
    : QWizardPage(parent),
      ioManager(io),
      backendVersions(versions),
      blocksToUpdate(0),
      blocksDone(0),
      remainingTime(0),
      progress(0)
{
    Q_UNUSED(appDirPath);
    setTitle(tr("Assistant for software updates"));
    setWhatsThis(tr("Assistant for Controller updates"));
    // Ticks once per second while the last controller packet's reply or a camera block is awaited.
    countdown.setInterval(1000);
    connect(&countdown, &QTimer::timeout, this, &ObxWizardPage::stepRemainingTime);
}

// These hooks show nothing in this class; the update routines report through them.
void ObxWizardPage::showMessageInDialog(QString const &, int, QString const &) {}
void ObxWizardPage::showWhatInDialog(QString const &, QString const &) {}

int ObxWizardPage::update_and_exec()
{
    return 0;
}

// Each block of the row is validated and sent in turn. blocksDone counts across rows, so progress
// continues from earlier blocks. A failed redirection setup returns -44 and a failed block returns
// -33, ending the row.
int ObxWizardPage::do_obx_update(ObxDisplay *row)
{
    showMessageInDialog(QString(), 1, QString());
    for (int index : row->updateBlocks) {
        const ObxUpdateBlock *b = row->data ? row->data->getUpdateBlock(index) : nullptr;
        // Blocks of type 1 are labelled firmware and sent with the update word; all others are
        // system blocks sent with ctupdt.
        showWhatInDialog(b && b->type == 1 ? tr("Updating firmware") : tr("Updating system"), QString());
        if (!row->controller || !row->controller->setupRedirection())
            return -44;
        if (do_update_img_data(row->data, index, blocksDone) < 0) {
            showMessageInDialog(tr("Update not successful"), 0, QString());
            return -33;
        }
        ++blocksDone;
    }
    showMessageInDialog(tr("Update successful"), 100, QString());
    return 0;
}

int ObxWizardPage::do_update_img_data(ObxData *data, int blockIndex, int done)
{
    // The first pass reads every packet without sending. Only when it returns 0 is the block read
    // again and sent, so a truncated or malformed block fails before any packet reaches the
    // controller.
    const int checked = streamControllerBlock(data, blockIndex, done, false);
    if (checked != 0)
        return checked;
    return streamControllerBlock(data, blockIndex, done, true);
}

int ObxWizardPage::streamControllerBlock(ObxData *data, int blockIndex, int done, bool send)
{
    if (!data)
        return -1;
    FILE *f = data->getUpdateBlockInFile(blockIndex);
    if (!f)
        return -1;
    const ObxUpdateBlock *block = data->getUpdateBlock(blockIndex);
    const QString path = data->fileName;
    auto fail = [&](const QString &text, int shownProgress, int code) {
        std::fclose(f);
        showMessageInDialog(text, shownProgress, QString());
        return code;
    };
    const QString cannotRead = tr("cannot read file ") + path;
    const QString noUpdateFile = tr("no software update file ") + path;

    // A table entry pointing at or past the end of the file names no block.
    if (obxio::remaining(f) == 0)
        return fail(noUpdateFile, 1, -4);
    // The block layout is a magic word and a name-length word, the name, a long packet count, a
    // maximum-length word, then each packet as a length word followed by that many bytes. A read
    // error gives -3 and a bad layout gives -4.
    unsigned magic = 0, nameLength = 0, maxLength = 0;
    unsigned long count = 0;
    if (!obxio::readWord(f, &magic) || !obxio::readWord(f, &nameLength))
        return fail(cannotRead, 1, -3);
    if (magic != OBX_BLOCK_MAGIC || nameLength > OBX_MAX_BLOCK_NAME)
        return fail(noUpdateFile, 1, -4);
    char name[OBX_MAX_BLOCK_NAME + 1];
    if (std::fread(name, 1, nameLength, f) != nameLength)
        return fail(cannotRead, 1, -3);
    if (!obxio::readLong(f, &count) || !obxio::readWord(f, &maxLength))
        return fail(cannotRead, 1, -3);
    // Every packet carries at least its length word: a count the file cannot
    // hold, an empty block or packets longer than a packet buffer are refused.
    if (count == 0 || maxLength > OBX_MAX_PACKET || (unsigned long)obxio::remaining(f) / 2 < count)
        return fail(noUpdateFile, 1, -4);
    const int N = int(count);
    const int M = blocksToUpdate;
    const char *word = block && block->type == 1 ? "update" : "ctupdt";
    if (send)
        progress = 0;

    unsigned char packet[OBX_MAX_PACKET];
    char text[kChunkTextSize];
    for (int i = 1; i <= N; ++i) {
        // Progress is refreshed at packet 1, every 1000 packets and the last one. Example: with
        // blocksToUpdate 2 and done 1, the last packet gives share 1 and (100/2)*(1+1)=100, which
        // is clamped to 98.
        if (send && ((i - 1) % 1000 == 0 || i == N)) {
            if (M > 0) {
                const double share = qMin(double(i) / double(N), 1.0);
                progress = clampProgress(int((100.0 / M) * (share + done)));
                // Example: N 5500, i 1, M 2 and done 0 give 5500/2750 + 41*1 + 12 = 55 seconds.
                if (!(i == N && blockIndex + 1 == M))
                    remainingTime = (N - i + 1) / 2750 + 41 * (M - 1 - done) + 12;
            } else {
                progress = 1;
            }
            updateRemainingTimeString();
            QCoreApplication::processEvents();
        }
        unsigned length = 0;
        if (!obxio::readWord(f, &length))
            return fail(cannotRead, qMax(1, progress), -3);
        if (length > maxLength)
            return fail(noUpdateFile, qMax(1, progress), -4);
        if (std::fread(packet, 1, length, f) != length)
            return fail(cannotRead, qMax(1, progress), -3);
        ::_dat2ascii(text, packet, int(length));
        if (!send)
            continue;
        // Every packet except the last is sent with set_par, and a nonzero result aborts with -1.
        if (i < N) {
            if (!ioManager || ioManager->set_par("system %s %d %d %s", word, N, i, text) != 0)
                return fail(tr("Update not successful! Error code: 1"), progress, -1);
        } else {
            countdown.start();
            int result = -1;
            if (ioManager) {
                // The last packet gets a longer timeout (20000 for type 1 blocks, 120000
                // otherwise). A set_par result of 1 leads to waiting for the asynchronous reply
                // with user input excluded.
                ioManager->configure_next_cmd(true, block && block->type == 1 ? 20000 : 120000, true);
                result = ioManager->set_par("system %s %d %d %s", word, N, i, text);
                if (result == 1)
                    result = ioManager->wait_async_execute_cmd(kWaitFlags);
            }
            countdown.stop();
            if (result != 0)
                return fail(tr("Update not successful! Error code: 2"), progress, -1);
        }
    }
    std::fclose(f);
    return 0;
}

int ObxWizardPage::do_cam_update(ObxDisplay *row)
{
    // Unselected rows, rows without camera data and images that do not apply to the camera's
    // version all return 0, which counts as success.
    if (!row->selected)
        return 0;
    showWhatInDialog(tr("Updating cameras"), QString());
    CamUpdateData *img = row->camData;
    if (!img)
        return 0;
    // The row's own image, when the camera's version lets it apply.
    if (!cameraImageApplies(img, row->fromVersion, row->preRelease))
        return 0;
    // Camera index 0 is shown as c01.
    showWhatInDialog(tr("Updating camera c%1").arg(row->cameraIndex + 1, 2, 10, QLatin1Char('0')), QString());
    // A validation pass runs before the send pass. -300 gets its own failure message here; other
    // errors were already reported by readCamFileInfo.
    int result = readCamFileInfo(false, row->cameraIndex, img->getFilename());
    if (result == 0)
        result = readCamFileInfo(true, row->cameraIndex, img->getFilename());
    if (result == -300) {
        showMessageInDialog(tr("Update of cameras was not successful"), 100, QString());
        return -300;
    }
    if (result != 0)
        return result;
    showMessageInDialog(tr("Update of cameras successful"), 100, QString());
    return 0;
}

int ObxWizardPage::readCamFileInfo(bool send, int cameraIndex, QString const &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
    const QString cannotRead = tr("cannot read file ") + path;
    if (!f) {
        showMessageInDialog(cannotRead, 1, QString());
        return -1;
    }
    auto fail = [&](const QString &text, int code) {
        std::fclose(f);
        showMessageInDialog(text, 1, QString());
        return code;
    };
    // The image layout is a magic word, nine header words, a model count and that many model
    // words, one more word, and a block count. Then comes a table of six words and two longs per
    // block, which is skipped, and finally the blocks in order. Each short read has its own code
    // from -2 to -21.
    unsigned w = 0, models = 0, blocks = 0;
    if (!obxio::readWord(f, &w))
        return fail(cannotRead, -2);
    if (w != CAM_IMAGE_MAGIC)
        return fail(tr("no software update file ") + path, -3);
    // Reserved word, new version, reserved word, minimum version, reserved word.
    static const int headerCodes[] = {-4, -5, -6, -7, -8, -9, -10, -11, -12};
    for (int code : headerCodes)
        if (!obxio::readWord(f, &w))
            return fail(cannotRead, code);
    if (!obxio::readWord(f, &models))
        return fail(cannotRead, -13);
    for (unsigned i = 0; i < models; ++i)
        if (!obxio::readWord(f, &w))
            return fail(cannotRead, -14);
    if (!obxio::readWord(f, &w))
        return fail(cannotRead, -15);
    if (!obxio::readWord(f, &blocks))
        return fail(cannotRead, -16);
    for (unsigned b = 0; b < blocks; ++b) {
        // The six words map to codes -17, -18, -19, -17, -18, -19.
        for (int k = 0; k < 6; ++k)
            if (!obxio::readWord(f, &w))
                return fail(cannotRead, -17 - (k % 3));
        unsigned long l = 0;
        if (!obxio::readLong(f, &l))
            return fail(cannotRead, -20);
        if (!obxio::readLong(f, &l))
            return fail(cannotRead, -21);
    }
    for (unsigned b = 0; b < blocks; ++b) {
        // readCameraUpdateInfo leaves the file open; this fail closes it and reports the file
        // name.
        const int result = readCameraUpdateInfo(int(b), f, send, cameraIndex);
        if (result != 0)
            return fail(tr("update not successful ") + path, result);
    }
    std::fclose(f);
    return 0;
}

int ObxWizardPage::readCameraUpdateInfo(int blockNumber, FILE *f, bool send, int cameraIndex)
{
    Q_UNUSED(blockNumber);
    const QString cannotRead = tr("cannot read file");
    auto fail = [&](const QString &text, int code) {
        countdown.stop();
        showMessageInDialog(text, qMax(1, progress), QString());
        return code;
    };
    unsigned magic = 0, nameLength = 0, reserved = 0;
    unsigned long count = 0;
    if (!obxio::readWord(f, &magic))
        return fail(cannotRead, -101);
    if (magic != CAM_BLOCK_MAGIC)
        return fail(cannotRead, -102);
    if (!obxio::readWord(f, &nameLength))
        return fail(cannotRead, -103);
    if (nameLength > CAM_MAX_BLOCK_NAME)
        return fail(tr("no software update file"), -4);
    char name[CAM_MAX_BLOCK_NAME + 1];
    if (std::fread(name, 1, nameLength, f) != nameLength)
        return fail(cannotRead, -104);
    if (!obxio::readLong(f, &count))
        return fail(cannotRead, -105);
    if (!obxio::readWord(f, &reserved))
        return fail(cannotRead, -106);
    // Same bound as for controller blocks: a count above half the remaining bytes is refused.
    if ((unsigned long)obxio::remaining(f) / 2 < count)
        return fail(tr("no software update file"), -4);
    const int P = int(count);
    progress = 0;
    if (send) {
        showMessageInDialog(QString(), 0, QString());
        // Estimate example: 37970 packets give 20 seconds.
        remainingTime = int(20.0 * P / 37970.0);
        countdown.start();
    }
    // An empty block succeeds at once.
    if (P == 0) {
        countdown.stop();
        return 0;
    }
    unsigned char packet[OBX_MAX_PACKET];
    char text[kChunkTextSize];
    const int camera = cameraIndex + 1;
    for (int e = 1; e <= P; ++e) {
        if (send) {
            progress = clampProgress(int(double(e - 1) / P * 100));
            updateRemainingTimeString();
            QCoreApplication::processEvents();
        }
        unsigned length = 0;
        if (!obxio::readWord(f, &length))
            return fail(cannotRead, -107);
        if (length > OBX_MAX_PACKET)
            return fail(tr("no software update file"), -4);
        if (std::fread(packet, 1, length, f) != length)
            return fail(cannotRead, -108);
        ::_dat2ascii(text, packet, int(length));
        if (!send)
            continue;
        // Only the last packet gets the 45000 timeout.
        if (e == P && ioManager)
            ioManager->configure_next_cmd(false, 45000, false);
        char reply[200] = {0};
        const int result = ioManager ? ioManager->execute_cmd(reply, "orvena2 set camera update c%02d %d %d %s",
                                                              camera, P, e, text)
                                     : -1;
        // A failed command returns -222 on the last packet and -200 before it.
        if (result < 0)
            return fail(cannotRead, e == P ? -222 : -200);
        // A reply starting with the error prefix aborts the block. With quotes removed, error -26
        // gives -300 (a failed camera update), and any other error gives -333.
        if (std::strncmp(reply, "orvena2 err", 11) == 0) {
            QByteArray r(reply);
            r.replace('"', QByteArray());
            if (r.startsWith("orvena2 err -26"))
                return fail(tr("camera update failed"), -300);
            return fail(tr("update failed"), -333);
        }
    }
    countdown.stop();
    return 0;
}

void ObxWizardPage::updateRemainingTimeString()
{
    QString text;
    const int s = remainingTime;
    if (s > 0) {
        text = tr("Estimated remaining time: ");
        // Example: 125 seconds reads 2 min 5 s, while 0 or less shows an empty text with the
        // current progress.
        if (s > 59)
            text += tr("%1 min ").arg(s / 60);
        text += tr("%1 s").arg(s % 60);
    }
    showMessageInDialog(text, progress, QString());
}

void ObxWizardPage::stepRemainingTime()
{
    // Stops at 1, so the estimate never reaches 0 while waiting.
    if (remainingTime > 1)
        --remainingTime;
    updateRemainingTimeString();
}

bool ObxWizardPage::IsMeasurementActive()
{
    char value[200];
    // True only when status active can be read and equals mea.
    return ioManager && ioManager->get_par(value, "status active") == 0 && qstrcmp(value, "mea") == 0;
}

int ObxWizardPage::_get_b6word(unsigned char const *data, int bitOffset, int byteCount)
{
    // Collects six bits starting at bitOffset, least significant first within each byte, and stops
    // at the byteCount bound. Example: byte 0xB4 with offset 2 gives the bits 1,0,1,1,0,1, so the
    // value is 45.
    int value = 0;
    for (int k = 0; k < 6; ++k) {
        const int bit = bitOffset + k;
        if (bit / 8 >= byteCount)
            break;
        if (data[bit / 8] & (1 << (bit % 8)))
            value |= 1 << k;
    }
    return value;
}

int ObxWizardPage::_dat2ascii(char *text, unsigned char const *data, int count)
{
    // Forwards to the global function of the same name.
    return ::_dat2ascii(text, data, count);
}
