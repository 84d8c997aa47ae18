#include "LayoutFile.h"

namespace LayoutFile {

bool encode(const QByteArray &geometry, const QByteArray &state, QByteArray *out)
{
    // A longer block would be cut by the length byte and the file would be
    // unreadable; the toolkit's geometry block is far shorter.
    if (geometry.size() > 255)
        return false;
    out->clear();
    out->append(static_cast<char>(static_cast<unsigned char>(geometry.size())));
    out->append(geometry);
    out->append(state);
    return true;
}

bool decode(const QByteArray &data, QByteArray *geometry, QByteArray *state)
{
    if (data.isEmpty())
        return false;
    const int len = static_cast<unsigned char>(data.at(0));
    if (data.size() < 1 + len)
        return false;
    *geometry = data.mid(1, len);
    *state = data.mid(1 + len);
    return !state->isEmpty();
}

}
