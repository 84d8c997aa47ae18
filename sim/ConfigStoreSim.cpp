/*
 * Simulates configuration management on top of the parameter store: creating, cloning and deleting
 * configurations, password locking, and moving configurations and hand geometries out and back in
 * as a chunked export stream. Lock state combines each configuration's stored password with
 * unlocked_, the one configuration this session has opened; creating, cloning, switching or
 * deleting the active configuration clears it. Export has two phases: prepare commands queue items
 * in prepared_, and the first chunk read builds stream_, which later reads reuse until the next
 * set command. Upload gathers numbered chunks in order into uploadBuffer_, parses them once the
 * last one arrives, and import then writes the parsed items into the store.
 */
#include "ConfigStoreSim.h"

#include "FingertrackingSim.h"
#include "SimController.h"

namespace {

// Raw bytes per download chunk: 128 characters, well inside a 199-byte reply.
const int kDownloadChunkBytes = 96;
// Limit on decoded upload bytes; a chunk that takes the buffer past it throws away the whole
// upload.
const int kMaxUploadBytes = 64 * 1024 * 1024;

// Strips one pair of matching outer quotes after trimming: 'abc' and "abc" give abc, while 'abc"
// stays as it is; a lone quote needs two characters, so it is kept.
QByteArray unquoted(QByteArray v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.startsWith('\'') || v.startsWith('"')) && v.endsWith(v.at(0)))
        v = v.mid(1, v.size() - 2);
    return v;
}

// Removes every double quote, including ones inside the text.
QByteArray withoutDoubleQuotes(QByteArray v)
{
    v.replace("\"", "");
    return v;
}

// Global parameters that belong to the base part of an export: the system's
// settings, but not its identity, network, state, cascade or configuration list.
bool isBaseParameter(const ParameterStore::Entry &e)
{
    if (e.readOnly)
        return false;
    // Prefixes end in a space, so only whole first words match; "output net" has no space and also
    // catches any longer word starting so.
    static const char *const excluded[] = {"system ", "status ", "cascade ", "config ", "sim ", "output net"};
    for (const char *prefix : excluded)
        if (e.name.startsWith(prefix))
            return false;
    return true;
}

QByteArray err(int code, const char *text)
{
    return SimController::errorReply(code, text);
}

} // namespace

// The super password starts from a built-in default that a control line can replace.
ConfigStoreSim::ConfigStoreSim(SimController &sim) : Simulator(sim), superPassword_("bexsuper") {}

QVector<QVector<QByteArray>> ConfigStoreSim::prefixes() const
{
    return {{"orvena2", "config", "clone_config"},
            {"orvena2", "config", "new_config"},
            {"orvena2", "config", "delete_config"},
            {"orvena2", "set", "config", "new_password"},
            {"orvena2", "set", "config", "password"},
            {"orvena2", "set", "config", "super_password"},
            {"orvena2", "get", "config", "password"},
            {"orvena2", "get", "config", "is_changeable"},
            {"orvena2", "set", "config", "active_config"},
            {"orvena2", "set", "config", "owner"},
            {"orvena2", "set", "config", "desc"},
            {"orvena2", "set", "system", "download"},
            {"orvena2", "get", "system", "download"},
            {"orvena2", "set", "system", "upload"},
            {"orvena2", "get", "system", "import"},
            {"orvena2", "set", "system", "import"}};
}

bool ConfigStoreSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "config")
        return handleConfigCommand(cmd, reply);
    if (cmd.word(2) == "config")
        return handlePassword(cmd, reply);
    if (cmd.word(3) == "download")
        return handleDownload(cmd, reply);
    if (cmd.word(3) == "upload")
        return handleUpload(cmd, reply);
    if (cmd.word(3) == "import")
        return handleImport(cmd, reply);
    return false;
}

// Control-channel line "configstore super_password X" sets the super password to X; an empty X
// turns super login off, because handlePassword requires a non-empty one.
bool ConfigStoreSim::control(const QByteArray &line, QByteArray &replyLine)
{
    const QByteArray prefix("configstore super_password ");
    if (!line.startsWith(prefix))
        return false;
    superPassword_ = line.mid(prefix.size()).trimmed();
    replyLine = "ok";
    return true;
}

// ---- configurations ----

QByteArray ConfigStoreSim::password(const QByteArray &id) const
{
    // No stored password, "none" and a quoted 'none' all mean unlocked, since the value is
    // unquoted before the comparison.
    const QByteArray pw = unquoted(sim_.store().configurationValue(id, "config password").value_or(QByteArray()));
    return pw == "none" ? QByteArray() : pw;
}

bool ConfigStoreSim::isLocked(const QByteArray &id) const
{
    return !password(id).isEmpty();
}

bool ConfigStoreSim::activeIsChangeable() const
{
    const QByteArray active = sim_.store().activeConfiguration();
    // A locked active configuration is still changeable if it is the one unlocked this session;
    // both ids are compared after simwords::normalizeWord.
    return !isLocked(active) || (!unlocked_.isEmpty() && simwords::normalizeWord(unlocked_) == simwords::normalizeWord(active));
}

bool ConfigStoreSim::handleConfigCommand(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QByteArray what = cmd.word(2);
    const QByteArray id = cmd.word(3);
    // Form: orvena2 config clone_config NEW SOURCE.
    if (what == "clone_config") {
        if (cmd.words.size() != 5)
            return false;
        const QByteArray source = cmd.word(4);
        if (!store.hasConfiguration(source)) {
            reply = err(-4, "unknown configuration");
        } else if (!store.addConfiguration(id, source)) {
            reply = err(-12, "configuration exists");
        } else {
            // A copy starts without password and becomes the active configuration.
            store.setConfigurationValue(id, "config password", "none");
            store.put(ParameterStore::activeConfigParameter, id);
            unlocked_.clear();
            reply = SimController::okReply();
        }
        return true;
    }
    if (cmd.words.size() != 4)
        return false;
    if (what == "new_config") {
        // new_config takes "standard" as its source and then blanks owner and description to two
        // quote characters.
        if (!store.addConfiguration(id, "standard")) {
            reply = err(-12, "configuration exists");
            return true;
        }
        store.setConfigurationValue(id, "config desc", "\"\"");
        store.setConfigurationValue(id, "config owner", "\"\"");
        store.setConfigurationValue(id, "config password", "none");
        store.setConfigurationValue(id, "config is_changeable", "yes");
        store.put(ParameterStore::activeConfigParameter, id);
        unlocked_.clear();
        reply = SimController::okReply();
        return true;
    }
    // delete_config
    if (!store.hasConfiguration(id)) {
        reply = err(-4, "unknown configuration");
    } else if (store.configurationIds().size() == 1) {
        reply = err(-5, "the last configuration cannot be deleted");
    } else if (isLocked(id)) {
        reply = err(-7, "configuration is locked");
    } else {
        // Decided before the removal, so the active parameter can be repointed afterwards.
        const bool wasActive = simwords::normalizeWord(id) == simwords::normalizeWord(store.activeConfiguration());
        store.removeConfiguration(id);
        if (wasActive) {
            const QList<QByteArray> ids = store.configurationIds();
            // Prefers standard when it is still there, else the first remaining id; the list
            // cannot be empty here because the last-configuration check came first.
            store.put(ParameterStore::activeConfigParameter,
                      store.hasConfiguration("standard") ? QByteArray("standard") : ids.value(0));
            unlocked_.clear();
        }
        reply = SimController::okReply();
    }
    return true;
}

bool ConfigStoreSim::handlePassword(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QByteArray active = store.activeConfiguration();
    const QByteArray what = cmd.word(3);
    if (cmd.word(1) == "get") {
        if (what == "password") {
            reply = SimController::unknownParameterReply(); // never told
            return true;
        }
        if (cmd.words.size() != 4)
            return false;
        reply = SimController::getReply(cmd, activeIsChangeable() ? "yes" : "no");
        return true;
    }
    if (what == "active_config") {
        // Every switch drops the session's unlock, even a switch to the configuration already
        // active.
        unlocked_.clear();
        return false; // the list simulator switches
    }
    // Owner and description go on to the generic setter only while the active configuration is
    // changeable.
    if (what == "owner" || what == "desc") {
        if (activeIsChangeable())
            return false; // a plain setting of the active configuration
        reply = err(-7, "configuration is locked");
        return true;
    }
    // The value is everything from word 4 on, unquoted, so a password may contain spaces.
    const QByteArray value = unquoted(cmd.restFrom(4));
    if (what == "new_password") {
        if (!activeIsChangeable()) {
            reply = err(-7, "configuration is locked");
            return true;
        }
        // An empty password stores "none" and removes the lock. Clearing unlocked_ means a newly
        // set password locks the active configuration at once.
        store.setConfigurationValue(active, "config password", value.isEmpty() ? QByteArray("none") : value);
        unlocked_.clear();
        reply = SimController::okReply();
        return true;
    }
    if (what == "password") {
        // Any value unlocks a configuration that has no password.
        if (!isLocked(active) || value == password(active)) {
            unlocked_ = active;
            reply = SimController::okReply();
        } else {
            unlocked_.clear();
            reply = err(-8, "wrong password");
        }
        return true;
    }
    // super_password: "." leaves the super mode
    if (value == ".") {
        reply = SimController::okReply();
    } else if (!superPassword_.isEmpty() && value == superPassword_) {
        unlocked_ = active;
        reply = SimController::okReply();
    } else {
        unlocked_.clear();
        reply = err(-8, "wrong password");
    }
    return true;
}

// ---- export stream ----

QByteArray ConfigStoreSim::exportMagic()
{
    // Fixed header that starts every export stream and that parseStream requires.
    return QByteArray("\x89SIMCFG\r\n\x1a\n", 11);
}

QByteArray ConfigStoreSim::buildStream() const
{
    const ParameterStore &store = sim_.store();
    QByteArray out = exportMagic();
    // Sections follow the order of the prepare commands; preparing an item twice writes its
    // section twice.
    for (const auto &entry : prepared_) {
        const QByteArray &id = entry.second;
        // A geometry section is "[hand_geo ID]" holding the global parameters that
        // FingertrackingSim assigns to that geometry.
        if (entry.first == "hand_geo") {
            out += "[hand_geo " + id + "]\n";
            for (const ParameterStore::Entry &e : store.globalParameters())
                if (FingertrackingSim::isGeometryParameter(e.name, id))
                    out += e.name + " = " + e.value + "\n";
            continue;
        }
        out += "[" + id + "]\n";
        // "__base" is the pseudo-configuration for the base global settings.
        if (id == "__base") {
            for (const ParameterStore::Entry &e : store.globalParameters())
                if (isBaseParameter(e))
                    out += e.name + " = " + e.value + "\n";
        } else {
            for (const ParameterStore::Entry &e : store.configurationParameters(id))
                out += e.name + " = " + e.value + "\n";
        }
    }
    return out;
}

// Reads the format buildStream writes. It fails on a missing header, on a parameter line before
// any section, or on a line without " = " after a non-empty name; empty lines are skipped. On
// failure, items keeps what was parsed up to that point.
bool ConfigStoreSim::parseStream(const QByteArray &stream, QList<Item> *items)
{
    items->clear();
    if (!stream.startsWith(exportMagic()))
        return false;
    const QList<QByteArray> lines = stream.mid(exportMagic().size()).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArray head = line.mid(1, line.size() - 2);
            // "[hand_geo left]" gives an item with id "left"; mid(9) skips the "hand_geo " prefix.
            if (head.startsWith("hand_geo "))
                items->append(Item{head.mid(9), "hand_geo", {}});
            else
                items->append(Item{head, "config", {}});
            continue;
        }
        // Only the first " = " splits, so a value may contain it; sep 0 rejects an empty name.
        const int sep = line.indexOf(" = ");
        if (items->isEmpty() || sep <= 0)
            return false;
        items->last().parameters.append({line.left(sep), line.mid(sep + 3)});
    }
    return true;
}

QByteArray ConfigStoreSim::encodeChunk(const QByteArray &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Packs six bits per character, least significant bit first in both bytes and characters, into
    // the base64 alphabet; it is not standard base64 and uses no padding. Example: 96 bytes are
    // 768 bits and give 128 characters, while 10 bytes are 80 bits and give 14 characters, the
    // last holding 2 bits.
    const int bits = bytes.size() * 8;
    QByteArray text;
    for (int g = 0; g * 6 < bits; ++g) {
        int value = 0;
        for (int k = 0; k < 6; ++k) {
            const int bit = g * 6 + k;
            if (bit < bits && (static_cast<unsigned char>(bytes.at(bit / 8)) >> (bit % 8)) & 1)
                value |= 1 << k;
        }
        text += alphabet[value];
    }
    return text;
}

bool ConfigStoreSim::decodeChunk(const QByteArray &text, QByteArray *bytes)
{
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // Rounding down drops the last character's padding bits: 14 characters are 84 bits, which give
    // 10 bytes, and 128 characters give 96.
    const int n = text.size() * 6 / 8;
    QByteArray out(n, '\0');
    for (int i = 0; i < text.size(); ++i) {
        const int value = alphabet.indexOf(text.at(i));
        // A character outside the alphabet fails before anything is appended, so bytes stays
        // untouched.
        if (value < 0)
            return false;
        for (int k = 0; k < 6; ++k) {
            const int bit = i * 6 + k;
            if (bit / 8 < n && (value >> k) & 1)
                out[bit / 8] = static_cast<char>(out.at(bit / 8) | (1 << (bit % 8)));
        }
    }
    bytes->append(out);
    return true;
}

bool ConfigStoreSim::handleDownload(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray what = cmd.word(4);
    if (cmd.word(1) == "set") {
        // Every set command drops the cached stream, so the next chunk read rebuilds it from the
        // current queue and store.
        stream_.clear();
        if (what == "cancel" && cmd.words.size() == 5) {
            prepared_.clear();
            reply = SimController::okReply();
            return true;
        }
        if (what == "prepare" && cmd.word(5) == "config" && cmd.words.size() == 7) {
            const QByteArray id = cmd.word(6);
            // "__base" needs no matching configuration.
            if (id != "__base" && !sim_.store().hasConfiguration(id)) {
                reply = err(-4, "unknown configuration");
                return true;
            }
            prepared_.append({"config", id});
            reply = SimController::okReply();
            return true;
        }
        if (what == "prepare" && cmd.word(5) == "hand_geo" && cmd.words.size() == 7) {
            const QByteArray id = cmd.word(6);
            if (!FingertrackingSim::geometries(sim_.store()).contains(id)) {
                reply = err(-4, "unknown hand geometry");
                return true;
            }
            prepared_.append({"hand_geo", id});
            reply = SimController::okReply();
            return true;
        }
        return false;
    }
    if (cmd.words.size() != 5)
        return false;
    if (what == "available") {
        reply = SimController::getReply(cmd, prepared_.isEmpty() ? "no" : "yes");
        return true;
    }
    bool ok = false;
    // Any other get is a chunk read: orvena2 get system download N, counted from 1.
    const int number = what.toInt(&ok);
    if (!ok)
        return false;
    if (prepared_.isEmpty()) {
        reply = err(-9, "nothing prepared");
        return true;
    }
    if (stream_.isEmpty())
        stream_ = buildStream();
    const QByteArray &stream = stream_;
    // Example: a 200-byte stream gives (200 + 95) / 96 = 3 chunks, and the last one carries 8
    // bytes.
    const int total = (stream.size() + kDownloadChunkBytes - 1) / kDownloadChunkBytes;
    if (number < 1 || number > total) {
        reply = err(-9, "no such chunk");
        return true;
    }
    const QByteArray text = encodeChunk(stream.mid((number - 1) * kDownloadChunkBytes, kDownloadChunkBytes));
    // Each reply carries the chunk total before the quoted text, so the reader learns how many to
    // fetch.
    reply = SimController::getReply(cmd, QByteArray::number(total) + " '" + text + "'");
    return true;
}

// ---- upload and import ----

void ConfigStoreSim::resetUpload()
{
    uploadBuffer_.clear();
    uploadTotal_ = 0;
    uploadNext_ = 1;
    uploadComplete_ = false;
    uploadValid_ = false;
    importItems_.clear();
}

bool ConfigStoreSim::handleUpload(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) != "set")
        return false;
    if (cmd.word(4) == "cancel" && cmd.words.size() == 5) {
        resetUpload();
        reply = SimController::okReply();
        return true;
    }
    if (cmd.words.size() != 7)
        return false;
    bool okTotal = false, okNumber = false;
    const int total = cmd.word(4).toInt(&okTotal);
    const int number = cmd.word(5).toInt(&okNumber);
    // Chunks must arrive numbered from 1 in order, all with the same total, and none after the
    // last; a rejected chunk leaves the upload state as it was.
    if (!okTotal || !okNumber || total < 1 || (uploadTotal_ != 0 && total != uploadTotal_) || number != uploadNext_
        || uploadComplete_) {
        reply = err(-10, "unexpected chunk");
        return true;
    }
    // Decoding appends to the buffer; a bad or oversized chunk discards everything, so the upload
    // must start again at chunk 1.
    if (!decodeChunk(cmd.word(6), &uploadBuffer_) || uploadBuffer_.size() > kMaxUploadBytes) {
        resetUpload();
        reply = err(-11, "invalid chunk");
        return true;
    }
    uploadTotal_ = total;
    ++uploadNext_;
    if (number == total) {
        uploadComplete_ = true;
        // Parsing runs once, on the final chunk; a failed parse makes the import report "0
        // unknown".
        uploadValid_ = parseStream(uploadBuffer_, &importItems_);
    }
    reply = SimController::okReply();
    return true;
}

bool ConfigStoreSim::handleImport(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    if (cmd.word(1) == "get") {
        if (cmd.word(4) == "available" && cmd.words.size() == 5) {
            // "0 none" means nothing complete has arrived. A valid upload made only of geometries
            // reports hand_geo; one with any configuration item reports config.
            QByteArray value = "0 none";
            if (uploadValid_) {
                bool geometries = !importItems_.isEmpty();
                for (const Item &item : qAsConst(importItems_))
                    geometries = geometries && item.kind == "hand_geo";
                value = QByteArray::number(importItems_.size()) + (geometries ? " hand_geo" : " config");
            }
            else if (uploadComplete_)
                value = "0 unknown";
            reply = SimController::getReply(cmd, value);
            return true;
        }
        if (cmd.word(4) == "item" && cmd.words.size() == 6) {
            const QByteArray arg = cmd.word(5);
            bool ok = false;
            // "i3" selects the third item; an argument without the leading i leaves ok false and
            // is refused.
            const int index = arg.startsWith('i') ? arg.mid(1).toInt(&ok) : 0;
            if (!uploadValid_ || !ok || index < 1 || index > importItems_.size()) {
                reply = err(-9, "no such item");
                return true;
            }
            const Item &item = importItems_.at(index - 1);
            if (item.kind == "hand_geo") {
                reply = SimController::getReply(cmd, handGeometryItem(item));
                return true;
            }
            // Answers "ID 'owner' 'desc'" with double quotes removed; if a key repeats, its last
            // value wins.
            QByteArray owner, desc;
            for (const auto &p : item.parameters) {
                if (simwords::normalizeKey(p.first) == "config owner")
                    owner = withoutDoubleQuotes(p.second);
                else if (simwords::normalizeKey(p.first) == "config desc")
                    desc = withoutDoubleQuotes(p.second);
            }
            reply = SimController::getReply(cmd, item.id + " '" + owner + "' '" + desc + "'");
            return true;
        }
        return false;
    }
    const QByteArray kind = cmd.word(4);
    if ((kind != "config" && kind != "hand_geo") || cmd.words.size() != 6)
        return false;
    const QByteArray id = cmd.word(5);
    const Item *found = nullptr;
    // With duplicate ids of one kind, the last one is imported.
    for (const Item &item : qAsConst(importItems_))
        if (item.id == id && item.kind == kind)
            found = &item;
    if (!uploadValid_ || !found) {
        reply = err(-9, "no such item");
        return true;
    }
    if (kind == "hand_geo") {
        // Geometry parameters go straight into the global store, then the id joins the geometry
        // list if it is missing.
        for (const auto &p : found->parameters)
            store.put(p.first, p.second);
        QList<QByteArray> ids = FingertrackingSim::geometries(store);
        if (!ids.contains(id))
            ids << id;
        FingertrackingSim::setGeometries(store, ids);
        reply = SimController::okReply();
        return true;
    }
    // The base section overwrites global parameters and creates no configuration.
    if (id == "__base") {
        for (const auto &p : found->parameters)
            store.put(p.first, p.second);
    } else {
        // Any other configuration must be new; an existing id is refused rather than overwritten.
        if (!store.addConfiguration(id)) {
            reply = err(-12, "configuration exists");
            return true;
        }
        for (const auto &p : found->parameters)
            store.setConfigurationValue(id, p.first, p.second);
    }
    reply = SimController::okReply();
    return true;
}

// An import list entry of a hand geometry: identifier 'handedness' 'fingers' 'name'.
QByteArray ConfigStoreSim::handGeometryItem(const Item &item)
{
    // The finger count defaults to "3" when no marker entry is present.
    QByteArray handedness, name, fingers = "3";
    for (const auto &p : item.parameters) {
        // The second word of each key names the field that is read.
        const QList<QByteArray> words = p.first.split(' ');
        if (words.size() < 2)
            continue;
        if (words.at(1) == "handedness")
            handedness = p.second.trimmed();
        else if (words.at(1) == "hand_geometry_desc")
            name = withoutDoubleQuotes(p.second).trimmed();
        else if (words.at(1) == "number_of_finger_marker") {
            int positive = 0;
            // "1 1 1 1 1" has five positive values and gives "5"; "1 0 1 0 1" has three and gives
            // "3", as does any count other than five.
            for (const QByteArray &v : p.second.simplified().split(' '))
                positive += v.toInt() > 0 ? 1 : 0;
            fingers = positive == 5 ? "5" : "3";
        }
    }
    return item.id + " '" + handedness + "' '" + fingers + "' '" + name + "'";
}

