#ifndef LAYOUTFILE_H
#define LAYOUTFILE_H

#include <QByteArray>
#include <QSize>
#include <QString>

// The window layout file "orvena.layout": one byte with the length of the
// window geometry block, the geometry block, then the tool bar and dock state
// block up to the end of the file.
namespace LayoutFile {

// The window size of a first start, which the shipped layout holds; the
// program's own when that layout's geometry cannot be read.
inline QSize defaultWindowSize()
{
    return QSize(1024, 700);
}

// Builds the file's bytes; false when the geometry block is longer than the
// length byte can tell.
bool encode(const QByteArray &geometry, const QByteArray &state, QByteArray *out);

// Splits the file's bytes; false when the length byte is missing, fewer bytes
// than it announces follow, or the state block is empty.
bool decode(const QByteArray &data, QByteArray *geometry, QByteArray *state);

}

#endif
