#ifndef CHUNK_TRANSFER_H
#define CHUNK_TRANSFER_H

#include <QByteArray>
#include <QString>

class IOManager;

// Chunked transfer of a byte stream over the command channel: 100-byte pieces
// as six-bit chunk text ("system upload %d %d %s"), and chunks fetched one per
// reply ("system download %d", reply value " %d '<text>' ").

// Upload pieces are 100 bytes each.
constexpr int kChunkUploadPiece = 100;

// Sends "system upload cancel" (result not checked), then every piece.
// 0 when every chunk was acknowledged (also for an empty stream), -1 at the
// first chunk that was not; no further chunk is sent.
int chunk_upload_buffer(IOManager *io, const QByteArray &data);

// Sends the file's bytes as chunks; the caller sends "system upload cancel"
// first. 0 when every chunk was acknowledged, -2 when the file cannot be
// opened, -1 otherwise (empty file, read error, chunk not acknowledged).
// Causes are reported to the event display.
int chunk_upload_file(IOManager *io, const QString &path);

// Fetches the prepared download stream into data (appended). 0 on success;
// -1 when a chunk query fails, -3 when a reply is not a total followed by a
// quoted chunk text, -4 when a chunk text does not decode. data is left as
// far as it got; callers that must not keep a partial stream empty it.
int chunk_download_buffer(IOManager *io, QByteArray *data);

// Fetches the prepared download stream into a new file. 0 on success, -2 when
// the file already exists (nothing is sent then), -1 on every other failure.
// The file appears only when the whole stream has arrived. Causes are
// reported to the event display.
int chunk_download_file(IOManager *io, const QString &path);

#endif
