/*
 * Moves byte streams to and from the Controller in chunks. Uploads cut the data into 100-byte
 * pieces, encode each one as chunk text and send it with its number and the total; the first piece
 * that is not acknowledged ends the upload. Downloads go through fetchChunks, which asks for
 * chunks one by one, takes the total from the first reply and passes the decoded bytes to a sink.
 * The buffer sink appends to a QByteArray, and the file sink writes into a QSaveFile that it opens
 * on the first chunk.
 */
#include "chunk_transfer.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <functional>

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "chunk_codec.h"

namespace {

// A Controller that announces more chunks than this is not sending a
// configuration stream (about 150 MB of data).
constexpr int kMaxChunks = 1000000;

// Sends piece `number` of `total` from `data`/`count`. True when acknowledged.
bool sendPiece(IOManager *io, int total, int number, const unsigned char *data, int count,
               int *encoded)
{
    // A 100-byte piece encodes to ceil(800/6) = 134 characters plus the NUL, which fits in 200.
    char text[2 * kChunkUploadPiece];
    *encoded = _dat2ascii(text, data, count);
    if (*encoded <= 0)
        return false;
    return io->set_par("system upload %d %d %s", total, number, text) == 0;
}

// Fetches every chunk and hands the decoded bytes of each to `sink`, which
// returns false to stop. Result as chunk_download_buffer; -5 when the sink
// stopped. `reportFaults` sends the causes to the event display.
int fetchChunks(IOManager *io, bool reportFaults,
                const std::function<bool(const unsigned char *, int)> &sink)
{
    // The total starts at 1 so that the first query always runs; the first reply then sets the
    // real total. A first reply that announces 0 or fewer chunks ends the loop after that chunk's
    // bytes have been handed on.
    int total = 1;
    for (int i = 1; i <= total; ++i) {
        char value[IOManager::kReplySize] = {0};
        if (io->get_par(value, "system download %d", i) != 0)
            return -1;
        value[sizeof value - 1] = '\0';

        int replyTotal = 0;
        char text[IOManager::kReplySize] = {0};
        // The width 199 caps the chunk text, and 199 characters decode to floor(199*6/8) = 149
        // bytes, well inside the 512-byte buffer below.
        if (std::sscanf(value, " %d '%199[^']' ", &replyTotal, text) != 2) {
            if (reportFaults)
                sendEventLine(io, QStringLiteral("invalid return: %1").arg(controllerText(value)));
            return -3;
        }
        if (i == 1) {
            // Only the first reply's total is used; the totals in later replies are parsed but
            // ignored.
            if (replyTotal > kMaxChunks) {
                if (reportFaults)
                    sendEventLine(io, QStringLiteral("invalid return: %1").arg(controllerText(value)));
                return -3;
            }
            total = replyTotal;
        }

        unsigned char bytes[512];
        const int n = _ascii2dat(bytes, text);
        if (n < 0) {
            if (reportFaults)
                sendEventLine(io, QStringLiteral("unable to parse '%1'").arg(controllerText(text)));
            return -4;
        }
        // The sink sees the bytes of each chunk as soon as they are decoded, so a later failure
        // leaves earlier chunks already delivered.
        if (!sink(bytes, n))
            return -5;
    }
    return 0;
}

} // namespace

int chunk_upload_buffer(IOManager *io, const QByteArray &data)
{
    // Any upload still pending on the Controller is dropped first, so numbering starts again at 1.
    io->set_par("system upload cancel");
    const int size = data.size();
    // Rounds up, so 250 bytes make 3 pieces of 100, 100 and 50 bytes. An empty array gives 0
    // pieces and returns 0 without sending any chunk.
    const int n = (size + kChunkUploadPiece - 1) / kChunkUploadPiece;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (int i = 1; i <= n; ++i) {
        const int offset = (i - 1) * kChunkUploadPiece;
        const int count = qMin(kChunkUploadPiece, size - offset);
        int encoded = 0;
        if (!sendPiece(io, n, i, bytes + offset, count, &encoded))
            return -1;
    }
    return 0;
}

int chunk_upload_file(IOManager *io, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        sendEventLine(io, QStringLiteral("file cannot be opened for reading"));
        return -2;
    }
    const qint64 size = file.size();
    const qint64 n = (size + kChunkUploadPiece - 1) / kChunkUploadPiece;
    // An empty file gives n = 0 and is refused, unlike an empty buffer.
    if (n <= 0 || n > kMaxChunks)
        return -1;
    for (int i = 1; i <= n; ++i) {
        unsigned char piece[kChunkUploadPiece];
        const qint64 got = file.read(reinterpret_cast<char *>(piece), kChunkUploadPiece);
        if (got <= 0) {
            // A negative read result is reported as 0.
            sendEventLine(io, QStringLiteral("unable to read data: %1").arg(got < 0 ? 0 : got));
            return -1;
        }
        int encoded = 0;
        const bool acknowledged = sendPiece(io, static_cast<int>(n), i, piece, static_cast<int>(got), &encoded);
        // A conversion failure is checked before the acknowledgement, so it gets its own message;
        // a piece that was not acknowledged ends the upload without one.
        if (encoded <= 0) {
            sendEventLine(io, QStringLiteral("unable to convert data: %1").arg(encoded));
            return -1;
        }
        if (!acknowledged)
            return -1;
    }
    return 0;
}

int chunk_download_buffer(IOManager *io, QByteArray *data)
{
    return fetchChunks(io, false, [data](const unsigned char *bytes, int n) {
        data->append(reinterpret_cast<const char *>(bytes), n);
        return true;
    });
}

int chunk_download_file(IOManager *io, const QString &path)
{
    // Checked before any query, so nothing is fetched for an existing name.
    if (QFile::exists(path)) {
        sendEventLine(io, QStringLiteral("file already exists"));
        return -2;
    }
    // Written through a save file: a download that breaks off never leaves
    // half a stream under the chosen name.
    QSaveFile file(path);
    bool opened = false;
    // The file is opened lazily on the first chunk, so a failed first query never creates the
    // temporary file.
    const int result = fetchChunks(io, true, [&](const unsigned char *bytes, int n) {
        if (!opened) {
            if (!file.open(QIODevice::WriteOnly)) {
                sendEventLine(io, QStringLiteral("unable to open file '%1'").arg(path));
                return false;
            }
            opened = true;
        }
        if (file.write(reinterpret_cast<const char *>(bytes), n) != n) {
            sendEventLine(io, QStringLiteral("unable to write data"));
            return false;
        }
        return true;
    });
    // Every fetch failure, including a stopped sink, maps to -1; cancelWriting throws away what
    // was written so far.
    if (result != 0) {
        if (opened)
            file.cancelWriting();
        return -1;
    }
    if (!opened && !file.open(QIODevice::WriteOnly)) {
        sendEventLine(io, QStringLiteral("unable to open file '%1'").arg(path));
        return -1;
    }
    if (!file.commit()) {
        sendEventLine(io, QStringLiteral("unable to write data"));
        return -1;
    }
    return 0;
}
