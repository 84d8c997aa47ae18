// Plain types shared by the simulated Controller's parts.
#pragma once

#include "SimWords.h"

#include <QByteArray>
#include <QHostAddress>

enum class SimTransport {
    Tcp,     // command channel
    Udp,     // single-datagram queries on the command port
    Bcast,   // queries that arrived as loopback broadcasts
    Data,    // datagrams received on the tracking-data sender socket
};

const char *transportName(SimTransport t);

struct SimPeer {
    QHostAddress address;
    quint16 port = 0;
    SimTransport transport = SimTransport::Tcp;
};

struct SimCommand {
    QByteArray line;                  // as received, without the NUL
    QVector<simwords::Word> words;
    SimPeer peer;

    SimCommand() = default;
    SimCommand(const QByteArray &l, const SimPeer &p) : line(l), words(simwords::split(l)), peer(p) {}
    // The raw text from word `index` on (trailing blanks removed).
    QByteArray restFrom(int index) const { return simwords::rest(line, words, index); }
    QByteArray word(int index) const { return index >= 0 && index < words.size() ? words.at(index).text : QByteArray(); }
};
