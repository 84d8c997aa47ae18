// The target library simulator on the default seed, without sockets.
#include "ParameterStore.h"
#include "SimController.h"
#include "SimulatorList.h"

#include <QFile>
#include <QtTest>

namespace {

// Sends one command line to the controller as coming from a default SimPeer and returns its reply
// bytes unchanged, errors included.
QByteArray run(SimController &sim, const QByteArray &line)
{
    return sim.execute(SimCommand(line, SimPeer()));
}

// Reads one parameter through the protocol: "targetlib number_of_targets" is asked as "orvena2 get
// targetlib number_of_targets", and a reply "orvena2 set targetlib number_of_targets 8" yields
// "8".
QByteArray value(SimController &sim, const QByteArray &param)
{
    const QByteArray reply = run(sim, "orvena2 get " + param);
    const QByteArray prefix = "orvena2 set " + param + " ";
    // Any other reply, such as an error, comes back whole inside angle brackets, so it can never
    // equal an expected value and a failing comparison shows what the sim said.
    return reply.startsWith(prefix) ? reply.mid(prefix.size()) : "<" + reply + ">";
}

} // namespace

// Each slot runs against its own controller built by init and freed by cleanup, so overrides and
// commands in one test never reach another.
class TestTargetLibSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void targetsAnswerUpToTheirCount();
    void runMarksFoundTargetsUntilReset();
    void calibrateFromTheLibrary();

private:
    // Owned here: created in init, deleted and reset to null in cleanup.
    SimController *sim_ = nullptr;
};

void TestTargetLibSim::init()
{
    sim_ = new SimController;
    addStandardSimulators(*sim_);
    // SIM_DEFAULT_SEED names the seed file the expected values below come from; a seed that cannot
    // be opened or loaded fails the test with the loader's error.
    QFile seed(QStringLiteral(SIM_DEFAULT_SEED));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(sim_->store().loadSeed(seed.readAll(), &error), qPrintable(error));
}

void TestTargetLibSim::cleanup()
{
    delete sim_;
    sim_ = nullptr;
}

void TestTargetLibSim::targetsAnswerUpToTheirCount()
{
    SimController &sim = *sim_;
    QCOMPARE(value(sim, "targetlib number_of_targets"), QByteArray("8"));
    // The name answers with the quoted short name followed by the quoted description.
    QCOMPARE(value(sim, "targetlib target_name t03"), QByteArray("'Tree_4m' \"Four-marker tree\""));
    QCOMPARE(value(sim, "targetlib target_bodytype t05"), QByteArray("'fingertracking'"));
    // The body type is compared quoted for t05 and bare for t07, because value returns the reply
    // text as it is, quotes included.
    QCOMPARE(value(sim, "targetlib target_bodytype t07"), QByteArray("fingertracking"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t02"), QByteArray("standard b02"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t05"), QByteArray("none"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t04"), QByteArray("none"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated_custom t01"), QByteArray("standard b01"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated_custom t04"), QByteArray("none"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t04"), QByteArray("no"));
    QCOMPARE(value(sim, "targetlib number_of_target_aliases t03"), QByteArray("1"));
    QCOMPARE(value(sim, "targetlib target_alias t03 i01"), QByteArray("Tree_4m_v1"));
    QCOMPARE(value(sim, "targetlib number_of_target_aliases t04"), QByteArray("0"));
    QCOMPARE(value(sim, "targetlib group_member g03 m01"), QByteArray("t01"));
    // Beyond the count nothing answers.
    QVERIFY(run(sim, "orvena2 get targetlib target_status_tracked t09").startsWith("orvena2 err"));
    // With eight targets the ids run from t01 to t08, so both t09 and t00 answer with an error.
    QVERIFY(run(sim, "orvena2 get targetlib target_name t00").startsWith("orvena2 err"));
    // A body that loses its calibration no longer holds its target.
    QCOMPARE(run(sim, "orvena2 set body number_of_marker standard b02 0"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t02"), QByteArray("none"));
}

void TestTargetLibSim::runMarksFoundTargetsUntilReset()
{
    SimController &sim = *sim_;
    // The found list names t02, t08 with similarity 1.25, and t99, which lies beyond the eight
    // targets; the start still succeeds and only the two in range are checked as tracked.
    sim.overrideParameter("sim targetlib found", "t02 t08=1.25 t99");
    QCOMPARE(run(sim, "orvena2 cal targetlib start"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "status step_active"), QByteArray("cal 1"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t02"), QByteArray("yes"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t08"), QByteArray("yes similarity 1.25"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t03"), QByteArray("no"));
    QCOMPARE(run(sim, "orvena2 cal targetlib stop"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "status step_active"), QByteArray("none"));
    // Stopping the run keeps the marks; only the reset command below clears them, for t02 and t08
    // alike.
    QCOMPARE(value(sim, "targetlib target_status_tracked t02"), QByteArray("yes"));
    QCOMPARE(run(sim, "orvena2 targetlib reset_target_status_tracked"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t02"), QByteArray("no"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t08"), QByteArray("no"));

    // A refused start finds nothing, not even when another run starts later.
    sim.overrideParameter("cal available targetlib", "no");
    // With the library step set unavailable, its start returns an error.
    QVERIFY(run(sim, "orvena2 cal targetlib start").startsWith("orvena2 err"));
    // The body step starts normally, yet t02 stays untracked: the found list from the refused
    // start is not applied.
    QCOMPARE(run(sim, "orvena2 cal body start"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "targetlib target_status_tracked t02"), QByteArray("no"));
}

void TestTargetLibSim::calibrateFromTheLibrary()
{
    SimController &sim = *sim_;
    // By id: the body takes the target's short name as name and description.
    QCOMPARE(run(sim, "orvena2 body calibrate_from_targetlib standard b03 t04"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t04"), QByteArray("standard b03"));
    QCOMPARE(value(sim, "body calibrated standard b03"), QByteArray("yes"));
    QCOMPARE(value(sim, "body targetlib_name standard b03"), QByteArray("Cube_6m"));
    QCOMPARE(value(sim, "body desc standard b03"), QByteArray("\"Cube_6m\""));
    // By short name, into a body that held another target: that one is free again.
    sim.overrideParameter("targetlib target_status_calibrated t05", "fingertracking b01");
    QCOMPARE(run(sim, "orvena2 body calibrate_from_targetlib fingertracking b01 Hand_R"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t06"), QByteArray("fingertracking b01"));
    QCOMPARE(value(sim, "targetlib target_status_calibrated t05"), QByteArray("none"));
    // Bodies beyond the type's count are refused; other names are the body administration's.
    QVERIFY(run(sim, "orvena2 body calibrate_from_targetlib standard b04 t04").startsWith("orvena2 err"));
    // A name handled by the body administration still succeeds, and the body reports it as its
    // targetlib name.
    QCOMPARE(run(sim, "orvena2 body calibrate_from_targetlib standard b02 Pointer"), QByteArray("orvena2 ok"));
    QCOMPARE(value(sim, "body targetlib_name standard b02"), QByteArray("Pointer"));
}

// Builds a main without a GUI application that runs each private slot between init and cleanup.
QTEST_GUILESS_MAIN(TestTargetLibSim)
#include "tst_targetlibsim.moc"
