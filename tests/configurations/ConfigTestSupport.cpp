#include "ConfigTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "IOManagerUdpTcp.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"

void BoxRecorder::openMessageBox(int kind, QString title, QString text)
{
    Q_UNUSED(kind);
    titles << title;
    texts << text;
}

int BusSpy::transmit_message(int type, const char *sender, const char *text)
{
    messages.append(Message{type, QString::fromUtf8(sender), QString::fromUtf8(text)});
    return 0;
}

QStringList BusSpy::texts() const
{
    QStringList out;
    for (const Message &m : messages)
        out << m.text;
    return out;
}

int BusSpy::count(const QString &sender, const QString &text) const
{
    int n = 0;
    for (const Message &m : messages)
        if (m.sender == sender && m.text == text)
            ++n;
    return n;
}

SimLink::SimLink() : sim(new SimFixture) {}

SimLink::~SimLink()
{
    if (io) {
        io->unregister_message_receiver("standard", &events);
        io->unregister_message_receiver("GlobalEvent", &global);
    }
    io.reset();
    sim.reset();
}

bool SimLink::start(const QStringList &simArgs)
{
    if (!sim->start(simArgs))
        return false;
    io.reset(new IOManagerUdpTcp(&boxes));
    unsigned short localPort = 0;
    if (io->init(sim->address().toLatin1().constData(), sim->port(), &localPort) != 0)
        return false;
    io->register_message_receiver("standard", &events);
    io->register_message_receiver("GlobalEvent", &global);
    return true;
}

BackendVersions makeVersions(const QString &protocol, const QString &model, const QString &system,
                             const QString &controller)
{
    BackendVersions v;
    v.system_version = VersionInfo::fromString(system);
    v.protocol_version = VersionInfo::fromString(protocol);
    v.controller_version = VersionInfo::fromString(controller);
    v.model = model;
    return v;
}

namespace {
// Only the newest script watches: an older one would take the new one's widgets.
QPointer<ModalScript> activeScript;
}

ModalScript::ModalScript(QObject *parent) : QObject(parent)
{
    if (activeScript)
        activeScript->stop();
    activeScript = this;
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start(15);
}

ModalScript &ModalScript::on(const QString &match, Action action)
{
    steps_.append(Step{match, std::move(action)});
    return *this;
}

ModalScript &ModalScript::click(const QString &match, const QString &button)
{
    return on(match, [button](QWidget *w) { clickButton(w, button); });
}

ModalScript &ModalScript::file(const QString &match, const QString &path)
{
    return on(match, [path](QWidget *w) { chooseFile(w, path); });
}

void ModalScript::chooseFile(QWidget *w, const QString &path)
{
    {
        auto *fd = qobject_cast<QFileDialog *>(w);
        if (!fd)
            return;
        // The dialog fills its name field from the default selection once its
        // folder has been read: type the name just before accepting.
        const QFileInfo info(path);
        fd->setDirectory(info.absolutePath());
        QPointer<QFileDialog> dialog(fd);
        QTimer::singleShot(150, fd, [dialog, info] {
            if (!dialog)
                return;
            if (QLineEdit *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
                edit->setText(info.fileName());
            static_cast<QDialog *>(dialog.data())->accept(); // QFileDialog::accept is protected
        });
    }
}

void ModalScript::clickButton(QWidget *w, const QString &text)
{
    clickButtonByText(w, text);
}

void ModalScript::poll()
{
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) {
        current_ = nullptr;
        candidate_ = nullptr;
        return;
    }
    // A failed check inside a step must not leave a dialog open for ever.
    if (QTest::currentTestFailed()) {
        if (auto *d = qobject_cast<QDialog *>(w))
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        return;
    }
    if (w == current_) {
        if (since_.elapsed() > kStuckMs) {
            unexpected << QStringLiteral("%1 / %2 stayed open").arg(w->objectName(), w->windowTitle());
            if (auto *d = qobject_cast<QDialog *>(w))
                QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
            since_.restart();
        }
        return;
    }
    // Act only on a window that is still the active one at the next poll: a
    // form that becomes active again as a box over it closes may still be
    // running the code that opened the box (which may, say, clear a field
    // after the box); by the next poll that code has finished.
    if (w != candidate_) {
        candidate_ = w;
        return;
    }
    since_.restart();
    current_ = w;
    seenTitles << w->windowTitle();
    auto *box = qobject_cast<QMessageBox *>(w);
    if (box)
        boxTexts << box->text();

    // Boxes and file dialogs are told apart by their titles, the forms by
    // their object names (a form may carry the same title as its boxes).
    const bool byTitle = box || qobject_cast<QFileDialog *>(w);
    const QString name = byTitle ? w->windowTitle() : w->objectName();
    if (!steps_.isEmpty() && name == steps_.first().match) {
        const Step step = steps_.takeFirst();
        seen_.append(w);
        step.action(w);
        return;
    }
    // A form handled earlier comes to the front again while the work it
    // started runs; it waits for its next step.
    if (seen_.contains(w))
        return;
    unexpected << QStringLiteral("%1 / %2").arg(w->objectName(), w->windowTitle());
    if (auto *d = qobject_cast<QDialog *>(w))
        QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
}

void typeInto(QWidget *dialog, const QString &lineEdit, const QString &text)
{
    if (QLineEdit *e = dialog->findChild<QLineEdit *>(lineEdit)) {
        e->clear();
        QTest::keyClicks(e, text);
    }
}
