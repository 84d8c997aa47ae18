#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <memory>
#include <QTimer>
#include <QPointer>
#include <QLineEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

namespace {

QString plain(QString text)
{
    // "&&" stands for one '&'
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString describe(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        QString t = box->text();
        if (!box->informativeText().isEmpty())
            t += QLatin1Char('\n') + box->informativeText();
        return t;
    }
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->text().isEmpty())
            labels << l->text();
    }
    return labels.join(QLatin1Char('\n'));
}

} // namespace

bool clickButtonByText(QWidget *w, const QString &text)
{
    // The text as shown (a literal '&' kept) or as written (with mnemonics).
    const QString written = plain(text);
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString shown = plain(b->text());
        if (b->isVisible() && b->isEnabled() && (shown == text || shown == written)) {
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    start();
}

void ModalAnswerer::answer(const QString &buttonText)
{
    queue_.append(Answer{false, buttonText});
}

void ModalAnswerer::answerFile(const QString &fileName)
{
    queue_.append(Answer{true, fileName});
}

void ModalAnswerer::start(int intervalMs)
{
    timer_.start(intervalMs);
}

void ModalAnswerer::stop()
{
    timer_.stop();
}

void ModalAnswerer::clear()
{
    queue_.clear();
    titles_.clear();
    texts_.clear();
    problems_.clear();
}

bool ModalAnswerer::waitForSeen(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (seen() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen() >= count;
}

void ModalAnswerer::poll()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) {
        current_ = nullptr;
        return;
    }
    if (w != current_) {
        current_ = w;
        answered_ = false;
        titles_.append(w->windowTitle());
        texts_.append(describe(w));
    }
    if (answered_)
        return;   // still closing
    Answer a;
    if (!queue_.isEmpty())
        a = queue_.takeFirst();
    else if (!fallback_.isEmpty())
        a.text = fallback_;
    else
        return;   // left open until an answer is queued
    answered_ = true;
    if (!apply(w, a)) {
        // A box the test did not expect must not hang the test: reject it.
        if (auto *d = qobject_cast<QDialog *>(w))
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    }
}

bool ModalAnswerer::apply(QWidget *w, const Answer &a)
{
    if (a.file) {
        auto *fd = qobject_cast<QFileDialog *>(w);
        if (!fd) {
            problems_.append(QString("file name '%1' for box '%2'").arg(a.text, w->windowTitle()));
            return false;
        }
        // The dialog refills its name field once it has read its folder, and
        // ignores an accept while the field is empty: type the name right
        // before each accept and try again until the dialog has closed.
        const QFileInfo info(a.text);
        fd->setDirectory(info.absolutePath());
        QPointer<QFileDialog> dialog(fd);
        auto *retry = new QTimer(this);
        retry->setInterval(100);
        auto tries = std::make_shared<int>(0);
        connect(retry, &QTimer::timeout, this, [dialog, info, retry, tries] {
            if (!dialog || !dialog->isVisible() || ++*tries > 100) {
                retry->deleteLater();
                return;
            }
            if (QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(info.fileName());
            else
                dialog->selectFile(info.absoluteFilePath());
            static_cast<QDialog *>(dialog.data())->accept(); // QFileDialog::accept is protected
        });
        retry->start();
        return true;
    }
    if (clickButtonByText(w, a.text))
        return true;
    problems_.append(QString("no button '%1' in box '%2'").arg(a.text, w->windowTitle()));
    return false;
}
