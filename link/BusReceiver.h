#ifndef BUSRECEIVER_H
#define BUSRECEIVER_H

#include <QByteArray>
#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstring>
#include <initializer_list>

#include "BusText.h"
#include "IOManager.h"
#include "MessageReceiver.h"

// Common ground of the named bus receivers: the subscription under one or
// more names, undone when the receiver goes, and the small text helpers most
// receivers need. A subclass only dispatches (usually into queued signals,
// since deliveries run on the sender's thread with the bus lock held).
// Header only: plug-ins reach the link through its virtual table alone.
class BusReceiver : public QObject, public MessageReceiver
{
public:
    explicit BusReceiver(QObject *parent = nullptr) : QObject(parent) {}
    ~BusReceiver() override { unsubscribe(); }

    BusReceiver(const BusReceiver &) = delete;
    BusReceiver &operator=(const BusReceiver &) = delete;

    // Subscribes under every name (in order); a second call adds names.
    // False when there is no link or the link refused a name.
    bool subscribe(IOManager *io, std::initializer_list<const char *> names)
    {
        if (!io)
            return false;
        if (m_io && m_io != io)
            unsubscribe();
        m_io = io;
        bool ok = true;
        for (const char *n : names) {
            if (!n || m_names.contains(QByteArray(n)))
                continue;
            if (io->register_message_receiver(n, this) < 0)
                ok = false;
            else
                m_names.append(QByteArray(n));
        }
        return ok;
    }

    // Removes every subscription; safe to call more than once.
    void unsubscribe()
    {
        if (m_io) {
            for (const QByteArray &n : m_names)
                m_io->unregister_message_receiver(n.constData(), this);
        }
        m_names.clear();
        m_io = nullptr;
    }

    bool isSubscribed() const { return !m_names.isEmpty(); }
    IOManager *ioManager() const { return m_io; }

    // The words of a bus text, split at white space (null gives none).
    static QStringList splitText(const char *text)
    {
        if (!text)
            return QStringList();
        return busText(text).split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }

    // The bus text as a QString (null gives an empty text).
    static QString textOf(const char *text) { return busText(text); }

    // Null-safe comparisons of the sender or text with a name.
    static bool is(const char *value, const char *name)
    {
        return value && name && std::strcmp(value, name) == 0;
    }
    static bool startsWith(const char *value, const char *prefix)
    {
        return value && prefix && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
    }

private:
    IOManager *m_io = nullptr;
    QVector<QByteArray> m_names;
};

#endif
