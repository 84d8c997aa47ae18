/*
 * Backs the widget test helpers. BusRecorder stores each bus message as decoded text. SimLink sets
 * up a temporary home, then a simulator, then a UDP/TCP link to it. whenModal runs a callback from
 * inside a modal widget's exec() through a self-deleting ModalAnswerer.
 */
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "IOManagerUdpTcp.h"
#include "ModalAnswerer.h"

int BusRecorder::transmit_message(int type, const char *sender, const char *text)
{
    messages.append({type, QString::fromUtf8(sender), QString::fromUtf8(text)});
    return 0;
}

SimLink::SimLink() = default;

SimLink::~SimLink()
{
    // Tears down in the reverse order of start(): the link goes before the simulator stops.
    link_.reset();
    sim_.stop();
}

bool SimLink::start(const QStringList &simArgs)
{
    if (!home_.isValid() || !sim_.start(simArgs))
        return false;
    link_ = std::make_unique<IOManagerUdpTcp>(nullptr);
    unsigned short udpPort = 0;
    const QByteArray address = sim_.address().toLatin1();
    // A non-zero return from init() is treated as failure.
    if (link_->init(address.constData(), sim_.port(), &udpPort) != 0)
        return false;
    // Clearing the log here means count() and linesStartingWith() see only traffic after the
    // link's own setup.
    sim_.clearLog();
    return true;
}

IOManager *SimLink::link() const
{
    return link_.get();
}

int SimLink::count(const QString &line)
{
    return sim_.receivedLines().count(line);
}

QStringList SimLink::linesStartingWith(const QString &prefix)
{
    QStringList found;
    for (const QString &line : sim_.receivedLines()) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

void whenModal(QWidget *widget, std::function<void()> action, int guardMs)
{
    // The answerer lives until it has run the action or the time is up.
    QPointer<QWidget> target(widget);
    // A shared slot lets the callback reach the runner it is being created for; the QPointer turns
    // null if the guard deletes the runner first.
    auto self = std::make_shared<QPointer<ModalAnswerer>>();
    auto *runner = new ModalAnswerer("QWidget", [=](QWidget *w, int) {
        if (!target || w != target.data())
            return false;
        if (*self)
            (*self)->deleteLater();
        action();
        return true;
    });
    *self = runner;
    // The runner is the timer's context object, so deleting the runner after the action cancels
    // the guard.
    QTimer::singleShot(guardMs, runner, [runner, target] {
        if (target && target->isVisible())
            target->close();
        runner->deleteLater();
    });
}
