/*
 * Test doubles and helpers for the configuration tests. BoxRecorder and BusSpy only collect what
 * the link hands them. SimLink starts a simulator and connects an IOManagerUdpTcp to it with those
 * recorders attached. Two free helpers build version sets and fill line edits. SimLink::start must
 * succeed before io is usable, and the destructor detaches the spies before releasing io and then
 * the sim.
 */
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
    // The kind is dropped, so tests can check only the title and text of a box.
    Q_UNUSED(kind);
    titles << title;
    texts << text;
}

int BusSpy::transmit_message(int type, const char *sender, const char *text)
{
    messages.append(Message{type, QString::fromUtf8(sender), QString::fromUtf8(text)});
    // Returns 0 for every message and keeps all of them in arrival order.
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
    // Counts only exact matches on both sender and text; the message type is not compared.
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
    // io is released before sim, the reverse of the order in which start creates them.
    io.reset();
    sim.reset();
}

bool SimLink::start(const QStringList &simArgs)
{
    if (!sim->start(simArgs))
        return false;
    // The recorder becomes the link's box provider, so any box the link opens lands in boxes.
    io.reset(new IOManagerUdpTcp(&boxes));
    unsigned short localPort = 0;
    // A nonzero result from init means failure; the local port it writes back is not used.
    if (io->init(sim->address().toLatin1().constData(), sim->port(), &localPort) != 0)
        return false;
    // Receivers are registered only after init has succeeded.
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

void typeInto(QWidget *dialog, const QString &lineEdit, const QString &text)
{
    // Does nothing when no line edit has that object name; clearing first makes the typed text
    // replace the old value.
    if (QLineEdit *e = dialog->findChild<QLineEdit *>(lineEdit)) {
        e->clear();
        QTest::keyClicks(e, text);
    }
}
