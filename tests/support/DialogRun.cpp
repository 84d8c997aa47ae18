#include "DialogRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

int runDialogWhileOpen(QDialog *dialog, const std::function<int()> &exec,
                       const std::function<void()> &whileOpen, const std::function<bool()> &ready,
                       int watchdogMs)
{
    QPointer<QDialog> target = dialog;
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!target || !target->isVisible() || QApplication::activeModalWidget() != target)
            return;
        if (ran) {
            // Hidden by the actions and shown again by its owner: left now.
            poll.stop();
            target->reject();
            return;
        }
        if (ready && !ready())
            return;
        ran = true;
        if (whileOpen)
            whileOpen();
        if (target && target->isVisible()) {
            poll.stop();
            target->reject();
        }
    });
    poll.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w))
                if (d->isVisible())
                    d->done(QDialog::Rejected);
    });
    watchdog.start(watchdogMs);
    return exec();
}
