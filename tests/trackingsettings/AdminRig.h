// A sim link for the body administration suites: tabs and dialogs built on
// a fresh sim, the settings lines it received, and a stand-in of another
// plug-in's bus receiver that answers "reopen".
#pragma once

#include "DialogRun.h"
#include "MessageReceiver.h"
#include "ModalAnswerer.h"
#include "SimLinkRig.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTableWidget>

using Params = QList<QPair<QString, QString>>;

class AdminRig : public SimLinkRig
{
public:
    bool start(int major, int minor, const Params &params = {}, const QString &model = QStringLiteral("0"))
    {
        // The one-sensor system these tests were written for: the default system has more.
        Params all = {{"inertial number_of_sensors", "1"}, {"body inertial_sensor standard b03", "none"}};
        all << params;
        return startLink(major, minor, all, model);
    }
    QStringList sets()
    {
        return lines().filter(QRegularExpression(QStringLiteral("^orvena2 set ")));
    }
    static QStringList column(QTableWidget *t, int c)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<none>"));
        return out;
    }
};

// Another plug-in's receiver: records what it got and, when asked, answers
// "reopen" to the sender from the event queue, as a closing dialog would.
class ReopenStandIn : public MessageReceiver
{
public:
    ReopenStandIn(IOManager *io, const char *name, bool answer) : io_(io), name_(name), answer_(answer)
    {
        io_->register_message_receiver(name_.constData(), this);
    }
    ~ReopenStandIn() { io_->unregister_message_receiver(name_.constData(), this); }
    int transmit_message(int, const char *sender, const char *text) override
    {
        texts << QString::fromLatin1(text);
        senders << QString::fromLatin1(sender);
        if (answer_) {
            const QByteArray to(sender);
            QMetaObject::invokeMethod(
                qApp, [this, to] { io_->transmit_message(to.constData(), name_.constData(), 1, "reopen"); },
                Qt::QueuedConnection);
        }
        return 0;
    }
    QStringList texts, senders;

private:
    IOManager *io_;
    QByteArray name_;
    bool answer_;
};
