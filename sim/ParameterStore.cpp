/*
 * Holds global parameters and per-configuration maps, all keyed by normalized name, and answers
 * lookups by trying the active configuration first and then the global map. The active
 * configuration is named by the global value of "config active_config", so changing that value
 * switches which map shadows global without copying anything. Seed and overlay texts are parsed
 * completely into a Parsed value before the store changes, so a bad line leaves the store as it
 * was. Protocol writes through set() honour the read-only flag and strict mode, while put,
 * overrideValue and setConfigurationValue keep an entry's existing flag and ignore it.
 */
#include "ParameterStore.h"

const QByteArray ParameterStore::activeConfigParameter("config active_config");

using simwords::normalizeKey;
using simwords::normalizeWord;

// An existing placeholder gets the new value; a new one is appended, and substitutions are applied
// in that insertion order.
void ParameterStore::setSubstitution(const QByteArray &placeholder, const QByteArray &value)
{
    for (auto &s : substitutions_) {
        if (s.first == placeholder) {
            s.second = value;
            return;
        }
    }
    substitutions_.append(qMakePair(placeholder, value));
}

// Called only while parsing seed and overlay text, so substitutions must be set before loadSeed;
// values already loaded keep their text when a substitution changes later.
QByteArray ParameterStore::substitute(QByteArray value) const
{
    for (const auto &s : substitutions_)
        value.replace(s.first, s.second);
    return value;
}

// Lines before any section header go to global. A repeated [config X] continues the same map, and
// X enters the order only the first time, spelled as first written. Parsing stops at the first bad
// line and reports its 1-based number.
bool ParameterStore::parseSeed(const QByteArray &text, Parsed *out, QString *error) const
{
    Map *current = &out->global;

    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        // Accepts CRLF line endings as well as LF.
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        auto fail = [&](const char *why) {
            if (error)
                *error = QString("seed line %1: %2: %3").arg(n + 1).arg(QLatin1String(why), QString::fromLatin1(trimmed));
            return false;
        };
        // %strict may appear anywhere in the text and applies to all of it.
        if (trimmed == "%strict") {
            out->strict = true;
            continue;
        }
        if (trimmed.startsWith('[')) {
            if (!trimmed.endsWith(']'))
                return fail("section without ']'");
            // The bracket contents must be exactly [global] or [config <id>]; anything else, such
            // as [config a b], fails.
            const QVector<simwords::Word> words = simwords::split(trimmed.mid(1, trimmed.size() - 2));
            if (words.size() == 1 && words.at(0).text == "global") {
                current = &out->global;
            } else if (words.size() == 2 && words.at(0).text == "config") {
                const QByteArray id = normalizeWord(words.at(1).text);
                if (!out->configs.contains(id))
                    out->order.append(words.at(1).text);
                current = &out->configs[id];
            } else {
                return fail("unknown section");
            }
            continue;
        }
        QByteArray name;
        QByteArray value;
        // The split is at the first " = " of the untrimmed line, and only trailing spaces and tabs
        // are cut from the value, so leading spaces belong to it: "a b =  x " gives name "a b" and
        // value " x".
        const int sep = line.indexOf(" = ");
        if (sep >= 0) {
            name = line.left(sep).trimmed();
            value = line.mid(sep + 3);
            int end = value.size();
            while (end > 0 && (value.at(end - 1) == ' ' || value.at(end - 1) == '\t'))
                --end;
            value.truncate(end);
        } else if (trimmed.endsWith(" =")) {
            name = trimmed.left(trimmed.size() - 2).trimmed();
        } else {
            return fail("expected 'parameter = value'");
        }
        bool readOnly = false;
        // A leading '!' marks the parameter read-only; spaces after it are dropped from the name.
        if (name.startsWith('!')) {
            readOnly = true;
            name = name.mid(1).trimmed();
        }
        if (name.isEmpty())
            return fail("empty parameter");
        // A parameter given twice in one section is a mistake (two seed blocks
        // disagreeing), not an override: the later one would win silently.
        if (current->contains(normalizeKey(name)))
            return fail("parameter given twice");
        // Substitutions apply to the value only, never to the name.
        write(*current, name, substitute(value), readOnly, false);
    }
    return true;
}

bool ParameterStore::loadSeed(const QByteArray &text, QString *error)
{
    // The whole store is replaced: global, configurations, their order and strict all come from
    // the text, so an empty text empties the store.
    Parsed parsed;
    if (!parseSeed(text, &parsed, error))
        return false;
    global_ = parsed.global;
    configs_ = parsed.configs;
    configOrder_ = parsed.order;
    strict_ = parsed.strict;
    return true;
}

bool ParameterStore::applyOverlay(const QByteArray &text, QString *error)
{
    Parsed parsed;
    if (!parseSeed(text, &parsed, error))
        return false;
    // An overlay entry replaces a same-named entry whole, so value, read-only flag and stored name
    // spelling all come from the overlay.
    auto merge = [](Map &into, const Map &from) {
        for (auto it = from.cbegin(); it != from.cend(); ++it)
            into.insert(it.key(), it.value());
    };
    merge(global_, parsed.global);
    // Walked in the overlay's own order, so new ids are appended to configOrder_ in the order they
    // first appear there.
    for (const QByteArray &id : qAsConst(parsed.order)) {
        const QByteArray key = normalizeWord(id);
        if (!configs_.contains(key))
            configOrder_.append(id);
        merge(configs_[key], parsed.configs.value(key));
    }
    // An overlay can switch strict mode on but never off.
    strict_ = strict_ || parsed.strict;
    return true;
}

// A new entry takes the given flag. An existing entry keeps its stored name in every case; with
// keepFlag it also keeps its read-only flag, so only the value changes.
void ParameterStore::write(Map &map, const QByteArray &name, const QByteArray &value, bool readOnly, bool keepFlag)
{
    const QByteArray key = normalizeKey(name);
    auto it = map.find(key);
    if (it == map.end()) {
        Entry e;
        e.name = simwords::rest(name, simwords::split(name), 0);
        e.value = value;
        e.readOnly = readOnly;
        map.insert(key, e);
        return;
    }
    it->value = value;
    if (!keepFlag)
        it->readOnly = readOnly;
}

// Null when "config active_config" is absent or names no existing configuration; every lookup then
// falls through to global.
const ParameterStore::Map *ParameterStore::activeMap() const
{
    auto id = global_.find(normalizeKey(activeConfigParameter));
    if (id == global_.end())
        return nullptr;
    auto it = configs_.find(normalizeWord(id->value.trimmed()));
    return it == configs_.end() ? nullptr : &it.value();
}

// The mutable form of the same lookup.
ParameterStore::Map *ParameterStore::activeMap()
{
    return const_cast<Map *>(static_cast<const ParameterStore *>(this)->activeMap());
}

bool ParameterStore::contains(const QByteArray &name) const
{
    const QByteArray key = normalizeKey(name);
    const Map *active = activeMap();
    // A name in the active configuration shadows the global entry with the same key.
    return (active && active->contains(key)) || global_.contains(key);
}

std::optional<QByteArray> ParameterStore::value(const QByteArray &name) const
{
    const QByteArray key = normalizeKey(name);
    if (const Map *active = activeMap()) {
        auto it = active->find(key);
        if (it != active->end())
            return it->value;
    }
    auto it = global_.find(key);
    if (it != global_.end())
        return it->value;
    return std::nullopt;
}

// Checks the same entry that value() would return, so a writable configuration entry wins over a
// read-only global one.
bool ParameterStore::isReadOnly(const QByteArray &name) const
{
    const QByteArray key = normalizeKey(name);
    if (const Map *active = activeMap()) {
        auto it = active->find(key);
        if (it != active->end())
            return it->readOnly;
    }
    auto it = global_.find(key);
    return it != global_.end() && it->readOnly;
}

// Targets the map that already has the key, the active configuration before global. Example:
// active "standard" holds a; global holds a and b. set(a) writes standard, set(b) writes global,
// set(c) adds a writable entry to global unless allowNew is false or the store is strict.
ParameterStore::SetResult ParameterStore::set(const QByteArray &name, const QByteArray &value, bool allowNew)
{
    const QByteArray key = normalizeKey(name);
    Map *active = activeMap();
    Map *target = nullptr;
    if (active && active->contains(key))
        target = active;
    else if (global_.contains(key))
        target = &global_;
    if (!target) {
        if (!allowNew || strict_)
            return SetResult::Unknown;
        write(global_, name, value, false, false);
        return SetResult::Stored;
    }
    if (target->value(key).readOnly)
        return SetResult::ReadOnly;
    // keepFlag is true here, so a protocol write never changes the read-only flag.
    write(*target, name, value, false, true);
    return SetResult::Stored;
}

// Chooses the target the same way as set(), but skips the read-only, strict and allowNew checks;
// an unknown name is created in global as writable.
void ParameterStore::put(const QByteArray &name, const QByteArray &value)
{
    const QByteArray key = normalizeKey(name);
    Map *active = activeMap();
    if (active && active->contains(key))
        write(*active, name, value, false, true);
    else
        write(global_, name, value, false, true);
}

// Removed from both maps, so a global value that the active configuration hid does not reappear.
// Other configurations keep their entries.
void ParameterStore::remove(const QByteArray &name)
{
    const QByteArray key = normalizeKey(name);
    if (Map *active = activeMap())
        active->remove(key);
    global_.remove(key);
}

// Always writes global. It creates the entry read-only, or sets a new value on an existing global
// entry and makes it read-only. A same-named entry in the active configuration still shadows it.
void ParameterStore::putReadOnly(const QByteArray &name, const QByteArray &value)
{
    write(global_, name, value, true, false);
}

// Unlike put(), this reaches every configuration that has the name, active or not, so switching
// configurations later still shows the value. Global is written when no configuration has the
// name, or when global has it too.
void ParameterStore::overrideValue(const QByteArray &name, const QByteArray &value)
{
    const QByteArray key = normalizeKey(name);
    bool found = false;
    for (auto it = configs_.begin(); it != configs_.end(); ++it) {
        if (it->contains(key)) {
            write(*it, name, value, false, true);
            found = true;
        }
    }
    if (!found || global_.contains(key))
        write(global_, name, value, false, true);
}

// Tries the longest run first and shrinks by one word. With "bexwpan radio" known and the words
// "bexwpan radio 21" from 0, it rejects all three words and then returns 2.
int ParameterStore::longestKnownPrefix(const QVector<simwords::Word> &words, int from) const
{
    const Map *active = activeMap();
    for (int count = words.size() - from; count > 0; --count) {
        const QByteArray key = normalizeKey(words, from, count);
        if ((active && active->contains(key)) || global_.contains(key))
            return count;
    }
    return 0;
}

bool ParameterStore::hasConfiguration(const QByteArray &id) const
{
    return configs_.contains(normalizeWord(id));
}

// The raw id from global, trimmed, or empty when the parameter is missing; it may name a
// configuration that does not exist.
QByteArray ParameterStore::activeConfiguration() const
{
    auto it = global_.find(normalizeKey(activeConfigParameter));
    return it == global_.end() ? QByteArray() : it->value.trimmed();
}

std::optional<QByteArray> ParameterStore::configurationValue(const QByteArray &id, const QByteArray &name) const
{
    auto c = configs_.find(normalizeWord(id));
    if (c == configs_.end())
        return std::nullopt;
    auto it = c->find(normalizeKey(name));
    if (it == c->end())
        return std::nullopt;
    return it->value;
}

// Returns a copy, so changing the result does not change the store.
ParameterStore::Map ParameterStore::configurationParameters(const QByteArray &id) const
{
    return configs_.value(normalizeWord(id));
}

// Does nothing for an unknown configuration. A new name is added as writable; an existing name
// keeps its flag.
void ParameterStore::setConfigurationValue(const QByteArray &id, const QByteArray &name, const QByteArray &value)
{
    auto c = configs_.find(normalizeWord(id));
    if (c != configs_.end())
        write(*c, name, value, false, true);
}

// Returns false for an empty id or for one whose normalized form already exists. An unknown
// copyFrom gives an empty configuration instead of failing. The id is appended to the order as
// spelled.
bool ParameterStore::addConfiguration(const QByteArray &id, const QByteArray &copyFrom)
{
    const QByteArray key = normalizeWord(id);
    if (id.isEmpty() || configs_.contains(key))
        return false;
    Map map;
    if (!copyFrom.isEmpty()) {
        auto src = configs_.find(normalizeWord(copyFrom));
        if (src != configs_.end())
            map = *src;
    }
    configs_.insert(key, map);
    configOrder_.append(id);
    return true;
}

// Removes the map and the first order entry with the same normalized id. "config active_config" is
// left as it is, so lookups fall back to global if it named this configuration.
bool ParameterStore::removeConfiguration(const QByteArray &id)
{
    const QByteArray key = normalizeWord(id);
    if (!configs_.remove(key))
        return false;
    for (int i = 0; i < configOrder_.size(); ++i) {
        if (normalizeWord(configOrder_.at(i)) == key) {
            configOrder_.removeAt(i);
            break;
        }
    }
    return true;
}
