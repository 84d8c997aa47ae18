// The Controller's configuration store beyond the list: clone, new and
// delete, passwords and "config is_changeable", the chunked download of an
// export stream of its own, the chunked upload and import of such a stream
// (with the base part "__base"; hand geometries travel the same way).
// Registered before ConfigurationSim, which still answers the list. The
// cascade slaves a restore changes: CascadeSim.
//
// Passwords live in each configuration's "config password" value ("none" for
// none); a sim-wide super password unlocks every configuration:
//   control "configstore super_password <text>" sets it (default "bexsuper").
#pragma once

#include "Simulator.h"

#include <QList>
#include <QPair>

class ConfigStoreSim : public Simulator
{
public:
    explicit ConfigStoreSim(SimController &sim);
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

    // The sim's own six-bit chunk text (independent of the front end's).
    static QByteArray encodeChunk(const QByteArray &bytes);
    static bool decodeChunk(const QByteArray &text, QByteArray *bytes);

    struct Item {
        QByteArray id;
        QByteArray kind;   // "config" or "hand_geo"
        QList<QPair<QByteArray, QByteArray>> parameters;
    };
    static QByteArray exportMagic();
    static bool parseStream(const QByteArray &stream, QList<Item> *items);
    static QByteArray handGeometryItem(const Item &item);

private:
    bool handleConfigCommand(const SimCommand &cmd, QByteArray &reply);
    bool handlePassword(const SimCommand &cmd, QByteArray &reply);
    bool handleDownload(const SimCommand &cmd, QByteArray &reply);
    bool handleUpload(const SimCommand &cmd, QByteArray &reply);
    bool handleImport(const SimCommand &cmd, QByteArray &reply);

    QByteArray password(const QByteArray &id) const;
    bool isLocked(const QByteArray &id) const;
    bool activeIsChangeable() const;
    QByteArray buildStream() const;
    void resetUpload();

    QByteArray unlocked_;             // active configuration opened with its password
    QByteArray superPassword_;
    QList<QPair<QByteArray, QByteArray>> prepared_;   // download items (kind, id) in order
    // The download's stream, made once for what was prepared (as a Controller
    // writes its export before the first chunk), not again for every chunk;
    // every prepare or cancel starts a new one.
    QByteArray stream_;   // empty: made at the next chunk asked for
    QByteArray uploadBuffer_;
    int uploadTotal_ = 0;
    int uploadNext_ = 1;
    bool uploadComplete_ = false;
    QList<Item> importItems_;         // valid only after a complete upload
    bool uploadValid_ = false;
};
