// The whole system information file, written through the export dialog
// against the report seed, compared with committed golden files; and written
// against the demo system, free of error lines.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ConfigTestSupport.h"
#include "ModalAnswerer.h"
#include "ExportConfiguration.h"
#include "ExportSystemInformation.h"
#include "IOManagerUdpTcp.h"
#include "ReportTestSupport.h"
#include "SimFixture.h"
#include "TempHome.h"

using namespace reporttest;

class TestSystemReportGolden : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void goldenUnderCommaLocale();
    void demoSystemAnswersEveryQuery();

private:
    struct Run {
        QByteArray masked;
        QString status;
        QStringList wire;
        QStringList boxes;
        QStringList unexpected;
        QStringList refusals;
    };
    // Exports through the dialog at `protocol`, with two fixture logs, against
    // the report seed; or, without a protocol, against the sim that `simArgs`
    // make, at the protocol it answers.
    static Run exportThroughDialog(const QString &protocol, const QStringList &simArgs = {});
};

TestSystemReportGolden::Run TestSystemReportGolden::exportThroughDialog(const QString &protocolToSet,
                                                                        const QStringList &simArgs)
{
    Run run;
    const QString dayBefore = QDate::currentDate().toString("yyyy-MM-dd");
    TempHome home;
    SimLink link;
    if (!link.start(protocolToSet.isEmpty() ? simArgs : QStringList{"--seed", reportSeed()})) {
        run.unexpected << "sim did not start: " + link.sim->lastError();
        return run;
    }
    QString protocol = protocolToSet;
    if (protocol.isEmpty())
        protocol = link.sim->param("system protocol_version").mid(1);
    else
        link.sim->setParam("system protocol_version", "v" + protocol);
    const BackendVersions versions = makeVersions(protocol);
    BackendVersions v = versions;

    // Two logs of this Controller: today's with "\n", yesterday's with "\r\n".
    const QDate today = QDate::currentDate();
    const QString logs = home.path() + "/.BEX/Orvena2/v2.14.1/logs";
    QDir().mkpath(logs);
    {
        QFile a(logs + "/events-" + today.toString("yyyy-MM-dd") + "_orvena-report.log");
        a.open(QIODevice::WriteOnly);
        a.write("2026-01-01 10:00:00 Connected to orvena-report\n2026-01-01 10:00:05 Measurement started\n");
        QFile b(logs + "/events-" + today.addDays(-1).toString("yyyy-MM-dd") + "_orvena-report.log");
        b.open(QIODevice::WriteOnly);
        b.write("2026-01-01 09:00:00 Room calibration done\r\n\r\n2026-01-01 09:01:00 last line without end");
    }

    ExportConfiguration writer(link.io.get(), nullptr, &v);
    writer.setNetworkSource(&fixedNetwork);
    link.io->transmit_message("ConfigurationsModule", "Orvena2", 1, kModuleMessage);
    link.io->transmit_message("ConfigurationsModule", "LAST_FRONTEND_UPDATE", 1, kUpdateMessage);
    link.sim->clearLog();

    QTemporaryDir out;
    const QString path = out.path() + "/Orvena2_Systeminfo-report.txt";
    ExportSystemInformation dialog(nullptr, link.io.get(), &writer);
    ModalAnswerer script;
    script.on("ExportSystemInformationClass",
              [&](QWidget *w) {
                  QTimer::singleShot(0, w, [&, w] {
                      w->findChild<QPushButton *>("pushButton_save")->click();
                      run.status = w->findChild<QLabel *>("label_status")->text();
                      clickButtonByText(w, "Exit");
                  });
              })
        .file("Export System Information", path);
    dialog.update_and_exec();
    run.unexpected = script.unexpected();
    if (!script.done())
        run.unexpected << "script not done";

    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString dayAfter = QDate::currentDate().toString("yyyy-MM-dd");
    const QString yesterday = today.addDays(-1).toString("yyyy-MM-dd");
    // Yesterday's log name holds yesterday's date: mask it as its own word.
    QByteArray text = f.readAll();
    text.replace(yesterday.toUtf8(), "<YESTERDAY>");
    run.masked = mask(text, {dayBefore, dayAfter}, out.path());
    run.wire = link.sim->receivedLines();
    run.refusals = link.sim->refusals();
    run.boxes = link.boxes.texts;
    return run;
}

void TestSystemReportGolden::golden_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("file");
    QTest::newRow("1.22") << "1.22" << "report-1.22.txt";
    QTest::newRow("1.14") << "1.14" << "report-1.14.txt";
    QTest::newRow("1.11") << "1.11" << "report-1.11.txt";
    QTest::newRow("0.8") << "0.8" << "report-0.8.txt";
}

void TestSystemReportGolden::golden()
{
    QFETCH(QString, protocol);
    QFETCH(QString, file);
    const Run run = exportThroughDialog(protocol);
    QVERIFY2(run.unexpected.isEmpty(), qPrintable(run.unexpected.join("; ")));
    QCOMPARE(run.status, QStringLiteral("Writing file 'Orvena2_Systeminfo-report.txt' ... complete."));
    // Every query of the seed is answered: the link raised no box.
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxes.join("; ")));
    // The target library is asked to compare only from 1.12 on.
    const bool checks = run.wire.contains("orvena2 targetlib check_custom_calibration");
    QCOMPARE(checks, protocol == "1.22" || protocol == "1.14");
    QString why, whyWire;
    const bool report = matchesGolden(run.masked, file, &why);
    // What the report asked, in order (the dialog's host name query first).
    const bool wire = matchesGolden(run.wire.join("\n").toUtf8() + "\n", "wire-" + file, &whyWire);
    QVERIFY2(report, qPrintable(why));
    QVERIFY2(wire, qPrintable(whyWire));
}

void TestSystemReportGolden::goldenUnderCommaLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Run run = exportThroughDialog("1.22");
    QLocale::setDefault(before);
    QVERIFY2(run.unexpected.isEmpty(), qPrintable(run.unexpected.join("; ")));
    QString why;
    QVERIFY2(matchesGolden(run.masked, "report-1.22.txt", &why), qPrintable(why));
}

// The demo system (scripts/run) answers everything the report asks of a
// Controller of its protocol: the report written against it holds no error
// line, and no box opens on the way.
void TestSystemReportGolden::demoSystemAnswersEveryQuery()
{
    const Run run = exportThroughDialog(QString(), SimFixture::demoArgs());
    QVERIFY2(run.unexpected.isEmpty(), qPrintable(run.unexpected.join("; ")));
    QCOMPARE(run.status, QStringLiteral("Writing file 'Orvena2_Systeminfo-report.txt' ... complete."));
    // A failed query writes "<label>Error <code>" (or "Error <code>" alone).
    const QRegularExpression errorLine(QStringLiteral("Error -?\\d+$"));
    QStringList errors;
    for (const QString &line : QString::fromUtf8(run.masked).split('\n')) {
        if (errorLine.match(line).hasMatch())
            errors << line;
    }
    // The report's own lines are there: the demo's newest rows among them.
    QVERIFY(run.masked.contains("Date of Backend update  : "));
    QVERIFY2(run.boxes.isEmpty(), qPrintable(run.boxes.join("; ")));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n') + "\nrefused:\n" + run.refusals.join('\n')));
    // Nor does the Controller refuse a query whose failure the report keeps to itself.
    QVERIFY2(run.refusals.isEmpty(), qPrintable(run.refusals.join('\n')));
}

QTEST_MAIN(TestSystemReportGolden)
#include "tst_systemreport_golden.moc"
