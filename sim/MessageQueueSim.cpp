/*
 * Answers "orvena2 getmsg" by popping one queued operator message as "orvena2 msg <text>", or
 * answering ok once the queue is empty.
 */
#include "MessageQueueSim.h"

#include "SimController.h"

QVector<QVector<QByteArray>> MessageQueueSim::prefixes() const
{
    return {{"orvena2", "getmsg"}};
}

bool MessageQueueSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.words.size() != 2)
        return false;
    QByteArray text;
    reply = sim_.popMessage(&text) ? "orvena2 msg " + text : SimController::okReply();
    return true;
}
