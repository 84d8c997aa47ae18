// The simulated Controller's sockets: commands over TCP (several clients) and
// single-datagram queries over UDP on address:port, loopback broadcasts to
// that port, the tracking-data sender socket, and the control channel.
#pragma once

#include "ControlChannel.h"
#include "SimTypes.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QUdpSocket>

class SimController;

class SimServer : public QObject
{
    Q_OBJECT
public:
    explicit SimServer(SimController &sim, QObject *parent = nullptr);
    ~SimServer() override;

    // Binds every socket (port 0: any free port); false with a message when one cannot be bound.
    bool listen(const QHostAddress &address, quint16 port, quint16 controlPort, QString *error);

    QHostAddress address() const { return address_; }
    quint16 port() const { return commands_.serverPort(); }
    quint16 controlPort() const { return control_.serverPort(); }
    quint16 dataPort() const { return data_.localPort(); }
    bool broadcastEnabled() const { return broadcast_.state() == QAbstractSocket::BoundState; }
    // Port of the loopback-broadcast socket (0: the command port). A test that
    // broadcasts to its own port reaches only its own sims.
    void setBroadcastPort(quint16 port) { broadcastPort_ = port; }

signals:
    void quitRequested();

private:
    void acceptCommands();
    void acceptControl();
    void readQueries(QUdpSocket *socket, SimTransport transport);
    void readData();
    void sendDatagram(const QHostAddress &address, quint16 port, const QByteArray &data);

    SimController &sim_;
    ControlChannel channel_;
    QHostAddress address_;
    QTcpServer commands_;
    QTcpServer control_;
    QUdpSocket queries_;
    QUdpSocket broadcast_;
    quint16 broadcastPort_ = 0;
    QUdpSocket data_;
};
