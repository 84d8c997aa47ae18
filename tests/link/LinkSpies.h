// Recorders of what the link hands to the program and the modules: bus
// messages, message boxes, tracking-data lines and measurement notices.
// Safe to use from the dispatch thread.
#pragma once

#include "MessageBoxProvider.h"
#include "MessageReceiver.h"
#include "Requester.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <functional>

// Stores a copy of each delivery's texts under the mutex, then calls onMessage while that mutex is
// still held. An onMessage callback must therefore not call this same spy's messages(), texts(),
// count() or clear(), because the default QMutex is not recursive. Callbacks that send on the link
// to other spies, as the nested-bus cases do, do not touch this lock.
class BusSpy : public MessageReceiver
{
public:
    struct Message {
        int type;
        QString sender;
        QString text;
    };

    // Sender and text are decoded as UTF-8 for the stored record, while onMessage gets the raw
    // bytes, which lets the UTF-8 test check both. The result is always 0.
    int transmit_message(int type, const char *sender, const char *text) override
    {
        QMutexLocker lock(&mutex_);
        messages_.append({type, QString::fromUtf8(sender), QString::fromUtf8(text)});
        if (onMessage)
            onMessage(type, sender, text);
        return 0;
    }
    QList<Message> messages() const
    {
        QMutexLocker lock(&mutex_);
        return messages_;
    }
    // Works on the copy that messages() returns, so the lock is released before the loop and later
    // deliveries do not change the list being read.
    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : messages())
            out << m.text;
        return out;
    }
    int count() const { return messages().size(); }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        messages_.clear();
    }

    std::function<void(int, const char *, const char *)> onMessage;

private:
    mutable QMutex mutex_;
    QList<Message> messages_;
};

class BoxSpy : public MessageBoxProvider
{
public:
    struct Box {
        int kind;
        QString title;
        QString text;
    };

    void openMessageBox(int kind, QString title, QString text) override
    {
        QMutexLocker lock(&mutex_);
        boxes_.append({kind, title, text});
    }
    QList<Box> boxes() const
    {
        QMutexLocker lock(&mutex_);
        return boxes_;
    }
    int count() const { return boxes().size(); }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        boxes_.clear();
    }

private:
    mutable QMutex mutex_;
    QList<Box> boxes_;
};

// Unlike BusSpy, each notification updates its record inside a short lock scope and only then runs
// the callback unlocked. Callbacks here may therefore read this spy or send commands on the link.
class RequesterSpy : public Requester
{
public:
    struct Line {
        QByteArray key;
        QByteArray line;
    };

    int set_ascii_data(const char *key, const char *line) override
    {
        {
            QMutexLocker lock(&mutex_);
            lines_.append({QByteArray(key), QByteArray(line)});
        }
        if (onData)
            onData(key, line);
        return 0;
    }
    void set_mea_started() override
    {
        {
            QMutexLocker lock(&mutex_);
            ++started_;
        }
        if (onStarted)
            onStarted();
    }
    void set_mea_stopped() override
    {
        {
            QMutexLocker lock(&mutex_);
            ++stopped_;
        }
        if (onStopped)
            onStopped();
    }

    QList<Line> lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    int lineCount() const { return lines().size(); }
    // Filters a snapshot by exact byte equality of the key and keeps arrival order; an unknown key
    // gives an empty list.
    QList<QByteArray> linesOf(const QByteArray &key) const
    {
        QList<QByteArray> out;
        for (const Line &l : lines())
            if (l.key == key)
                out << l.line;
        return out;
    }
    int started() const
    {
        QMutexLocker lock(&mutex_);
        return started_;
    }
    int stopped() const
    {
        QMutexLocker lock(&mutex_);
        return stopped_;
    }
    // Resets the counters together with the lines, so started() and stopped() count from zero
    // again.
    void clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
        started_ = stopped_ = 0;
    }

    // Called outside the spy's own lock (from the dispatch thread for onData).
    std::function<void(const char *, const char *)> onData;
    std::function<void()> onStarted;
    std::function<void()> onStopped;

private:
    mutable QMutex mutex_;
    QList<Line> lines_;
    int started_ = 0;
    int stopped_ = 0;
};
