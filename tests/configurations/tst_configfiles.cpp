/*
 * Exercises saving, loading and full backup and restore of Controller configurations against a
 * simulated Controller reached through SimLink. initTestCase makes one TempHome for the whole run,
 * and init gives each test a fresh simulator and version set, so faults and parameter changes
 * never carry from one test to the next. The helpers send raw command lines (send), read the
 * configuration list through the management dialog (currentList, listed) and write a full backup
 * file (makeBackup). Tests script the modal dialogs that the code under test opens with
 * ModalAnswerer, in the order they appear. They then compare the command lines the simulator
 * received and the files written on disk.
 */
#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>

#include "ChangeConfigurationDlg.h"
#include "ColumnTexts.h"
#include "ConfigLoadDlg.h"
#include "ConfigSaveDlg.h"
#include "ConfigTestSupport.h"
#include "ModalAnswerer.h"
#include "FullBackup.h"
#include "IOManagerUdpTcp.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

// ID of the second configuration the simulator starts with, beside "standard"; the save test
// expects it to be cloned and re-described as "Lab setup", and several tests use it as an ID that
// already exists on the Controller.
const QString kLab = QStringLiteral("config20180724093012");

// An unopenable file and an empty file both come back as an empty array, so callers cannot tell a
// missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY inside this void helper returns only from the helper on failure; the calling test
// records the failure but keeps running its later steps.
void writeFile(const QString &path, const QByteArray &data)
{
    // WriteOnly truncates, so an existing file is replaced completely.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// One configuration as the management dialog lists it.
struct Listed {
    // Fields copied from configuration_struct by listed(); the comparison covers all four, so a
    // differing lock state makes two entries unequal.
    QString id, description, owner;
    bool locked;
    // Used by QList::removeOne and by the element-by-element comparison in
    // restoreOntoSecondController.
    bool operator==(const Listed &o) const
    {
        return id == o.id && description == o.description && owner == o.owner && locked == o.locked;
    }
};

} // namespace

// QTest runs the private slots in declaration order, calls init before and cleanup after each one,
// and feeds every row of a _data slot to the test slot of the same name.
class TestConfigFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void datedDescription_data();
    void datedDescription();
    void saveDataFile();
    void savingKeepsOldFileAsBak();
    void saveWithoutConfigurations();
    void refusedPrepareCleansUp();
    void loadDataFile();
    void loadReplacesDuplicatesButNotLocked();
    void loadFaults_data();
    void loadFaults();

    void backupFileExactly();
    void backupDefaultName_data();
    void backupDefaultName();
    void backupNeedsConfigurations();
    void restoreOntoSecondController_data();
    void restoreOntoSecondController();
    void networkSettingsRoundTrip_data();
    void networkSettingsRoundTrip();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreRefusedWhileLocked();

    void readBackEdgeCases();
    void readerRefusals_data();
    void readerRefusals();
    void fitsController_data();
    void fitsController();
    void slaveCommands();
    void lostLinkDoesNotHang();

private:
    // Each helper below that takes a SimLink works on the link it is given, so the second
    // simulator in restoreOntoSecondController can be queried the same way as the member link.
    QList<configuration_struct> currentList(SimLink &l);
    QList<Listed> listed(SimLink &l);
    QString send(SimLink &l, const QString &line);
    // Also replaces the member versions with the given protocol, which then holds for the rest of
    // that test until init resets it.
    QString makeBackup(const QString &name, const QString &protocol = "1.12");
    // The schema path is fixed at build time by the CONFIGS_XSD_PATH macro.
    QString xsdPath() const { return QStringLiteral(CONFIGS_XSD_PATH); }

    // Shared by all tests, so files left by one test stay in the directory for later ones.
    std::unique_ptr<TempHome> home;
    // Recreated for every test by init and destroyed by cleanup.
    std::unique_ptr<SimLink> link;
    // Passed by pointer to every dialog and backup built from the member link; currentList reads
    // it too, so it must match the link being queried.
    BackendVersions versions;
};

void TestConfigFiles::initTestCase()
{
    // All file paths in the tests are built under home->path().
    home.reset(new TempHome);
}

void TestConfigFiles::init()
{
    // A new simulator per test keeps armed faults, set parameters and extra configurations from
    // leaking into the next test.
    link.reset(new SimLink);
    QVERIFY(link->start());
    // Reset here because makeBackup and restoreOntoSecondController overwrite the member.
    versions = makeVersions("1.12");
}

void TestConfigFiles::cleanup()
{
    link.reset();
}

// Returns the Controller's reply line as text, for example "orvena2 ok" or an echoed "orvena2 set
// ..." line for a get command.
QString TestConfigFiles::send(SimLink &l, const QString &line)
{
    // Zero-filled 200-byte buffer that execute_cmd writes the reply into; the zeros keep the
    // result terminated when the reply is empty.
    char reply[200] = {0};
    // Passing the line as a "%s" argument keeps any '%' in it from being read as a format
    // directive; characters outside Latin-1 are lost by toLatin1.
    l.io->execute_cmd(reply, "%s", line.toLatin1().constData());
    return QString::fromLatin1(reply);
}

QList<configuration_struct> TestConfigFiles::currentList(SimLink &l)
{
    // The list is obtained through the management dialog, so each call sends commands to the
    // simulator; tests therefore call clearLog after it when they check the received lines.
    ChangeConfigurationDlg dialog(l.io.get(), &versions, nullptr);
    dialog.about_to_exit();
    return dialog.getConfigurations();
}

QList<Listed> TestConfigFiles::listed(SimLink &l)
{
    // Reduces each configuration to the four fields Listed compares, keeping the dialog's order.
    QList<Listed> out;
    for (const configuration_struct &c : currentList(l))
        out << Listed{c.config_id, c.description, c.owner, c.locked};
    return out;
}

// ---- configuration data files ----

void TestConfigFiles::datedDescription_data()
{
    // Each row passes a stored description through datedDescription. A leading lower-case "copy of
    // ", surrounding quotes and a trailing blank-separated date are dropped before the new date is
    // appended after one blank. A date glued to the text, or "Copy of" in another case, stays, and
    // an empty description gives just the blank and the date.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("result");
    QTest::newRow("copy and date dropped") << "copy of Lab 01-02-2020" << "Lab 24-12-2024";
    QTest::newRow("with quotes") << "\"copy of Lab 01-02-2020\"" << "Lab 24-12-2024";
    QTest::newRow("plain") << "Lab" << "Lab 24-12-2024";
    QTest::newRow("no blank before the date") << "Lab01-02-2020" << "Lab01-02-2020 24-12-2024";
    QTest::newRow("Copy of in other case") << "Copy of Lab" << "Copy of Lab 24-12-2024";
    QTest::newRow("empty") << "" << " 24-12-2024";
}

void TestConfigFiles::datedDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, result);
    // The second argument is the date text to append, fixed here so the result does not depend on
    // the clock.
    QCOMPARE(ConfigSaveDlg::datedDescription(description, "24-12-2024"), result);
}

void TestConfigFiles::saveDataFile()
{
    ConfigSaveDlg dialog(link->io.get(), &versions, nullptr);
    // The save dialog gets the list from the Controller itself, so its table shows the two seed
    // configurations.
    dialog.set_existing_config(currentList(*link));
    // Clears the commands sent while listing, so the received lines below start with the save.
    link->sim->clearLog();
    const QString chosen = home->path() + "/myconfigs";
    // The same day format the dialog is expected to append to each description.
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");

    // Steps are consumed in order: the save dialog, the file dialog, the success box, then the
    // save dialog shown again.
    ModalAnswerer script;
    script
        .on("ConfigSaveDlgClass",
            [](QWidget *w) {
                auto *table = w->findChild<QTableWidget *>("tableWidget_selectConfigs");
                QCOMPARE(table->rowCount(), 2);
                // Two rows of three columns give six selected items when every row is selected.
                QCOMPARE(table->selectedItems().size(), 6); // all rows selected at opening
                // Select-all is disabled while all rows are already selected.
                QVERIFY(!w->findChild<QPushButton *>("pushButton_selectAll")->isEnabled());
                QVERIFY(w->findChild<QLabel *>("label_error")->isHidden());
                clickButtonByText(w, "Save");
            })
        .file("Save configuration(s)", chosen)
        .click("Save Configurations", "OK")
        .on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Exit"); });
    dialog.update_and_exec();
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    // Any dialog that no step answered is listed in unexpected(); the titles are added to the
    // message to show the order seen.
    QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(", ") + " | " + script.titles().join(", ")));
    QCOMPARE(script.boxTexts().value(0), "Configuration data successfully written to the file\n" + chosen + ".dat");

    // Each configuration takes four lines (clone, get desc, set desc, prepare) after the two
    // opening lines, so the clones are at indices 2 and 2+4=6.
    const QStringList lines = link->sim->receivedLines();
    // Temporary copies are named "config" plus 15 to 17 digits; the two must differ so neither
    // overwrites the other.
    QRegularExpression copy("^orvena2 config clone_config (config\\d{15,17}) (\\S+)$");
    const QRegularExpressionMatch first = copy.match(lines.value(2));
    const QRegularExpressionMatch second = copy.match(lines.value(6));
    QVERIFY2(first.hasMatch() && second.hasMatch(), qPrintable(lines.join("\n")));
    QVERIFY(first.captured(1) != second.captured(1));
    const QString c1 = first.captured(1), c2 = second.captured(1);
    // The originals are never prepared directly: each one is cloned, the clone's description
    // re-dated, and the clone prepared, then the available download is queried.
    QStringList expected;
    expected << "orvena2 get config active_config"
             << "orvena2 set system download cancel"
             << "orvena2 config clone_config " + c1 + " standard"
             << "orvena2 get config desc"
             << "orvena2 set config desc \"Default " + today + "\""
             << "orvena2 set system download prepare config " + c1
             << "orvena2 config clone_config " + c2 + " " + kLab
             << "orvena2 get config desc"
             << "orvena2 set config desc \"Lab setup " + today + "\""
             << "orvena2 set system download prepare config " + c2
             << "orvena2 get system download available";
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // After the transfer both temporary clones are deleted and the configuration that was active
    // before is made active again.
    const QStringList tail = lines.mid(lines.size() - 3);
    QCOMPARE(tail, QStringList() << "orvena2 config delete_config " + c1 << "orvena2 config delete_config " + c2
                                 << "orvena2 set config active_config standard");
    // Between prefix and tail only download reads are allowed, in any number, since the chunk
    // count depends on the stream size.
    for (const QString &l : lines.mid(expected.size(), lines.size() - expected.size() - 3))
        QVERIFY2(l.startsWith("orvena2 get system download "), qPrintable(l));

    // The file is the Controller's stream: both copies with their dated descriptions.
    const QByteArray data = readAll(chosen + ".dat");
    // The stream carries the temporary clone IDs as section headers, not the original IDs.
    QVERIFY(data.contains("[" + c1.toLatin1() + "]\n"));
    QVERIFY(data.contains("config desc = \"Lab setup " + today.toLatin1() + "\"\n"));
    // Nothing is written under the name without the suffix.
    QVERIFY(!QFile::exists(chosen));
    // The Controller holds what it held before.
    QCOMPARE(currentList(*link).size(), 2);
    QCOMPARE(send(*link, "orvena2 get config active_config"), QStringLiteral("orvena2 set config active_config standard"));
}

void TestConfigFiles::savingKeepsOldFileAsBak()
{
    // An upper-case suffix counts as present, so nothing more is appended to this name.
    const QString path = home->path() + "/a.DAT"; // any case of the suffix stays
    writeFile(path, "old content");
    // An older backup already exists and must be replaced by the current file's content.
    writeFile(path + ".bak", "older content");
    ConfigSaveDlg dialog(link->io.get(), &versions, nullptr);
    dialog.set_existing_config(currentList(*link));

    ModalAnswerer script;
    script.on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Save"); })
        .file("Save configuration(s)", path)
        .click("Save configuration(s)", "Yes") // the file dialog asks before replacing
        .click("Save Configurations", "OK")
        .on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Exit"); });
    dialog.update_and_exec();
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    // The previous file moved to the .bak name and the older .bak content is gone.
    QCOMPARE(readAll(path + ".bak"), QByteArray("old content"));
    // The new file holds the simulator's stream, recognised by its leading bytes.
    QVERIFY(readAll(path).startsWith("\x89SIMCFG"));
}

void TestConfigFiles::saveWithoutConfigurations()
{
    ConfigSaveDlg dialog(link->io.get(), &versions, nullptr);
    // An empty list, as for a Controller without configurations.
    dialog.set_existing_config({});
    link->sim->clearLog();
    ModalAnswerer script;
    script.on("ConfigSaveDlgClass", [](QWidget *w) {
        // With nothing to list, the table is disabled, the error label shown and saving is
        // disabled.
        QVERIFY(!w->findChild<QTableWidget *>("tableWidget_selectConfigs")->isEnabled());
        QVERIFY(w->findChild<QLabel *>("label_error")->isVisible());
        QVERIFY(!w->findChild<QPushButton *>("pushButton_save")->isEnabled());
        // Turning on the full backup does not enable saving either, matching
        // backupNeedsConfigurations, where a backup needs at least one configuration.
        w->findChild<QCheckBox *>("checkBox_allSettings")->setChecked(true);
        QVERIFY(!w->findChild<QPushButton *>("pushButton_save")->isEnabled());
        w->findChild<QCheckBox *>("checkBox_allSettings")->setChecked(false);
        clickButtonByText(w, "Exit");
    });
    dialog.update_and_exec();
    QVERIFY(script.done());
    // Leaving the dialog without saving sends nothing to the Controller.
    QVERIFY(link->sim->receivedLines().isEmpty());
}

void TestConfigFiles::refusedPrepareCleansUp()
{
    // Arms the simulator so that a download prepare command gets an error reply instead of ok.
    QVERIFY(link->sim->fault("error orvena2 err -4 \"x\" @ orvena2 set system download prepare"));
    ConfigSaveDlg dialog(link->io.get(), &versions, nullptr);
    dialog.set_existing_config(currentList(*link));
    link->sim->clearLog();
    const QString path = home->path() + "/refused.dat";
    ModalAnswerer script;
    script.on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Save"); })
        .file("Save configuration(s)", path)
        .click("Save Configurations", "OK")
        .on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Exit"); });
    dialog.update_and_exec();
    QVERIFY(script.done());
    // The failure is reported twice: as the box text and as an event text without the line break.
    QCOMPARE(script.boxTexts().value(0), QStringLiteral("Cannot prepare configuration for download.\nExport aborted."));
    QVERIFY(link->events.texts().contains(
        "Error save configuration: Cannot prepare configuration for download. Export aborted."));
    const QStringList lines = link->sim->receivedLines();
    // Even after the refused prepare, the temporary clone is deleted and the active configuration
    // restored as the last two commands.
    QVERIFY(lines.last() == "orvena2 set config active_config standard");
    QVERIFY(lines.at(lines.size() - 2).startsWith("orvena2 config delete_config config"));
    // No download is fetched once the prepare failed, and no file is written.
    QVERIFY(!lines.contains("orvena2 get system download available"));
    QVERIFY(!QFile::exists(path));
    // The Controller holds its two configurations again, no clone left behind.
    QCOMPARE(currentList(*link).size(), 2);
}

void TestConfigFiles::loadDataFile()
{
    // Save both, remove the lab configuration, load it back from the file.
    ConfigSaveDlg save(link->io.get(), &versions, nullptr);
    save.set_existing_config(currentList(*link));
    // A file name with a blank and a non-ASCII letter checks that such paths survive the save and
    // the load.
    const QString path = home->path() + QString::fromUtf8("/Sicherung Über.dat");
    {
        ModalAnswerer script;
        script.on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Save"); })
            .file("Save configuration(s)", path)
            .click("Save Configurations", "OK")
            .on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Exit"); });
        save.update_and_exec();
        QVERIFY(script.done());
    }
    QVERIFY(QFile::exists(path));

    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    // The load dialog is told what the Controller holds so it can tell duplicates from new
    // configurations.
    load.set_existing_config(currentList(*link));
    link->sim->clearLog();
    // Cleared so the count below covers only the notifications from the load.
    link->global.clear();
    QStringList ids;
    ModalAnswerer script;
    // The file is chosen first; the load dialog then lists the file's configurations.
    script.file("Load Configurations", path)
        .on("ConfigLoadDlgClass",
            [&ids](QWidget *w) {
                auto *table = w->findChild<QTableWidget *>("tableWidget");
                QCOMPARE(table->rowCount(), 2);
                // Columns are description, owner, ID and lock status; the status column is hidden
                // when no listed configuration is locked.
                QVERIFY(table->isColumnHidden(3)); // nothing locked: no status column
                QCOMPARE(table->item(1, 1)->text(), QStringLiteral("operator"));
                QVERIFY(table->item(1, 0)->text().startsWith("Lab setup "));
                // At the designed size no description, owner or ID is cut.
                for (int c = 0; c < 3; ++c) {
                    for (int r = 0; r < table->rowCount(); ++r) {
                        // columnCuts returns a non-empty description when the cell text does not
                        // fit its column at the header's width.
                        const QString cut = columnCuts(table, table->horizontalHeader(), c, table->item(r, c)->text());
                        QVERIFY2(cut.isEmpty(), qPrintable(cut));
                    }
                }
                // A zero scroll maximum means the table needs no horizontal scrolling at its
                // designed size.
                QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
                // The file holds the temporary clone IDs from the save, so they are read from the
                // table instead of being known in advance.
                ids << table->item(0, 2)->text() << table->item(1, 2)->text();
                clickButtonByText(w, "Load");
            })
        .click("Load Configurations", "OK");
    load.update_and_exec();
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    QVERIFY(script.unexpected().isEmpty());
    QCOMPARE(script.boxTexts().last(), QStringLiteral("Loading configuration successfully."));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);

    const QStringList lines = link->sim->receivedLines();
    // Any pending upload is cancelled before the file is handed over.
    QCOMPARE(lines.first(), QStringLiteral("orvena2 set system upload cancel"));
    // The file's list is read item by item, then each selected configuration is imported by the ID
    // shown in the table.
    QVERIFY(isOrderedSubsequence(lines, QStringList() << "orvena2 get system import available"
                                                      << "orvena2 get system import item i01"
                                                      << "orvena2 get system import item i02"
                                                      << "orvena2 set system import config " + ids[0]
                                                      << "orvena2 set system import config " + ids[1]));
    // Four, because the imported clone IDs differ from the two originals, so nothing was replaced.
    QCOMPARE(currentList(*link).size(), 4);
}

void TestConfigFiles::loadReplacesDuplicatesButNotLocked()
{
    // A stream of the two seed configurations, then one of them locked.
    QCOMPARE(send(*link, "orvena2 set system download prepare config standard"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set system download prepare config " + kLab), QStringLiteral("orvena2 ok"));
    const QString path = home->path() + "/seed.dat";
    // The shared home may still hold this file from an earlier run of the test; download_into_file
    // returns 0 when the stream was written.
    QFile::remove(path);
    ConfigSaveDlg save(link->io.get(), &versions, nullptr);
    QCOMPARE(save.download_into_file(path), 0);
    // Setting a new password locks the active configuration, which is "standard" at this point.
    QCOMPARE(send(*link, "orvena2 set config new_password 'pw'"), QStringLiteral("orvena2 ok")); // standard

    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    load.set_existing_config(currentList(*link));
    link->sim->clearLog();
    ModalAnswerer script;
    script.file("Load Configurations", path)
        .on("ConfigLoadDlgClass",
            [](QWidget *w) {
                auto *table = w->findChild<QTableWidget *>("tableWidget");
                // With a locked configuration listed, the status column is shown.
                QVERIFY(!table->isColumnHidden(3));
                QCOMPARE(table->item(0, 3)->text(), QStringLiteral("locked"));
                // The locked row cannot be selected and starts unselected; the other duplicate
                // starts selected.
                QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsSelectable));
                QVERIFY(!table->item(0, 0)->isSelected());
                QVERIFY(table->item(1, 0)->isSelected());
                clickButtonByText(w, "Load");
            })
        .click("Load Configurations", "OK");
    load.update_and_exec();
    QVERIFY(script.done());
    QCOMPARE(script.boxTexts().last(), QStringLiteral("Loading configuration successfully."));
    const QStringList lines = link->sim->receivedLines();
    // A duplicate is deleted on the Controller before the file's copy is imported under the same
    // ID.
    QVERIFY(isOrderedSubsequence(lines, QStringList() << "orvena2 config delete_config " + kLab
                                                      << "orvena2 set system import config " + kLab));
    // The locked configuration is neither deleted nor imported.
    QVERIFY(!lines.contains("orvena2 config delete_config standard"));
    QVERIFY(!lines.contains("orvena2 set system import config standard"));
    // No box of the link's own appeared during the load.
    QVERIFY(link->boxes.titles.isEmpty());
}

void TestConfigFiles::loadFaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");

    // Each row is a file content, an optional simulator fault and the single event text expected;
    // an empty fault string arms nothing.
    QTest::newRow("empty file") << QByteArray() << QString() << "Error: Unable to load configurations";
    QTest::newRow("not a stream") << QByteArray("just some text\n") << QString()
                                  << "Error: Configuration file can not be recognized";
    // The content is not checked here because the listing itself fails first, through the armed
    // fault.
    QTest::newRow("list unreadable") << QByteArray("x") << "error orvena2 err -1 \"x\" @ orvena2 get system import available"
                                     << "Error: Unable to get loaded configurations";
    QTest::newRow("broken xml") << QByteArray("<?xml version=\"1.0\"?><BEX><BEXFileInfo>") << QString()
                                << "Error: Configuration file can not be recognized";
}

void TestConfigFiles::loadFaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    QFETCH(QString, report);

    const QString path = home->path() + "/fault.dat";
    writeFile(path, content);
    // Only the row with a fault string arms one.
    if (!fault.isEmpty())
        QVERIFY(link->sim->fault(fault));
    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    load.set_existing_config(currentList(*link));
    ModalAnswerer script;
    script.file("Load Configurations", path);
    // Each of these failures ends the dialog with 1 right after the file dialog; no box appears,
    // so the only report is the event text.
    QCOMPARE(load.update_and_exec(), 1);
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());
    QCOMPARE(link->events.texts(), QStringList() << report);
}

// ---- full backups ----

QString TestConfigFiles::makeBackup(const QString &name, const QString &protocol)
{
    // Builds the backup with the requested protocol version and leaves the member versions set to
    // it.
    versions = makeVersions(protocol);
    FullBackup backup(link->io.get(), &versions);
    // An empty path means either reading from the Controller or writing the file failed.
    if (!backup.receiveFromController())
        return QString();
    const QString path = home->path() + "/" + name;
    return backup.writeToFile(path) ? path : QString();
}

void TestConfigFiles::backupFileExactly()
{
    // Two slaves in the simulator, so the backup must list both in order.
    link->sim->setParam("cascade number_of_connected_slaves", "2");
    link->sim->setParam("cascade connected_slave d01", "slave-a");
    link->sim->setParam("cascade connected_slave d02", "slave-b");

    ConfigSaveDlg dialog(link->io.get(), &versions, nullptr);
    dialog.set_existing_config(currentList(*link));
    link->sim->clearLog();
    const QString path = home->path() + "/full.xml";
    ModalAnswerer script;
    script
        .on("ConfigSaveDlgClass",
            [](QWidget *w) {
                w->findChild<QCheckBox *>("checkBox_allSettings")->setChecked(true);
                // Choosing all settings disables the per-configuration selection.
                QVERIFY(!w->findChild<QWidget *>("widget_selectConfigs")->isEnabled());
                clickButtonByText(w, "Save");
            })
        .on("Backup all settings",
            [path](QWidget *w) {
                auto *fd = qobject_cast<QFileDialog *>(w);
                QVERIFY(fd);
                // The first twenty characters cover the model prefix, the serial and "_backup_"
                // and stop before the rest of the creation time, which changes between runs.
                QCOMPARE(fd->selectedFiles().value(0).section('/', -1).left(20), QStringLiteral("OBX_7351042_backup_2"));
                ModalAnswerer::chooseFile(fd, path);
            })
        .click("Success", "OK")
        .on("ConfigSaveDlgClass", [](QWidget *w) { clickButtonByText(w, "Exit"); });
    dialog.update_and_exec();
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    QCOMPARE(script.boxTexts().value(0), QStringLiteral("Backup created!"));

    // The wire: identity, slaves, network, active, then the whole export.
    const QStringList lines = link->sim->receivedLines();
    // Identity first, then slaves, network and the active configuration, then the export:
    // number_of_configs, then "__base" and each configuration prepared with its index query, and
    // the first download chunk.
    QStringList expected = {"orvena2 get system controller_serial", "orvena2 get system hostname",
                            "orvena2 get system controller_serial", "orvena2 get cascade number_of_connected_slaves",
                            "orvena2 get cascade connected_slave d01", "orvena2 get cascade connected_slave d02",
                            "orvena2 get system net", "orvena2 get system domainname", "orvena2 get system nameserver",
                            "orvena2 get system ntp_server", "orvena2 get config active_config",
                            "orvena2 set system download cancel", "orvena2 get config number_of_configs",
                            "orvena2 set system download prepare config __base", "orvena2 get config config t01",
                            "orvena2 set system download prepare config standard", "orvena2 get config config t02",
                            "orvena2 set system download prepare config " + kLab, "orvena2 get system download 1"};
    QVERIFY2(lines.mid(0, expected.size()) == expected, qPrintable(lines.join("\n")));

    // The file, element by element.
    const QString text = QString::fromUtf8(readAll(path));
    // Matches the whole file with its exact tabs and newlines; only the creation time and the
    // base64 in CDATA are left open, and the net line carries the simulator's own address.
    const QRegularExpression form(
        "^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n"
        "<BEX>\n"
        "\t<BEXFileInfo>\n\t\t<filetype>BEXBackup</filetype>\n\t\t<version>v1.0.0</version>\n\t</BEXFileInfo>\n"
        "\t<BEXControllerInfo>\n\t\t<name>orvena-sim</name>\n\t\t<serial>7351042</serial>\n"
        "\t\t<ptVersion>v2.14.1</ptVersion>\n\t\t<ctVersion>v1.4.2</ctVersion>\n\t\t<systemModel>0</systemModel>\n"
        "\t</BEXControllerInfo>\n"
        "\t<BEXBackupInfo>\n\t\t<type>OBXFull</type>\n\t\t<version>v1.0.0</version>\n"
        "\t\t<creationDate>\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d</creationDate>\n\t</BEXBackupInfo>\n"
        "\t<BEXBackupData>\n\t\t<net>static " + QRegularExpression::escape(link->sim->address()) +
        " 255.0.0.0 127.0.0.1</net>\n"
        "\t\t<domain>localdomain</domain>\n\t\t<nameServer>127.0.0.1</nameServer>\n\t\t<ntpServer>127.0.0.1</ntpServer>\n"
        "\t\t<slaves>\n\t\t\t<slave>slave-a</slave>\n\t\t\t<slave>slave-b</slave>\n\t\t</slaves>\n"
        "\t\t<activeConfig>standard</activeConfig>\n"
        "\t\t<configData><!\\[CDATA\\[([A-Za-z0-9+/=]+)\\]\\]></configData>\n"
        "\t</BEXBackupData>\n"
        "</BEX>\n$");
    const QRegularExpressionMatch m = form.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text.left(1500)));
    // The CDATA holds the stream in base64; decoded, it carries the "__base" section besides the
    // configurations.
    const QByteArray stream = QByteArray::fromBase64(m.captured(1).toLatin1());
    QVERIFY(stream.startsWith("\x89SIMCFG"));
    QVERIFY(stream.contains("[__base]\n"));
    QVERIFY(stream.contains("[" + kLab.toLatin1() + "]\n"));

    // Valid for the shipped schema: for the program and for an independent validator.
    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    // The program's own schema check returns 1 for a valid file.
    QCOMPARE(load.isValidBackupFile(path), 1);
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    // The test fails rather than skips when xmllint is not installed.
    QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is needed");
    QProcess lint;
    // --nonet keeps xmllint from fetching anything over the network while validating.
    lint.start(xmllint, QStringList() << "--noout" << "--nonet" << "--schema" << xsdPath() << path);
    // Twenty seconds for the validator to finish.
    QVERIFY(lint.waitForFinished(20000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());

    // The resource is the schema kept in the tree.
    QFile resource(":/XMLSchema_backup_xsd");
    QVERIFY(resource.open(QIODevice::ReadOnly));
    QCOMPARE(resource.readAll(), readAll(xsdPath()));
}

void TestConfigFiles::backupDefaultName_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    // Names are the directory, the model prefix, "_", the serial, "_backup_", the formatted time
    // and ".xml". Model "0" and an empty model both become "OBX". In the last row each '.' and '/'
    // of the serial turns into '_', so "../../etc/x" gives six underscores, "etc", "_x", and the
    // file stays in the given directory.
    QTest::newRow("OBX") << "0" << "7351042" << "/home/u/OBX_7351042_backup_2024-03-01_140506.xml";
    QTest::newRow("all-in-one") << "VELOQUBE" << "99" << "/home/u/VELOQUBE_99_backup_2024-03-01_140506.xml";
    QTest::newRow("no serial") << "" << "" << "/home/u/OBX__backup_2024-03-01_140506.xml";
    QTest::newRow("serial with a path in it") << "0" << "../../etc/x" << "/home/u/OBX_______etc_x_backup_2024-03-01_140506.xml";
}

void TestConfigFiles::backupDefaultName()
{
    QFETCH(QString, model);
    QFETCH(QString, serial);
    QFETCH(QString, name);
    // A fixed time makes the expected name deterministic.
    QCOMPARE(ConfigSaveDlg::defaultBackupName("/home/u", model, serial, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 6))),
             name);
}

void TestConfigFiles::backupNeedsConfigurations()
{
    // A Controller without configurations cannot be backed up.
    QVERIFY(link->sim->fault("error orvena2 set config number_of_configs 0 @ orvena2 get config number_of_configs"));
    FullBackup backup(link->io.get(), &versions);
    QVERIFY(!backup.receiveFromController());

    // The fault is armed again before the direct call below.
    QVERIFY(link->sim->fault("error orvena2 set config number_of_configs 0 @ orvena2 get config number_of_configs"));
    link->sim->clearLog();
    // With a count of 0 the download stops with -1 after only the cancel and the count query.
    QCOMPARE(backup.download_all_configurations_into_buffer(), -1);
    QCOMPARE(link->sim->receivedLines(), QStringList() << "orvena2 set system download cancel"
                                                       << "orvena2 get config number_of_configs");

    // A chunk that breaks off empties the stream.
    QVERIFY(link->sim->fault("error orvena2 set system download 2 9 'h=' @ orvena2 get system download 2"));
    QCOMPARE(backup.download_all_configurations_into_buffer(), -22);
    QVERIFY(backup.configData().isEmpty());
}

void TestConfigFiles::restoreOntoSecondController_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("withNetwork");
    // Each row is the protocol for backup and restore, and the answer to the second confirmation,
    // which decides whether network settings are restored.
    QTest::newRow("1.12, without network") << "1.12" << false;
    QTest::newRow("1.17, with network") << "1.17" << true;
}

void TestConfigFiles::restoreOntoSecondController()
{
    QFETCH(QString, protocol);
    QFETCH(bool, withNetwork);

    // The first Controller: a third, locked configuration, active; a slave; a base setting.
    QCOMPARE(send(*link, "orvena2 config clone_config config3 " + kLab), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set config desc \"Third\""), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set config new_password 'pw3'"), QStringLiteral("orvena2 ok"));
    // A base setting, which only the 1.17 restore carries over, as the checks at the end show.
    QCOMPARE(send(*link, "orvena2 set bodycal reference b02"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 cascade add_slave slave-a"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set system domainname first.example"), QStringLiteral("orvena2 ok"));
    const QString path = makeBackup("first.xml", protocol);
    QVERIFY(!path.isEmpty());

    // The second: one more configuration of its own, another slave, the lab one changed.
    SimLink second;
    QVERIFY(second.start());
    QCOMPARE(send(second, "orvena2 set config active_config " + kLab), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(second, "orvena2 set config desc \"Changed\""), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(second, "orvena2 config clone_config config9 standard"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(second, "orvena2 cascade add_slave slave-z"), QStringLiteral("orvena2 ok"));
    second.sim->clearLog();

    // currentList reads the member versions, so it is set to the second Controller's versions
    // before the list is read.
    BackendVersions secondVersions = makeVersions(protocol);
    ConfigLoadDlg load(second.io.get(), &secondVersions, nullptr);
    versions = secondVersions;
    load.set_existing_config(currentList(second));
    // Clears the commands sent while listing, so the lines below come from the restore alone.
    second.sim->clearLog();
    ModalAnswerer script;
    script.file("Load Configurations", path)
        .click("Confirmation", "Yes")
        .click("Confirmation", withNetwork ? "Yes" : "No")
        .click("Success", "OK");
    // A completed restore returns 0; the success box is the third box text.
    QCOMPARE(load.update_and_exec(), 0);
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    QVERIFY(script.unexpected().isEmpty());
    QCOMPARE(script.boxTexts().value(2), QStringLiteral("Backup restored!"));
    QCOMPARE(second.global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);

    const QStringList lines = second.sim->receivedLines();
    // Nothing is uploaded or imported for the file dialog's sake: the restore starts with the network.
    QStringList start;
    // Hostname and net are sent only when the network question was answered yes; domain, name
    // server and time server follow either way.
    if (withNetwork)
        start << "orvena2 set system hostname orvena-sim"
              << "orvena2 set system net static " + link->sim->address() + " 255.0.0.0 127.0.0.1";
    start << "orvena2 set system domainname first.example"
          << "orvena2 set system nameserver 127.0.0.1"
          << "orvena2 set system ntp_server 127.0.0.1"
          << "orvena2 get cascade number_of_connected_slaves"
          << "orvena2 get cascade connected_slave d01"
          << "orvena2 cascade sub_slave slave-z"
          << "orvena2 cascade add_slave slave-a"
          << "orvena2 get config number_of_configs";
    QCOMPARE(lines.mid(0, start.size()), start);
    // Duplicates "standard" and the lab configuration are deleted before import, "config3" is
    // imported without a delete because it is new there, and the backup's active configuration is
    // made active last.
    QVERIFY(isOrderedSubsequence(lines, QStringList() << "orvena2 set system upload cancel"
                                                      << "orvena2 get system import available"
                                                      << "orvena2 config delete_config standard"
                                                      << "orvena2 set system import config standard"
                                                      << "orvena2 config delete_config " + kLab
                                                      << "orvena2 set system import config " + kLab
                                                      << "orvena2 set system import config config3"
                                                      << "orvena2 set config active_config config3"));
    // The "__base" section is imported only with protocol 1.17, which is why the base setting
    // arrives only then.
    QCOMPARE(lines.contains("orvena2 set system import config __base"), protocol == "1.17");
    // A configuration that exists only on the second Controller is kept.
    QVERIFY(!lines.contains("orvena2 config delete_config config9"));

    // The second Controller now holds the first one's configurations (and its own extra one).
    QList<Listed> firstList = listed(*link);
    QList<Listed> secondList = listed(second);
    // The second Controller's own extra configuration must be there with its listed values before
    // the rest is compared with the first.
    QVERIFY(secondList.removeOne(Listed{"config9", "Default", "BEX", false}));
    // Sorting by ID makes the comparison independent of listing order.
    std::sort(firstList.begin(), firstList.end(), [](const Listed &a, const Listed &b) { return a.id < b.id; });
    std::sort(secondList.begin(), secondList.end(), [](const Listed &a, const Listed &b) { return a.id < b.id; });
    QCOMPARE(secondList.size(), firstList.size());
    for (int i = 0; i < firstList.size(); ++i)
        QVERIFY2(secondList[i] == firstList[i], qPrintable(secondList[i].id + " " + secondList[i].description));
    QCOMPARE(second.sim->param("cascade connected_slave d01"), QStringLiteral("slave-a"));
    QCOMPARE(second.sim->param("system hostname"), QStringLiteral("orvena-sim"));
    // With 1.12 the base setting keeps the second simulator's "none".
    QCOMPARE(second.sim->param("bodycal reference"), protocol == "1.17" ? QStringLiteral("b02") : QStringLiteral("none"));
    QCOMPARE(send(second, "orvena2 get config active_config"), QStringLiteral("orvena2 set config active_config config3"));
}

void TestConfigFiles::networkSettingsRoundTrip_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("nameServer");
    QTest::addColumn<QString>("timeServer");
    // The Controller's values, including their quotes, must come back exactly as it gave them out;
    // the last row is three pairs of empty quotes.
    QTest::newRow("unquoted") << "lab.example" << "127.0.0.2" << "pool.example";
    QTest::newRow("quoted") << "\"lab.example\"" << "\"127.0.0.2 127.0.0.3\"" << "\"pool.example\"";
    QTest::newRow("empty quoted") << "\"\"" << "\"\"" << "\"\"";
}

// Network settings go from the Controller into the file and back, in the
// form the Controller gave them out.
void TestConfigFiles::networkSettingsRoundTrip()
{
    QFETCH(QString, domain);
    QFETCH(QString, nameServer);
    QFETCH(QString, timeServer);
    QVERIFY(link->sim->setParam("system domainname", domain));
    QVERIFY(link->sim->setParam("system nameserver", nameServer));
    QVERIFY(link->sim->setParam("system ntp_server", timeServer));
    const QString path = home->path() + "/network.xml";
    {
        FullBackup backup(link->io.get(), &versions);
        // The scope destroys the writing backup before a separate object reads the file back.
        QVERIFY(backup.receiveFromController());
        QVERIFY(backup.writeToFile(path));
    }
    // The domain is changed so the restore must send it again.
    QVERIFY(link->sim->setParam("system domainname", "other.example"));
    FullBackup restore(link->io.get(), &versions);
    QVERIFY(restore.readFromFile(path));
    QString problem;
    // Checked with the same false flag the commit below uses, reporting the offending value in
    // problem if one is refused.
    QVERIFY2(restore.valuesAreSendable(false, &problem), qPrintable(problem));
    link->sim->clearLog();
    QVERIFY(restore.commitToController(false));
    const QStringList lines = link->sim->receivedLines();
    // The three values are sent as the first commands, quotes included, without further quoting.
    QCOMPARE(lines.mid(0, 3), QStringList() << "orvena2 set system domainname " + domain
                                            << "orvena2 set system nameserver " + nameServer
                                            << "orvena2 set system ntp_server " + timeServer);
    QCOMPARE(link->sim->param("system domainname"), domain);
}

void TestConfigFiles::restoreRefusals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("box");

    // Each row edits one fragment of a fresh backup into another. Result 3 rows are refused after
    // the first confirmation under "Invalid backup file"; result 1 rows fail while reading, under
    // "Error reading backup file". %1 is replaced with the file path.
    QTest::newRow("newer controller version")
        << "<ctVersion>v1.4.2</ctVersion>" << "<ctVersion>v1.5.0</ctVersion>" << 3
        << "Unable to restore this backup from file %1\nto current OBX !";
    QTest::newRow("newer system version")
        << "<ptVersion>v2.14.1</ptVersion>" << "<ptVersion>v2.15</ptVersion>" << 3
        << "Unable to restore this backup from file %1\nto current OBX !";
    // "20" reads back as the all-in-one model, as readBackEdgeCases shows, so it does not fit this
    // Controller.
    QTest::newRow("all-in-one backup") << "<systemModel>0</systemModel>" << "<systemModel>20</systemModel>" << 3
                                       << "Unable to restore this backup from file %1\nto current OBX !";
    QTest::newRow("edited domain with a quote")
        << "<domain>localdomain</domain>" << "<domain>a\" b</domain>" << 3
        << "Unable to restore this backup from file %1:\nthe domain name is not a valid setting.";
    QTest::newRow("edited time server with a quote inside quotes")
        << "<ntpServer>127.0.0.1</ntpServer>" << "<ntpServer>\"a\"b\"</ntpServer>" << 3
        << "Unable to restore this backup from file %1:\nthe time server is not a valid setting.";
    // "&#9;" is the XML character reference for a tab, so the value holds a tab between quotes
    // once parsed.
    QTest::newRow("edited name server with a tab inside quotes")
        << "<nameServer>127.0.0.1</nameServer>" << "<nameServer>\"a&#9;b\"</nameServer>" << 3
        << "Unable to restore this backup from file %1:\nthe name server is not a valid setting.";
    QTest::newRow("edited slave with a blank")
        << "<slaves/>" << "<slaves><slave>a; x</slave></slaves>" << 3
        << "Unable to restore this backup from file %1:\nthe cascade slave is not a valid setting.";
    // 180 characters are too long for a name server even though the schema accepts them.
    QTest::newRow("edited name server too long")
        << "<nameServer>127.0.0.1</nameServer>" << "<nameServer>" + QString(180, '1') + "</nameServer>" << 3
        << "Unable to restore this backup from file %1:\nthe name server is not a valid setting.";
    QTest::newRow("configData without CDATA")
        << "<configData><![CDATA[" << "<configData>" << 1 << "Cannot read '%1' !";
    // The fragment includes the closing BEXFileInfo tag so only the file version is changed, not
    // the backup info's version element of the same value.
    QTest::newRow("newer file version") << "<version>v1.0.0</version>\n\t</BEXFileInfo>"
                                        << "<version>v1.0.1</version>\n\t</BEXFileInfo>" << 1 << "Cannot read '%1' !";
}

void TestConfigFiles::restoreRefusals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, result);
    QFETCH(QString, box);

    // makeBackup gives a fresh backup of the current simulator with protocol 1.12.
    const QString original = makeBackup("original.xml");
    QVERIFY(!original.isEmpty());
    QString text = QString::fromUtf8(readAll(original));
    // For the CDATA row the closing marker is removed first, so replacing the opening one leaves
    // plain base64 text as the element's content.
    if (from == "<configData><![CDATA[")
        text.replace("]]></configData>", "</configData>");
    // Guards that the edit actually applies; a fragment missing from the file would otherwise test
    // the unedited backup.
    QVERIFY(text.contains(from));
    text.replace(from, to);
    const QString path = home->path() + "/edited.xml";
    writeFile(path, text.toUtf8());

    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    // Since each edit stays schema-valid, the refusals come from the program's own checks and not
    // from the schema.
    QCOMPARE(load.isValidBackupFile(path), 1); // every edit keeps the file valid for the schema
    load.set_existing_config(currentList(*link));
    link->sim->clearLog();
    ModalAnswerer script;
    script.file("Load Configurations", path);
    // Only refusals of result 3 come after the first confirmation; read errors stop before it is
    // asked.
    if (result == 3)
        script.click("Confirmation", "Yes");
    script.on(result == 3 ? "Invalid backup file" : "Error reading backup file",
              [](QWidget *w) { clickButtonByText(w, "OK"); });
    QCOMPARE(load.update_and_exec(), result);
    QVERIFY2(script.done(), qPrintable(script.titles().join(", ")));
    QVERIFY(script.unexpected().isEmpty());
    QCOMPARE(script.boxTexts().last(), box.arg(path));
    // A refused restore sends nothing to the Controller.
    QVERIFY(link->sim->receivedLines().isEmpty()); // nothing sent
}

void TestConfigFiles::restoreRefusedWhileLocked()
{
    const QString path = makeBackup("locked.xml");
    QVERIFY(!path.isEmpty());
    // Makes the lab configuration active and locks it with a password.
    QCOMPARE(send(*link, "orvena2 set config active_config " + kLab), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set config new_password 'pw'"), QStringLiteral("orvena2 ok"));

    ConfigLoadDlg load(link->io.get(), &versions, nullptr);
    load.set_existing_config(currentList(*link));
    link->sim->clearLog();
    ModalAnswerer script;
    // A locked configuration stops the restore with a box before any confirmation is asked.
    script.file("Load Configurations", path).click("Cannot load backup", "OK");
    // This refusal returns 1, like a read error.
    QCOMPARE(load.update_and_exec(), 1);
    QVERIFY(script.done());
    QCOMPARE(script.boxTexts().last(),
             "Cannot load backup from file '" + path + "' !\n One or more Configurations are locked.");
    QVERIFY(link->sim->receivedLines().isEmpty());

    // Declining the first question also sends nothing.
    QCOMPARE(send(*link, "orvena2 set config password 'pw'"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send(*link, "orvena2 set config new_password none"), QStringLiteral("orvena2 ok"));
    // The dialog is given the refreshed list, now without a lock.
    load.set_existing_config(currentList(*link));
    link->sim->clearLog();
    ModalAnswerer decline;
    decline.file("Load Configurations", path).click("Confirmation", "No");
    // Declining the first confirmation returns 2 and sends nothing.
    QCOMPARE(load.update_and_exec(), 2);
    QVERIFY(decline.done());
    QVERIFY(link->sim->receivedLines().isEmpty());
}

// ---- the file format alone ----

void TestConfigFiles::readBackEdgeCases()
{
    // No slaves, an empty domain, "20" for the all-in-one model, a two-part version.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BEX>\n"
        "<BEXControllerInfo><systemModel>20</systemModel><ptVersion>v1.17</ptVersion><ctVersion>1.2.3</ctVersion>"
        "<name>box</name><serial>1</serial></BEXControllerInfo>\n"
        "<BEXFileInfo><version>V1.0.0</version><filetype>BEXBackup</filetype></BEXFileInfo>\n"
        "<BEXBackupInfo><type>OBXFull</type><version>1.0.0</version><creationDate>2024-01-01T00:00:00</creationDate></BEXBackupInfo>\n"
        "<BEXBackupData><net>dhcp</net><domain></domain><nameServer/><ntpServer>ntp</ntpServer><slaves/>"
        "<activeConfig>standard</activeConfig><configData><![CDATA[aGVsbG8=]]></configData></BEXBackupData>\n"
        "</BEX>\n";
    const QString path = home->path() + "/edge.xml";
    writeFile(path, xml);
    // Reading and writing files needs neither a link nor versions.
    FullBackup backup(nullptr, nullptr);
    QVERIFY(backup.readFromFile(path));
    QCOMPARE(backup.modelText(), QStringLiteral("VELOQUBE"));
    QCOMPARE(backup.ptVersion().toString(), QStringLiteral("v1.17"));
    // A version with only two parts reports patch as -1, and toString shows no third part.
    QCOMPARE(backup.ptVersion().patch, -1);
    // A version without a leading "v" is shown with one.
    QCOMPARE(backup.ctVersion().toString(), QStringLiteral("v1.2.3"));
    QVERIFY(backup.slaves().isEmpty());
    // Empty and self-closing elements both read as an empty string.
    QCOMPARE(backup.domainName(), QString());
    QCOMPARE(backup.nameServer(), QString());
    QCOMPARE(backup.netSetting(), QStringLiteral("dhcp"));
    // configData returns the base64 content of CDATA already decoded.
    QCOMPARE(backup.configData(), QByteArray("hello"));

    // Written again, the model goes back as "20" and the slaves as an empty element.
    const QString again = home->path() + "/again.xml";
    // Written again, the file keeps the values as read, empty ones included, and reads back to the
    // same data.
    QVERIFY(backup.writeToFile(again));
    const QByteArray text = readAll(again);
    QVERIFY(text.contains("<systemModel>20</systemModel>"));
    QVERIFY(text.contains("<slaves/>"));
    QVERIFY(text.contains("<domain></domain>"));
    FullBackup back(nullptr, nullptr);
    QVERIFY(back.readFromFile(again));
    QCOMPARE(back.configData(), QByteArray("hello"));
    QCOMPARE(back.modelText(), QStringLiteral("VELOQUBE"));

    // The reader takes the blocks in any order; the schema does not.
    ConfigLoadDlg load(nullptr, nullptr, nullptr);
    // Moving the net element after activeConfig breaks the element order the schema requires.
    QByteArray swapped = xml;
    swapped.replace("<net>dhcp</net>", "");
    swapped.replace("</activeConfig>", "</activeConfig><net>dhcp</net>");
    writeFile(path, swapped);
    // The schema check returns 0, yet the reader below still takes the file and finds the net
    // setting.
    QCOMPARE(load.isValidBackupFile(path), 0);
    FullBackup any(nullptr, nullptr);
    QVERIFY(any.readFromFile(path));
    QCOMPARE(any.netSetting(), QStringLiteral("dhcp"));
}

void TestConfigFiles::readerRefusals_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Each row replaces one fragment of a file that reads correctly, so any refusal comes from
    // that single edit: wrong file or backup type, a major file version of 2, an unparsable
    // version, an unknown element or block, a missing closing tag, or an element inside a text
    // value.
    QTest::newRow("wrong file type") << QByteArray("<filetype>BEXBackup<") << QByteArray("<filetype>Other<");
    QTest::newRow("file version 2") << QByteArray("<version>V1.0.0<") << QByteArray("<version>v2.0.0<");
    QTest::newRow("wrong backup type") << QByteArray("<type>OBXFull<") << QByteArray("<type>Partial<");
    QTest::newRow("version not parsed") << QByteArray("<ctVersion>1.2.3<") << QByteArray("<ctVersion>x1<");
    QTest::newRow("unknown element") << QByteArray("<serial>1</serial>") << QByteArray("<serial>1</serial><extra/>");
    QTest::newRow("unknown block") << QByteArray("</BEX>") << QByteArray("<More/></BEX>");
    QTest::newRow("truncated") << QByteArray("</BEXBackupData>\n</BEX>\n") << QByteArray("</BEXBackupData>\n");
    QTest::newRow("element in a text") << QByteArray("<net>dhcp</net>") << QByteArray("<net>dh<b/>cp</net>");
}

void TestConfigFiles::readerRefusals()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BEX>\n"
        "<BEXFileInfo><filetype>BEXBackup</filetype><version>V1.0.0</version></BEXFileInfo>\n"
        "<BEXControllerInfo><name>box</name><serial>1</serial><ptVersion>v1.17</ptVersion><ctVersion>1.2.3</ctVersion>"
        "<systemModel>0</systemModel></BEXControllerInfo>\n"
        "<BEXBackupInfo><type>OBXFull</type><version>1.0.0</version><creationDate>2024-01-01T00:00:00</creationDate></BEXBackupInfo>\n"
        "<BEXBackupData><net>dhcp</net><domain>d</domain><nameServer>n</nameServer><ntpServer>t</ntpServer><slaves/>"
        "<activeConfig>standard</activeConfig><configData><![CDATA[aGVsbG8=]]></configData></BEXBackupData>\n"
        "</BEX>\n";
    const QString path = home->path() + "/refused.xml";
    writeFile(path, xml);
    // The unedited file must read, so the failure below is due to the edit alone.
    FullBackup good(nullptr, nullptr);
    QVERIFY(good.readFromFile(path));

    QVERIFY(xml.contains(from));
    xml.replace(from, to);
    writeFile(path, xml);
    FullBackup backup(nullptr, nullptr);
    QVERIFY(!backup.readFromFile(path));
    // A file that does not exist is refused as well.
    QVERIFY(!backup.readFromFile(home->path() + "/missing.xml"));
}

void TestConfigFiles::fitsController_data()
{
    QTest::addColumn<QString>("backupCt");
    QTest::addColumn<QString>("backupModel");
    QTest::addColumn<QString>("controllerCt");
    QTest::addColumn<QString>("controllerSystem");
    QTest::addColumn<QString>("controllerModel");
    QTest::addColumn<bool>("fits");

    // A backup fits when the Controller's ct version is at least the backup's and its system
    // version at least the one the backup was made with. Only identical models fit, so an
    // all-in-one backup fits no other model and no other backup fits an all-in-one Controller.
    QTest::newRow("same") << "v1.17.2" << "0" << "v1.17.2" << "v2.14.1" << "0" << true;
    QTest::newRow("newer controller") << "v1.17.2" << "0" << "v1.18.0" << "v2.14.1" << "0" << true;
    QTest::newRow("older controller") << "v1.17.2" << "0" << "v1.17.1" << "v2.14.1" << "0" << false;
    QTest::newRow("older system") << "v1.17.2" << "0" << "v1.17.2" << "v2.14.0" << "0" << false;
    QTest::newRow("all-in-one onto other") << "v1.17.2" << "VELOQUBE" << "v1.17.2" << "v2.14.1" << "0" << false;
    QTest::newRow("other onto all-in-one") << "v1.17.2" << "0" << "v1.17.2" << "v2.14.1" << "VELOQUBE" << false;
    // A model neither "0" nor the all-in-one one is written as "0": it goes back.
    QTest::newRow("model 7 onto itself") << "v1.17.2" << "7" << "v1.17.2" << "v2.14.1" << "7" << true;
    // An empty model on both sides still fits.
    QTest::newRow("model before 1.9 (empty)") << "v1.17.2" << "" << "v1.17.2" << "v2.14.1" << "" << true;
}

void TestConfigFiles::fitsController()
{
    QFETCH(QString, backupCt);
    QFETCH(QString, backupModel);
    QFETCH(QString, controllerCt);
    QFETCH(QString, controllerSystem);
    QFETCH(QString, controllerModel);
    QFETCH(bool, fits);

    // Made on one Controller, written, read back and checked against another.
    BackendVersions made = makeVersions("1.12", backupModel, "v2.14.1", backupCt);
    // Checks the simulator's hostname before the backup records it.
    QCOMPARE(send(*link, "orvena2 get system hostname"), QStringLiteral("orvena2 set system hostname orvena-sim"));
    FullBackup source(link->io.get(), &made);
    QVERIFY(source.receiveFromController());
    const QString path = home->path() + "/fits.xml";
    QVERIFY(source.writeToFile(path));

    // The target describes the Controller the backup is checked against, on the same link.
    BackendVersions target = makeVersions("1.12", controllerModel, controllerSystem, controllerCt);
    FullBackup backup(link->io.get(), &target);
    QVERIFY(backup.readFromFile(path));
    // Only the versions and model differ between source and target, so the result depends on them
    // alone.
    QCOMPARE(backup.canCommitToController(), fits);
}

void TestConfigFiles::slaveCommands()
{
    // A slave that does not answer at once is scanned and tried once more;
    // one that never answers is reported and the restore goes on.
    const QString path = home->path() + "/slaves.xml";
    // The backup records three slaves.
    link->sim->setParam("cascade number_of_connected_slaves", "3");
    link->sim->setParam("cascade connected_slave d01", "keep");
    link->sim->setParam("cascade connected_slave d02", "late");
    link->sim->setParam("cascade connected_slave d03", "gone");
    FullBackup source(link->io.get(), &versions);
    QVERIFY(source.receiveFromController());
    QVERIFY(source.writeToFile(path));

    // The Controller then holds "keep", which is in the backup, and "extra", which is not.
    link->sim->setParam("cascade number_of_connected_slaves", "2");
    link->sim->setParam("cascade connected_slave d01", "keep");
    link->sim->setParam("cascade connected_slave d02", "extra");
    // "late" fails its first add_slave only; "gone" is armed twice, so both of its add_slave
    // attempts fail.
    QVERIFY(link->sim->fault("error orvena2 err -6 \"no answer\" @ orvena2 cascade add_slave late"));
    for (int i = 0; i < 2; ++i)
        QVERIFY(link->sim->fault("error orvena2 err -6 \"no answer\" @ orvena2 cascade add_slave gone"));
    link->sim->clearLog();

    FullBackup backup(link->io.get(), &versions);
    QVERIFY(backup.readFromFile(path));
    // The restore still succeeds although one slave could not be reconnected.
    QVERIFY(backup.commitToController(false));
    const QStringList lines = link->sim->receivedLines();
    // "extra" is removed first; each failing add_slave is followed by add_scanned_slave and one
    // more add_slave, and the configuration work starts only after the slaves.
    QVERIFY(isOrderedSubsequence(lines, QStringList() << "orvena2 cascade sub_slave extra"
                                                      << "orvena2 cascade add_slave late"
                                                      << "orvena2 cascade add_scanned_slave late"
                                                      << "orvena2 cascade add_slave late"
                                                      << "orvena2 cascade add_slave gone"
                                                      << "orvena2 cascade add_scanned_slave gone"
                                                      << "orvena2 cascade add_slave gone"
                                                      << "orvena2 get config number_of_configs"));
    // A slave present on both sides is neither removed nor added again.
    QVERIFY(!lines.contains("orvena2 cascade sub_slave keep"));
    QVERIFY(!lines.contains("orvena2 cascade add_slave keep"));
    // The slave that never answered is reported once, as an event text.
    QCOMPARE(link->events.texts(), QStringList() << "unable to reconnect slave 'gone'");
    QVERIFY(link->boxes.titles.isEmpty()); // slave commands run without the link's box
}

void TestConfigFiles::lostLinkDoesNotHang()
{
    // A configured command that fails leaves its configuration pending in the
    // link; configuring the next one must not wait for it forever.
    QVERIFY(link->sim->fault("close @ orvena2 set system download prepare config __base"));
    FullBackup backup(link->io.get(), &versions);
    QElapsedTimer timer;
    timer.start();
    // The broken transfer returns -22, the same code as the interrupted chunk in
    // backupNeedsConfigurations.
    QCOMPARE(backup.download_all_configurations_into_buffer(), -22);
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));   // a guard, not a limit
    // A whole backup over the dropped link fails as well.
    QVERIFY(!backup.receiveFromController());
}

// QTEST_MAIN provides main() with the application object the widget tests need; the .moc include
// is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
