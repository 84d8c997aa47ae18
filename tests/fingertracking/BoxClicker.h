// Answers message boxes, and only message boxes, by button text in the order
// queued, and records their texts. Dialogs that open boxes stay untouched,
// whichever window the platform reports as active meanwhile.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "ModalAnswerer.h"

class BoxClicker : public QObject
{
public:
    BoxClicker()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(10);
    }
    void answer(const QString &button) { queue_ << button; }
    QStringList texts;
    QStringList titles;

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || handled_.contains(box) || queue_.isEmpty())
                continue;
            handled_ << box;
            texts << box->text();
            titles << box->windowTitle();
            clickButtonByText(box, queue_.takeFirst());
        }
    }
    QTimer timer_;
    QStringList queue_;
    QList<QPointer<QMessageBox>> handled_;
};
