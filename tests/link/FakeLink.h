// An IOManager whose wire exchange is scripted, for the command logic that
// does not depend on a Controller.
#pragma once

#include "IOManager.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstring>
#include <functional>

class FakeLink : public IOManager
{
public:
    struct Sent {
        QByteArray line;
        int timeout_ms;
        bool async;
    };

    explicit FakeLink(MessageBoxProvider *provider = nullptr) : IOManager(provider) {}

    // Scripted exchanges in order: result and reply. Without a script every
    // command is answered "orvena2 ok". A result of 1 sends asynchronously;
    // its reply then comes from asyncReply.
    QList<QPair<int, QByteArray>> script;
    std::function<int(char *reply, const char *line)> hook;
    QList<Sent> sent;

    QByteArray asyncReply = "orvena2 ok";
    int asyncPollsNeeded = 1;  // polls of getAsyncCmdReturned before the reply is there
    int asyncError = 0;        // a negative code returned by every poll instead
    int asyncPolls = 0;

    int execute_command(char *reply, const char *line) override
    {
        sent.append({QByteArray(line), nextCommandTimeout(), runningAsync()});
        if (hook)
            return hook(reply, line);
        QPair<int, QByteArray> step(0, QByteArray("orvena2 ok"));
        if (!script.isEmpty())
            step = script.takeFirst();
        if (step.first == 1)
            return 1;
        copy(reply, step.second);
        return step.first;
    }

    int getAsyncCmdReturned() override
    {
        ++asyncPolls;
        if (asyncError < 0)
            return asyncError;
        if (asyncPolls < asyncPollsNeeded || !asyncReplyPlace())
            return 0;
        copy(asyncReplyPlace(), asyncReply);
        return 1;
    }

    int register_request(const char *, Requester *) override { return 0; }
    int unregister_request(const char *, Requester *) override { return 0; }

    QList<QByteArray> sentLines() const
    {
        QList<QByteArray> out;
        for (const Sent &s : sent)
            out << s.line;
        return out;
    }

    static void copy(char *dest, const QByteArray &text)
    {
        const int n = qMin(text.size(), IOManager::kReplySize - 1);
        std::memcpy(dest, text.constData(), size_t(n));
        dest[n] = '\0';
    }
};
