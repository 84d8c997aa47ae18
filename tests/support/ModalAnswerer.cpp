#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <memory>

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

QAbstractButton *findButton(QWidget *w, const QString &text, bool enabledOnly)
{
    // The text as shown (a literal '&' kept) or as written (with mnemonics).
    const QString written = plain(text);
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        const QString shown = plain(b->text());
        if (b->isVisible() && (!enabledOnly || b->isEnabled()) && (shown == text || shown == written))
            return b;
    }
    return nullptr;
}

// Only the newest script follows windows: an older one would take the new
// one's windows as unexpected.
QPointer<ModalAnswerer> g_script;

// The forms tests run, each with the one answerer that runs it.
struct RunForm {
    QPointer<QWidget> form;
    const ModalAnswerer *owner;
};
QList<RunForm> g_forms;

// Message boxes and file dialogs: the code's questions, which queued
// answers and the fallback are for. Every other window is a form.
bool isBox(const QWidget *w)
{
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QFileDialog *>(w);
}

QList<QWidget *> openWindows()
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            open << w;
    }
    return open;
}

} // namespace

bool clickButtonByText(QWidget *w, const QString &text)
{
    QAbstractButton *b = findButton(w, text, true);
    if (!b)
        return false;
    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
    return true;
}

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    start();
}

ModalAnswerer::ModalAnswerer(const char *className, Handler handler, QObject *parent)
    : ModalAnswerer(parent)
{
    className_ = className;
    handler_ = std::move(handler);
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::answer(const QString &buttonText)
{
    leaveOpenWindowsAlone();
    queue_.append(Answer{false, false, buttonText});
}

void ModalAnswerer::answerWhenEnabled(const QString &buttonText)
{
    leaveOpenWindowsAlone();
    queue_.append(Answer{false, true, buttonText});
}

void ModalAnswerer::answerFile(const QString &fileName)
{
    leaveOpenWindowsAlone();
    queue_.append(Answer{true, false, fileName});
}

// An answer is for a window the code opens next, never for one the test
// already has open (the form under test may still be the active window). A
// window this answerer has recorded is the code's: a box waiting for this
// answer, a form its script or handler follows.
void ModalAnswerer::leaveOpenWindowsAlone()
{
    for (QWidget *w : openWindows()) {
        if (!ignored_.contains(w) && !recorded(w)) {
            ignored_.append(w);
            w->installEventFilter(this);
        }
    }
}

bool ModalAnswerer::leftAlone(QWidget *w) const
{
    if (ignored_.contains(w))
        return true;
    for (const RunForm &f : qAsConst(g_forms)) {
        if (f.form == w && f.owner != this)
            return true;
    }
    return false;
}

bool ModalAnswerer::recorded(QWidget *w) const
{
    return shownRecorded_.contains(w);
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // Closed: a box that opens again is a new question. A form left alone
    // stays the test's while it hides and shows again (one that hides while
    // the work it started runs).
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow()) {
            shownRecorded_.removeAll(w);
            if (isBox(w))
                ignored_.removeAll(w);
            if (current_ == w)
                current_ = nullptr;
            if (candidate_ == w)
                candidate_ = nullptr;
        }
    }
    return QObject::eventFilter(watched, event);
}

ModalAnswerer::FormUnderTest::FormUnderTest(QWidget *form, const ModalAnswerer *owner) : form_(form)
{
    g_forms.append(RunForm{form, owner});
}

ModalAnswerer::FormUnderTest::~FormUnderTest()
{
    for (int i = g_forms.size() - 1; i >= 0; --i) {
        if (!g_forms.at(i).form || g_forms.at(i).form == form_)
            g_forms.removeAt(i);
    }
}

ModalAnswerer &ModalAnswerer::on(const QString &match, Action action)
{
    if (!script_) {
        script_ = true;
        g_script = this;
    }
    steps_.append(Step{match, std::move(action)});
    return *this;
}

ModalAnswerer &ModalAnswerer::click(const QString &match, const QString &button)
{
    return on(match, [button](QWidget *w) { clickButtonByText(w, button); });
}

ModalAnswerer &ModalAnswerer::file(const QString &match, const QString &path)
{
    return on(match, [path](QWidget *w) { chooseFile(w, path); });
}

void ModalAnswerer::start(int intervalMs)
{
    leaveOpenWindowsAlone();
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
    boxTexts_.clear();
    problems_.clear();
    unexpected_.clear();
    windows_.clear();
}

bool ModalAnswerer::waitForSeen(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (seen() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen() >= count;
}

bool ModalAnswerer::stepMatches(QWidget *w) const
{
    // Boxes and file dialogs are told apart by their titles, the forms by
    // their object names (a form may carry the same title as its boxes).
    const bool byTitle = qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w);
    const QString name = byTitle ? w->windowTitle() : w->objectName();
    return !steps_.isEmpty() && name == steps_.first().match;
}

bool ModalAnswerer::following() const
{
    return !script_ || g_script == this;
}

void ModalAnswerer::record(QWidget *w)
{
    shownRecorded_.append(w);
    w->installEventFilter(this);
    titles_.append(w->windowTitle());
    texts_.append(describe(w));
    if (auto *box = qobject_cast<QMessageBox *>(w))
        boxTexts_.append(box->text());
    windows_.append(Seen{w, w->windowTitle(), describe(w)});
}

void ModalAnswerer::reject(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
}

void ModalAnswerer::poll()
{
    // A handler or step may run an event loop of its own (waits, nested
    // dialogs): this answerer does not act again until it has returned.
    if (busy_)
        return;
    busy_ = true;
    pollOnce();
    busy_ = false;
}

void ModalAnswerer::pollOnce()
{
    if (!following())
        return;
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) {
        current_ = nullptr;
        candidate_ = nullptr;
        return;
    }
    if (!className_.isEmpty() && !w->inherits(className_.constData()))
        return;
    const bool named = script_ && !steps_.isEmpty() && stepMatches(w);
    // A form is the test's own, however it runs and however slowly: the
    // answers of an answerer made for no class are for boxes. A form is
    // followed only where a test says so: a script step names it, or the
    // answerer was made for its class.
    const bool followed = !className_.isEmpty() || isBox(w) || named || scripted_.contains(w);
    if (!followed || (leftAlone(w) && !named)) {
        current_ = nullptr;
        candidate_ = nullptr;
        return;
    }
    // A failed check inside a script step must not leave a window open for ever.
    if (script_ && QTest::currentTestFailed()) {
        reject(w);
        return;
    }
    bool firstSight = false;
    if (w != current_) {
        if (w != candidate_) {
            candidate_ = w;
            return;
        }
        current_ = w;
        w->installEventFilter(this);   // to see it close
        settled_ = false;
        firstSight = true;
        since_.restart();
        // A window that comes to the front again (a form a script step
        // handled, while the work it started runs; any window with a box
        // over it closing) is the same window, not a new one.
        if (!scripted_.contains(w) && !recorded(w))
            record(w);
    }
    if (settled_) {
        if (script_ && since_.elapsed() > kStuckMs) {
            unexpected_ << QStringLiteral("%1 / %2 stayed open").arg(w->objectName(), w->windowTitle());
            reject(w);
            since_.restart();
        }
        return;
    }

    if (handler_) {
        int index = -1;
        for (int i = 0; i < windows_.size(); ++i) {
            if (windows_.at(i).widget == w)
                index = i;
        }
        if (handled_.contains(w)) {
            settled_ = true;
        } else if (handler_(w, index)) {
            settled_ = true;
            handled_.append(w);
        }
        return;
    }

    if (!steps_.isEmpty()) {
        if (stepMatches(w)) {
            const Step step = steps_.takeFirst();
            scripted_.append(w);
            settled_ = true;
            step.action(w);
            return;
        }
    }
    if (script_ && scripted_.contains(w)) {
        settled_ = true;   // waits for its next step
        return;
    }

    Answer a;
    if (!queue_.isEmpty()) {
        if (queue_.first().whenEnabled && !findButton(w, queue_.first().text, true))
            return;   // not yet enabled: next poll
        a = queue_.takeFirst();
    } else if (!fallback_.isEmpty()) {
        a.text = fallback_;
    } else if (script_ && firstSight) {
        unexpected_ << QStringLiteral("%1 / %2").arg(w->objectName(), w->windowTitle());
        settled_ = true;
        reject(w);
        return;
    } else {
        return;   // left open until an answer is queued
    }
    settled_ = true;
    // A window the test did not expect must not hang the test: reject it.
    if (!apply(w, a))
        reject(w);
}

bool ModalAnswerer::apply(QWidget *w, const Answer &a)
{
    if (a.file) {
        if (!qobject_cast<QFileDialog *>(w)) {
            problems_.append(QString("file name '%1' for box '%2'").arg(a.text, w->windowTitle()));
            return false;
        }
        chooseFile(w, a.text);
        return true;
    }
    if (clickButtonByText(w, a.text))
        return true;
    problems_.append(QString("no button '%1' in box '%2'").arg(a.text, w->windowTitle()));
    return false;
}

void ModalAnswerer::chooseFile(QWidget *w, const QString &path)
{
    auto *fd = qobject_cast<QFileDialog *>(w);
    if (!fd)
        return;
    // The dialog refills its name field once it has read its folder, and
    // ignores an accept while the field is empty: type the name right before
    // each accept and try again until the dialog has closed.
    const QFileInfo info(path);
    fd->setDirectory(info.absolutePath());
    QPointer<QFileDialog> dialog(fd);
    auto *retry = new QTimer(fd);
    retry->setInterval(100);
    auto tries = std::make_shared<int>(0);
    QObject::connect(retry, &QTimer::timeout, fd, [dialog, info, retry, tries] {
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
}
