// orvena2-sim: the stand-in Controller for development and tests.
#include "SimController.h"
#include "SimServer.h"
#include "SimulatorList.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#ifndef ORVENA_SIM_SEED_DIR
#define ORVENA_SIM_SEED_DIR "seeds"
#endif

namespace {

int failWith(int code, const QString &text)
{
    std::fprintf(stderr, "orvena2-sim: %s\n", text.toLocal8Bit().constData());
    return code;
}

bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint v = text.toUInt(&ok);
    if (!ok || v > 65535)
        return false;
    *port = quint16(v);
    return true;
}

// The seeds the build puts beside the program (bin/seeds), so that a moved
// build or a copied program finds its own; else those of the source tree it
// was built from.
QString defaultSeedPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("seeds/default.txt"));
    if (QFile::exists(beside))
        return beside;
    return QStringLiteral(ORVENA_SIM_SEED_DIR "/default.txt");
}

} // namespace

int main(int argc, char **argv)
{
    // Taken before anything that can take time (loading the seed, binding
    // the ports): a parent that ends during start-up is noticed too.
    const pid_t parentAtStart = getppid();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvena2-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in Controller for Orvena2 on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption addressOpt("address", "Loopback address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption portOpt("port", "Command port (TCP and UDP).", "port", "50105");
    const QCommandLineOption controlOpt("control-port", "Control channel port (TCP).", "port", "50106");
    const QCommandLineOption seedOpt("seed", "Parameter seed file (default: seeds/default.txt beside the program).",
                                     "file", defaultSeedPath());
    const QCommandLineOption overlayOpt("overlay", "Seed file read over the seed (repeatable; later ones win).", "file");
    const QCommandLineOption clockOpt("clock-scale", "Simulated time runs this many times faster.", "x", "1");
    const QCommandLineOption logOpt("log", "Also append every received line to this file.", "file");
    const QCommandLineOption bcastOpt("broadcast-port", "Port of the loopback-broadcast socket (default: the command port).",
                                      "port", "0");
    const QCommandLineOption parentOpt("with-parent", "End when the process that started it ends.");
    parser.addOptions({addressOpt, portOpt, controlOpt, seedOpt, overlayOpt, clockOpt, logOpt, bcastOpt, parentOpt});
    parser.process(app);

    const QHostAddress address(parser.value(addressOpt));
    // Never on a real interface: the sim answers broadcasts and sends tracking data.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return failWith(1, QString("not an IPv4 loopback address: %1").arg(parser.value(addressOpt)));
    quint16 port = 0;
    quint16 controlPort = 0;
    quint16 broadcastPort = 0;
    if (!parsePort(parser.value(portOpt), &port) || !parsePort(parser.value(controlOpt), &controlPort)
        || !parsePort(parser.value(bcastOpt), &broadcastPort))
        return failWith(1, "bad port number");

    SimController sim;
    if (!sim.clock().setScale(parser.value(clockOpt).toDouble()))
        return failWith(1, QString("bad clock scale: %1").arg(parser.value(clockOpt)));
    QFile seed(parser.value(seedOpt));
    if (!seed.open(QIODevice::ReadOnly))
        return failWith(1, QString("cannot read seed %1: %2").arg(seed.fileName(), seed.errorString()));
    sim.store().setSubstitution("@ADDRESS@", address.toString().toLatin1());
    QString error;
    if (!sim.store().loadSeed(seed.readAll(), &error))
        return failWith(1, QString("%1: %2").arg(seed.fileName(), error));
    for (const QString &path : parser.values(overlayOpt)) {
        QFile overlay(path);
        if (!overlay.open(QIODevice::ReadOnly))
            return failWith(1, QString("cannot read overlay %1: %2").arg(path, overlay.errorString()));
        if (!sim.store().applyOverlay(overlay.readAll(), &error))
            return failWith(1, QString("%1: %2").arg(path, error));
    }
    if (parser.isSet(logOpt))
        sim.setLogFile(parser.value(logOpt));
    addStandardSimulators(sim);

    SimServer server(sim);
    server.setBroadcastPort(broadcastPort);
    if (!server.listen(address, port, controlPort, &error))
        return failWith(2, QString("cannot bind %1").arg(error));
    sim.setDataSenderPort(server.dataPort());
    QObject::connect(&server, &SimServer::quitRequested, &app, [] { QCoreApplication::exit(0); });
    // A test killed by its time limit cannot stop its stand-in: the stand-in
    // notices that it was handed to another parent and ends by itself.
    QTimer parentWatch;
    if (parser.isSet(parentOpt)) {
        QObject::connect(&parentWatch, &QTimer::timeout, &app, [parentAtStart] {
            if (getppid() != parentAtStart)
                QCoreApplication::exit(0);
        });
        parentWatch.start(250);
    }

    std::printf("orvena2-sim ready %s %u %u\n", address.toString().toLatin1().constData(), unsigned(server.port()),
                unsigned(server.controlPort()));
    std::fflush(stdout);
    return app.exec();
}
