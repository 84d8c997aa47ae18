// Saving the system information file from the dialog, and the writer's
// own file handling.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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

// Each test gets a fresh home, simulated Controller and ExportConfiguration writer from init().
// The output folder out is made once as a member, so all tests share it and use distinct file
// names.
class TestSystemReportDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // The writer holds raw pointers to the link's I/O and to versions, so it is destroyed first,
    // then the link, then the home.
    void cleanup();
    void bigSelectionAsksFirst();
    void unwritableLocation();
    void existingFileIsReplaced();
    void bannersWithoutStartupMessage();
    void writerFileHandling();

private:
    // The script's first step: press Export, keep the status text after the
    // save, close the dialog.
    static ModalAnswerer::Action pressExport(QString *status);
    void runDialog();
    void makeLog(int bytes);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimLink> link;
    // Passed to the writer by address, so it must outlive writer.
    BackendVersions versions;
    std::unique_ptr<ExportConfiguration> writer;
    QTemporaryDir out;
};

void TestSystemReportDialog::init()
{
    home.reset(new TempHome);
    link.reset(new SimLink);
    QVERIFY(link->start({"--seed", reportSeed()}));
    versions = makeVersions("1.22");
    writer.reset(new ExportConfiguration(link->io.get(), nullptr, &versions));
    writer->setNetworkSource(&fixedNetwork);
}

void TestSystemReportDialog::cleanup()
{
    writer.reset();
    link.reset();
    home.reset();
}

// Writes whole 100-byte lines of 99 x characters and a newline, rounding the size down to a
// multiple of 100. For example, 10 MB + 1000 gives 104867 lines, 10486700 bytes, which is 940 over
// 10 MB.
void TestSystemReportDialog::makeLog(int bytes)
{
    const QString logs = home->path() + "/.BEX/Orvena2/v2.14.1/logs";
    QDir().mkpath(logs);
    QFile f(logs + "/events-" + QDate::currentDate().toString("yyyy-MM-dd") + "_orvena-report.log");
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray line(99, 'x');
    line += '\n';
    for (int i = 0; i < bytes / 100; ++i)
        f.write(line);
}

// The zero timer delays the click until the dialog's own event loop runs. click() returns only
// after the save, so the label read next holds its final text, and accept() then closes the
// dialog.
ModalAnswerer::Action TestSystemReportDialog::pressExport(QString *status)
{
    return [status](QWidget *w) {
        QTimer::singleShot(0, w, [status, w] {
            w->findChild<QPushButton *>("pushButton_save")->click();
            *status = w->findChild<QLabel *>("label_status")->text();
            static_cast<QDialog *>(w)->accept();
        });
    };
}

void TestSystemReportDialog::runDialog()
{
    ExportSystemInformation dialog(nullptr, link->io.get(), writer.get());
    dialog.update_and_exec();
}

void TestSystemReportDialog::bigSelectionAsksFirst()
{
    // Big enough that Export warns before writing.
    makeLog(10 * 1024 * 1024 + 1000);
    const QString path = out.path() + "/big.txt";
    {
        QString status;
        ModalAnswerer script;
        script.on("ExportSystemInformationClass", pressExport(&status)).click("Warning", "Cancel");
        runDialog();
        QVERIFY(script.done());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.boxTexts(), QStringList{"The resulting file is bigger than 10 MB!\nContinue?"});
        // Cancel on the warning writes nothing: the status stays empty, no system version query
        // reaches the Controller, and the file does not exist.
        QCOMPARE(status, QString());
        QCOMPARE(link->sim->receivedLines().filter("system version").size(), 0);
        QVERIFY(!QFile::exists(path));
    }
    {
        QString status;
        ModalAnswerer script;
        // OK on the warning leads on to the save dialog, which is answered with path.
        script.on("ExportSystemInformationClass", pressExport(&status))
            .click("Warning", "OK")
            .file("Export System Information", path);
        runDialog();
        QVERIFY(script.done());
        QCOMPARE(status, QStringLiteral("Writing file 'big.txt' ... complete."));
        // The file carries the selected log too, so it is also above 10 MB.
        QVERIFY(QFileInfo(path).size() > 10 * 1024 * 1024);
    }
    // Nothing is left beside it.
    QCOMPARE(QDir(out.path()).entryList({".Orvena2_Systeminfo-*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestSystemReportDialog::unwritableLocation()
{
    // A regular file where the folder should be: no one can write there, root included.
    QFile blocker(out.path() + "/notafolder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // report.txt is asked for inside a regular file, which no user can create.
    const QString path = out.path() + "/notafolder/report.txt";
    QString status;
    ModalAnswerer script;
    // The whole path typed in: the file dialog cannot open a folder that is a file.
    script.on("ExportSystemInformationClass", pressExport(&status))
        .on("Export System Information",
            [path](QWidget *w) {
                QTimer::singleShot(150, w, [w, path] {
                    w->findChild<QLineEdit *>("fileNameEdit")->setText(path);
                    static_cast<QDialog *>(w)->accept();
                });
            })
        .click("Log Settings", "OK");
    runDialog();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join("; ")));
    // The write failure shows this one box, titled Log Settings and answered with OK.
    QCOMPARE(script.boxTexts(),
             QStringList{"You don't have the rights to write to this location.\n Please choose another location."});
    // The status names the file even when writing failed.
    QCOMPARE(status, QStringLiteral("Writing file 'report.txt' ... failed."));
    QVERIFY(!QFile::exists(path));
    // A failed write leaves no hidden .Orvena2_Systeminfo-* file behind.
    QCOMPARE(QDir(out.path()).entryList({".Orvena2_Systeminfo-*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestSystemReportDialog::existingFileIsReplaced()
{
    const QString path = out.path() + "/existing.txt";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old report\n");
    }
    QString status;
    ModalAnswerer script;
    // The save dialog asks before replacing an existing file, and Yes lets the export go on.
    script.on("ExportSystemInformationClass", pressExport(&status))
        .file("Export System Information", path)
        .click("Export System Information", "Yes"); // replace it
    runDialog();
    QVERIFY(script.done());
    QCOMPARE(status, QStringLiteral("Writing file 'existing.txt' ... complete."));
    const QStringList lines = fileLines(path);
    QVERIFY(!lines.contains("an old report"));
    // The report starts over: the old text is gone, and the second line is the report heading
    // under the banner.
    QCOMPARE(lines.value(1), QStringLiteral("Export Controller configuration"));
    QVERIFY(lines.contains("File name      : " + path));
    QCOMPARE(QDir(out.path()).entryList({".Orvena2_Systeminfo-*"}, QDir::Files | QDir::Hidden), QStringList());
    // The written file is readable by others.
    QCOMPARE(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);
}

void TestSystemReportDialog::bannersWithoutStartupMessage()
{
    const QString path = out.path() + "/plain.txt";
    QString status;
    ModalAnswerer script;
    script.on("ExportSystemInformationClass", pressExport(&status)).file("Export System Information", path);
    runDialog();
    QCOMPARE(status, QStringLiteral("Writing file 'plain.txt' ... complete."));
    const QStringList lines = fileLines(path);
    const QString stars(34, '*');
    // 34 stars, the 12-character <BOF>  <BOF> and 34 more stars make an 80-character banner.
    QCOMPARE(lines.value(0), stars + "<BOF>  <BOF>" + stars);
    const int end = lines.indexOf(stars + "<EOF>  <EOF>" + stars);
    QVERIFY(end > 0);
    // Only one empty entry follows the closing banner.
    QCOMPARE(lines.mid(end + 1), QStringList{""});
    QVERIFY(lines.contains("Orvena2 Frontend        : "));
    // No frontend update date was given to this writer, so the line reads unknown.
    QVERIFY(lines.contains("Date of Frontend update : unknown"));
}

void TestSystemReportDialog::writerFileHandling()
{
    // An empty path writes and shows nothing.
    {
        ModalAnswerer script;
        script.setFallback("OK");   // a box would be shown, and answered, before the call returns
        // An empty path makes exportConfigurations return false at once, leaving no modal window
        // open and no title recorded by the script.
        QVERIFY(!writer->exportConfigurations(QString(), true, true));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(script.titles().isEmpty());
    }
    // Appended after what the file holds; the information box names the path.
    const QString path = out.path() + "/configuration.txt";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept\n");
    }
    {
        ModalAnswerer script;
        script.click("Log Settings", "OK");
        // With these flags the text already in the file stays first, and a success box names the
        // path.
        QVERIFY(writer->exportConfigurations(path, true, false));
        QVERIFY(script.done());
        QCOMPARE(script.boxTexts(), QStringList{"Informations successfully written to the file\n" + path});
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.value(0), QStringLiteral("kept"));
        QCOMPARE(lines.value(1), QStringLiteral("Export Controller configuration"));
    }
    // Deleted first: the report alone.
    {
        // With these flags the file starts afresh. No script answers a box here, and getReportPath
        // then returns the path just written.
        QVERIFY(writer->exportConfigurations(path, false, true));
        QCOMPARE(fileLines(path).value(0), QStringLiteral("Export Controller configuration"));
        QCOMPARE(writer->getReportPath(), path);
    }
    // A folder that cannot be written: the warning box, no file, and the writer says so.
    {
        // configuration.txt is now a regular file, so nothing can be created beneath it.
        const QString bad = out.path() + "/configuration.txt/inside.txt";
        ModalAnswerer script;
        script.click("Log Settings", "OK");
        QVERIFY(!writer->exportConfigurations(bad, true, true));
        QVERIFY(script.done());
        QCOMPARE(script.boxTexts().size(), 1);
        // Only the start of the box text is checked.
        QVERIFY(script.boxTexts().at(0).startsWith("You don't have the rights"));
        QVERIFY(!QFile::exists(bad));
    }
}

QTEST_MAIN(TestSystemReportDialog)
#include "tst_systemreport_dialog.moc"
