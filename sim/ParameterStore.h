// The simulated Controller's parameters: global ones and those the Controller
// keeps per configuration.
//
// Seed file format (one parameter per line):
//   # comment                       lines beginning with '#' and blank lines are skipped
//   system version = v2.14.1        parameter words, " = ", the value (the rest of the line)
//   !system access = full           a leading '!' makes the parameter read-only for the protocol
//   empty value =                   nothing after " =" gives an empty value
//   [config standard]               following parameters belong to configuration "standard"
//   [global]                        back to the global parameters
//   %strict                         protocol sets of unknown parameters are refused
// Parameter words never contain " = ", so the first " = " separates name and
// value. "@ADDRESS@" in a value is replaced by the sim's own address.
#pragma once

#include "SimWords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class ParameterStore
{
public:
    struct Entry {
        QByteArray name;    // as first written
        QByteArray value;
        bool readOnly = false;
    };
    using Map = QMap<QByteArray, Entry>;   // by normalized name

    enum class SetResult { Stored, ReadOnly, Unknown };

    static const QByteArray activeConfigParameter;   // "config active_config"

    void setSubstitution(const QByteArray &placeholder, const QByteArray &value);
    // Replaces the whole store by the seed text; false with a message on a bad line.
    bool loadSeed(const QByteArray &text, QString *error);
    // A seed text read over the loaded one: each of its lines replaces the
    // loaded line of that name in its section (value and '!'), or adds one;
    // a configuration section of a new id adds that configuration. On a bad
    // line the store is left as it was.
    bool applyOverlay(const QByteArray &text, QString *error);

    bool strict() const { return strict_; }
    void setStrict(bool on) { strict_ = on; }

    bool contains(const QByteArray &name) const;
    std::optional<QByteArray> value(const QByteArray &name) const;
    bool isReadOnly(const QByteArray &name) const;

    // A write from the protocol: lands where the parameter lives (the active
    // configuration first, then global); unknown parameters go to global when
    // `allowNew` and the store is not strict.
    SetResult set(const QByteArray &name, const QByteArray &value, bool allowNew = true);
    // A write from the test API: every configuration that has the parameter and
    // the global map (or global alone when nobody has it); ignores read-only.
    void overrideValue(const QByteArray &name, const QByteArray &value);
    // A write from a simulator: like set() but ignores read-only.
    void put(const QByteArray &name, const QByteArray &value);
    void putReadOnly(const QByteArray &name, const QByteArray &value);
    // A simulator forgets a parameter (active configuration and global).
    void remove(const QByteArray &name);

    // Number of words, from `from` on, that form the longest known parameter; 0 when none.
    int longestKnownPrefix(const QVector<simwords::Word> &words, int from) const;

    // Configurations, in the order they were created.
    QList<QByteArray> configurationIds() const { return configOrder_; }
    bool hasConfiguration(const QByteArray &id) const;
    QByteArray activeConfiguration() const;
    std::optional<QByteArray> configurationValue(const QByteArray &id, const QByteArray &name) const;
    // Every parameter of one configuration (empty when there is none).
    Map configurationParameters(const QByteArray &id) const;
    void setConfigurationValue(const QByteArray &id, const QByteArray &name, const QByteArray &value);
    // Creates an empty configuration, or a copy of `copyFrom` when that exists.
    bool addConfiguration(const QByteArray &id, const QByteArray &copyFrom = QByteArray());
    bool removeConfiguration(const QByteArray &id);

    const Map &globalParameters() const { return global_; }

private:
    struct Parsed {
        Map global;
        QHash<QByteArray, Map> configs;
        QList<QByteArray> order;
        bool strict = false;
    };
    bool parseSeed(const QByteArray &text, Parsed *out, QString *error) const;
    const Map *activeMap() const;
    Map *activeMap();
    QByteArray substitute(QByteArray value) const;
    static void write(Map &map, const QByteArray &name, const QByteArray &value, bool readOnly, bool keepFlag);

    Map global_;
    QHash<QByteArray, Map> configs_;   // by normalized id
    QList<QByteArray> configOrder_;
    QList<QPair<QByteArray, QByteArray>> substitutions_;
    bool strict_ = false;
};
