/*
 * Carries the simulated Controller's traffic between its sockets and SimController. Each command
 * client gets a CommandConnection, which cuts the byte stream at NULs and runs every line through
 * fault lookup and SimController::execute. It queues the replies with due times so they leave in
 * command order. Control clients get a ControlConnection that passes newline-ended lines to
 * ControlChannel. UDP queries from the unicast and broadcast sockets are answered datagram by
 * datagram from the unicast socket. Datagrams that SimController emits leave through the data
 * socket.
 */
#include "SimServer.h"

#include "SimController.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Checked only after all complete lines are taken out, so only an unterminated remainder above 64
// KiB closes the connection.
const int kMaxPendingCommandBytes = 1 << 16;   // a line without NUL beyond this is not a command
// Caps a single readLine and the unread backlog above which a control client is aborted.
const int kMaxControlLineBytes = 1 << 20;

// Bytes after the first NUL of a datagram are ignored; a datagram without a NUL is taken whole.
QByteArray firstText(const QByteArray &datagram)
{
    const int nul = datagram.indexOf('\0');
    return nul >= 0 ? datagram.left(nul) : datagram;
}

// One command-channel client. Replies leave in command order; a delayed or
// split reply holds back the replies of later commands, as a Controller that
// answers one command after the other would.
class CommandConnection : public QObject
{
public:
    // The connection takes ownership of the socket, so deleteLater on disconnect frees both;
    // clock_ is the time base of every due time of this connection.
    CommandConnection(QTcpSocket *socket, SimController &sim, QObject *parent)
        : QObject(parent), socket_(socket), sim_(sim)
    {
        socket_->setParent(this);
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        clock_.start();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        peer_.address = socket_->peerAddress();
        peer_.port = socket_->peerPort();
        peer_.transport = SimTransport::Tcp;
    }

private:
    // One pending write, sent once clock_ reaches due; with close set it disconnects instead and
    // drops everything queued behind it.
    struct Out {
        QByteArray bytes;
        qint64 due = 0;
        bool close = false;
    };

    void onReadyRead()
    {
        in_ += socket_->readAll();
        // Once a close has been carried out, further input is read and discarded, so it is neither
        // answered nor left to pile up.
        if (closing_) {
            in_.clear();
            return;
        }
        int nul;
        // The loop stops as soon as handling a line has carried out a close, so later lines in the
        // same read get no reply.
        while (!closing_ && (nul = in_.indexOf('\0')) >= 0) {
            const QByteArray line = in_.left(nul);
            in_.remove(0, nul + 1);
            handleLine(line);
        }
        if (in_.size() > kMaxPendingCommandBytes) {
            in_.clear();
            enqueue(QByteArray(), 0, true);
        }
    }

    // The fault is taken before execute: an Error or Garbage fault replaces the command, which
    // never reaches the simulators or the store. For the other kinds the command still runs with
    // its side effects, and only the delivery of its reply changes.
    void handleLine(const QByteArray &line)
    {
        sim_.logReceived(SimTransport::Tcp, line);
        const auto fault = sim_.takeFault(line, SimTransport::Tcp);
        const qint64 now = clock_.elapsed();
        if (fault && fault->kind == SimFault::Error) {
            sim_.logReply(SimTransport::Tcp, line, fault->text);
            enqueue(fault->text + '\0', now);
            return;
        }
        if (fault && fault->kind == SimFault::Garbage) {
            enqueue(SimController::garbage() + '\0', now);
            return;
        }
        const QByteArray text = sim_.execute(SimCommand(line, peer_));
        const QByteArray reply = text + '\0';
        // Taken whenever the command ran, so a delay a simulator asked for never carries over to
        // the next command; it counts only without a fault, and a Delay fault's own time replaces
        // it.
        const int later = sim_.takeReplyDelay();
        // Silence and Close send no reply, so none is logged.
        if (!fault || fault->kind == SimFault::Delay || fault->kind == SimFault::Split)
            sim_.logReply(SimTransport::Tcp, line, text);
        if (!fault) {
            enqueue(reply, now + later);
            return;
        }
        switch (fault->kind) {
        case SimFault::Silence:
            break;
        // For example, number 500 makes the reply due 500 ms after arrival, and every later reply
        // waits behind it.
        case SimFault::Delay:
            enqueue(reply, now + fault->number);
            break;
        case SimFault::Close:
            enqueue(QByteArray(), now, true);
            break;
        // For example, reply "ok\0" with number 1 sends "o" now and "k\0" pauseMs later; a number
        // of at least the reply size sends everything now and queues no second part.
        case SimFault::Split:
            enqueue(reply.left(fault->number), now);
            if (fault->number < reply.size())
                enqueue(reply.mid(fault->number), now + fault->pauseMs);
            break;
        default:
            break;
        }
    }

    // Pumps at once, so a reply due now is written before this returns, unless an older entry is
    // still waiting.
    void enqueue(const QByteArray &bytes, qint64 due, bool close = false)
    {
        Out o;
        o.bytes = bytes;
        o.due = due;
        o.close = close;
        out_.append(o);
        pump();
    }

    // Only the head is checked: a head due later blocks entries behind it even when those are
    // already due, which keeps replies in command order. The timer is then armed for the head's
    // due time.
    void pump()
    {
        const qint64 now = clock_.elapsed();
        while (!out_.isEmpty() && out_.first().due <= now) {
            const Out o = out_.takeFirst();
            if (o.close) {
                closing_ = true;
                out_.clear();
                socket_->disconnectFromHost();   // sends what was written before, then FIN
                return;
            }
            // A Split fault with 0 bytes queues an empty first part, which is skipped here.
            if (!o.bytes.isEmpty()) {
                socket_->write(o.bytes);
                socket_->flush();
            }
        }
        if (!out_.isEmpty())
            timer_.start(int(qMax<qint64>(0, out_.first().due - now)));
    }

    QTcpSocket *socket_;
    SimController &sim_;
    SimPeer peer_;
    QByteArray in_;
    QList<Out> out_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool closing_ = false;
};

// Each reply string of the channel is sent as its own newline-ended line.
class ControlConnection : public QObject
{
public:
    ControlConnection(QTcpSocket *socket, ControlChannel &channel, SimServer *server)
        : QObject(server), socket_(socket), channel_(channel), server_(server)
    {
        socket_->setParent(this);
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
    }

private:
    void onReadyRead()
    {
        while (socket_->canReadLine()) {
            const QByteArray line = socket_->readLine(kMaxControlLineBytes);
            bool quit = false;
            QByteArray out;
            for (const QByteArray &r : channel_.handle(line, &quit))
                out += r + '\n';
            socket_->write(out);
            socket_->flush();
            if (quit) {
                // quitRequested is emitted from a zero-delay timer, after the replies are written;
                // the QPointer drops it if the server is gone by then, and returning stops reading
                // further lines.
                QPointer<SimServer> server = server_;
                QTimer::singleShot(0, server_, [server] {
                    if (server)
                        emit server->quitRequested();
                });
                return;
            }
        }
        // A partial line that grows past the limit without a newline aborts the connection instead
        // of waiting for the rest.
        if (socket_->bytesAvailable() > kMaxControlLineBytes)
            socket_->abort();
    }

    QTcpSocket *socket_;
    ControlChannel &channel_;
    SimServer *server_;
};

} // namespace

// The control channel works on the same controller, so control requests and commands share one
// state.
SimServer::SimServer(SimController &sim, QObject *parent) : QObject(parent), sim_(sim), channel_(sim)
{
    connect(&commands_, &QTcpServer::newConnection, this, &SimServer::acceptCommands);
    connect(&control_, &QTcpServer::newConnection, this, &SimServer::acceptControl);
    connect(&queries_, &QUdpSocket::readyRead, this, [this] { readQueries(&queries_, SimTransport::Udp); });
    connect(&broadcast_, &QUdpSocket::readyRead, this, [this] { readQueries(&broadcast_, SimTransport::Bcast); });
    connect(&data_, &QUdpSocket::readyRead, this, &SimServer::readData);
    connect(&sim_, &SimController::datagramReady, this, &SimServer::sendDatagram);
}

SimServer::~SimServer() = default;

// The UDP query socket binds to the TCP server's actual port, so with port 0 both end up on the
// same free port; a failure returns at once and leaves the sockets bound before it as they are. An
// error reads, e.g., "TCP port 0 of <address>: <reason>".
bool SimServer::listen(const QHostAddress &address, quint16 port, quint16 controlPort, QString *error)
{
    address_ = address;
    auto fail = [&](const QString &what, const QString &why) {
        if (error)
            *error = QString("%1 %2: %3").arg(what, address.toString(), why);
        return false;
    };
    if (!commands_.listen(address, port))
        return fail(QString("TCP port %1 of").arg(port), commands_.errorString());
    if (!control_.listen(address, controlPort))
        return fail(QString("control port %1 of").arg(controlPort), control_.errorString());
    if (!queries_.bind(address, commands_.serverPort(), QAbstractSocket::DontShareAddress))
        return fail(QString("UDP port %1 of").arg(commands_.serverPort()), queries_.errorString());
    if (!data_.bind(address, 0, QAbstractSocket::DontShareAddress))
        return fail("data socket on", data_.errorString());
    // Loopback broadcasts reach every sim that shares this socket; best effort.
    broadcast_.bind(QHostAddress(QStringLiteral("127.255.255.255")),
                    broadcastPort_ ? broadcastPort_ : commands_.serverPort(),
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    // The broadcast bind result is not checked here; broadcastEnabled reports it afterwards.
    return true;
}

void SimServer::acceptCommands()
{
    // Drains every pending connection; each handler is parented to the server and deletes itself
    // on disconnect.
    while (QTcpSocket *s = commands_.nextPendingConnection())
        new CommandConnection(s, sim_, this);
}

void SimServer::acceptControl()
{
    while (QTcpSocket *s = control_.nextPendingConnection())
        new ControlConnection(s, channel_, this);
}

// Datagrams whose text before the first NUL is empty are dropped without logging. Faults act as on
// TCP, but delayed parts use independent single-shot timers, so UDP replies are not held back in
// order.
void SimServer::readQueries(QUdpSocket *socket, SimTransport transport)
{
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram();
        if (!d.isValid())
            continue;
        const QByteArray line = firstText(d.data());
        if (line.isEmpty())
            continue;
        sim_.logReceived(transport, line);
        SimPeer peer;
        peer.address = d.senderAddress();
        peer.port = quint16(d.senderPort());
        peer.transport = transport;
        // Replies always leave from the unicast socket, so the sender sees the sim's own address.
        const auto fault = sim_.takeFault(line, transport);
        QByteArray reply;
        if (fault && fault->kind == SimFault::Error)
            reply = fault->text;
        else if (fault && fault->kind == SimFault::Garbage)
            reply = SimController::garbage();
        else
            reply = sim_.execute(SimCommand(line, peer));
        // Unlike TCP, Error and Garbage replies are logged here too; only Silence and Close, which
        // send nothing, are left out.
        if (!fault || (fault->kind != SimFault::Silence && fault->kind != SimFault::Close))
            sim_.logReply(transport, line, reply);
        reply += '\0';
        sim_.takeReplyDelay();   // single-datagram queries are answered at once
        if (!fault || fault->kind == SimFault::Error || fault->kind == SimFault::Garbage) {
            queries_.writeDatagram(reply, peer.address, peer.port);
            continue;
        }
        // The timer callback writes only if the query socket still exists when it fires.
        QPointer<QUdpSocket> out = &queries_;
        auto later = [out, peer](const QByteArray &bytes, int ms) {
            QTimer::singleShot(ms, out, [out, peer, bytes] {
                if (out)
                    out->writeDatagram(bytes, peer.address, peer.port);
            });
        };
        if (fault->kind == SimFault::Delay) {
            later(reply, fault->number);
        } else if (fault->kind == SimFault::Split) {
            queries_.writeDatagram(reply.left(fault->number), peer.address, peer.port);
            if (fault->number < reply.size())
                later(reply.mid(fault->number), fault->pauseMs);
        }
        // Silence and close: no reply datagram.
    }
}

// Datagrams arriving at the tracking-data socket are logged, never answered.
void SimServer::readData()
{
    while (data_.hasPendingDatagrams()) {
        const QNetworkDatagram d = data_.receiveDatagram();
        if (d.isValid() && !d.data().isEmpty())
            sim_.logReceived(SimTransport::Data, firstText(d.data()));
    }
}

// Sending through data_ makes dataPort the datagram's source port.
void SimServer::sendDatagram(const QHostAddress &address, quint16 port, const QByteArray &data)
{
    data_.writeDatagram(data, address, port);
}
