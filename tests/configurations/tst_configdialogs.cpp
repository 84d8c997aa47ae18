/*
 * Drives ChangeConfigurationDlg against the simulated Controller and checks both its widgets and
 * the exact command lines it sends. Each test opens the dialog through openDialog, which stores it
 * so that cleanup can shut it down before the link is dropped. A ModalAnswerer script, set up
 * before the click, answers the modal dialogs and message boxes that click raises, in the order
 * they appear. Injected faults make the simulator answer chosen commands with errors. Most tests
 * compare the received-line log with refreshLines, the query sequence one refresh sends for the
 * two seeded configurations.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "ChangeConfigurationDlg.h"
#include "ConfigTestSupport.h"
#include "ModalAnswerer.h"
#include "ConfigUtil.h"
#include "IOManagerUdpTcp.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

// Id of the seed's second configuration, described as "Lab setup" and owned by "operator".
const QString kLab = QStringLiteral("config20180724093012");

// What one refresh asks for the seed's two configurations.
QStringList refreshLines(bool withPassword)
{
    QStringList lines;
    lines << "orvena2 get config number_of_configs"
          << "orvena2 get config active_config";
    const QStringList ids = {"standard", kLab};
    for (int i = 0; i < ids.size(); ++i) {
        // The t-query number is zero-padded to two digits, so index 0 gives "t01", and owner and
        // description follow it. The password query is added only when withPassword is set, that
        // is, for protocols with locking.
        lines << QString("orvena2 get config config t%1").arg(i + 1, 2, 10, QLatin1Char('0'))
              << "orvena2 get config owner_of_config " + ids[i] << "orvena2 get config desc_of_config " + ids[i];
        if (withPassword)
            lines << "orvena2 get config config_has_password " + ids[i];
    }
    return lines;
}

} // namespace

// dialog is a raw pointer: openDialog sets it, and cleanup closes, deletes and clears it. versions
// is a member because the dialog is given its address.
class TestConfigDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refreshOnTheWire_data();
    void refreshOnTheWire();
    void tableShowsTheStore();
    void selectionRules();
    void applyActivates();
    void doubleClick();
    void deleteAsksFirst();
    void deleteRefusedForStandardAndLocked();
    void newConfiguration_data();
    void newConfiguration();
    void newConfigurationRefusals();
    void failedCreationSendsNoSettings();
    void editConfiguration();
    void refusedActivationChangesNothing();
    void lockAndUnlock();
    void unlockWithSuperPassword();
    void passwordsNeverShown();
    void timeStampsNeverRepeat();

private:
    ChangeConfigurationDlg *openDialog(const QString &protocol = "1.12");
    QTableWidget *table() const { return dialog->findChild<QTableWidget *>("tableWidget"); }
    QPushButton *button(const QString &name) const { return dialog->findChild<QPushButton *>(name); }
    int rowOf(const QString &id) const;
    void selectId(const QString &id);
    QString send(const QString &line);

    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimLink> link;
    BackendVersions versions;
    ChangeConfigurationDlg *dialog = nullptr;
};

void TestConfigDialogs::initTestCase()
{
    // Created once for all test functions and kept until the test object goes.
    home.reset(new TempHome);
}

void TestConfigDialogs::init()
{
    link.reset(new SimLink);
    QVERIFY(link->start());
}

void TestConfigDialogs::cleanup()
{
    // about_to_exit runs before deletion, and the dialog is destroyed before the link whose io it
    // was built with.
    if (dialog) {
        dialog->about_to_exit();
        delete dialog;
        dialog = nullptr;
    }
    link.reset();
}

ChangeConfigurationDlg *TestConfigDialogs::openDialog(const QString &protocol)
{
    // Stored in the member, since the dialog keeps a pointer to versions, which must outlive it.
    versions = makeVersions(protocol);
    dialog = new ChangeConfigurationDlg(link->io.get(), &versions, nullptr);
    dialog->show();
    // By the time openDialog returns, one refresh has already gone over the link (see
    // refreshOnTheWire).
    dialog->setSelectionToActiveConfig();
    return dialog;
}

int TestConfigDialogs::rowOf(const QString &id) const
{
    // Rows are matched on column 2, the hidden id column, because the table's order differs from
    // the Controller's. The result is -1 when the id is not listed.
    for (int r = 0; r < table()->rowCount(); ++r)
        if (table()->item(r, 2)->text() == id)
            return r;
    return -1;
}

void TestConfigDialogs::selectId(const QString &id)
{
    table()->setCurrentCell(rowOf(id), 0);
}

// One raw command through the link; the reply.
QString TestConfigDialogs::send(const QString &line)
{
    // Passing the line as the argument of "%s" keeps any percent sign in it from being read as a
    // format directive.
    char reply[200] = {0};
    link->io->execute_cmd(reply, "%s", line.toLatin1().constData());
    return QString::fromLatin1(reply);
}

void TestConfigDialogs::refreshOnTheWire_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("locking");
    QTest::addColumn<bool>("backup");
    // In these rows, locking appears from 1.10 and load/save backup from 1.12; 1.8 has neither.
    QTest::newRow("1.8: neither") << "1.8" << false << false;
    QTest::newRow("1.10: locking only") << "1.10" << true << false;
    QTest::newRow("1.12: both") << "1.12" << true << true;
    QTest::newRow("2.0: both") << "2.0" << true << true;
}

void TestConfigDialogs::refreshOnTheWire()
{
    QFETCH(QString, protocol);
    QFETCH(bool, locking);
    QFETCH(bool, backup);

    link->sim->clearLog();
    openDialog(protocol);
    // Older Controllers are not asked for passwords: they would answer with errors.
    QCOMPARE(link->sim->receivedLines(), refreshLines(locking));
    // The fourth column, the lock state, exists only with locking. The id column is always there
    // but hidden.
    QCOMPARE(table()->columnCount(), locking ? 4 : 3);
    QVERIFY(table()->isColumnHidden(2));
    QCOMPARE(button("pushButton_lock")->isVisible(), locking);
    // The load/save controls are enabled only with backup support.
    QCOMPARE(dialog->findChild<QWidget *>("widget_load_save")->isEnabled(), backup);
    // A plain refresh raises no box of the link.
    QVERIFY(link->boxes.titles.isEmpty());
}

void TestConfigDialogs::tableShowsTheStore()
{
    // A third configuration whose description has quotes and sorts first.
    QCOMPARE(send("orvena2 config new_config config3"), QStringLiteral("orvena2 ok"));
    // The description and owner carry embedded quotes, which the table shows removed, as "Alpha x"
    // and "quote". The password then locks config3, so its row shows "yes".
    QCOMPARE(send("orvena2 set config desc \"Alpha \"x\"\""), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set config owner \"q\"uote\""), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set config new_password 'pw1'"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set config active_config " + kLab), QStringLiteral("orvena2 ok"));

    openDialog();
    QCOMPARE(table()->rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << table()->item(r, 0)->text() + "|" + table()->item(r, 1)->text() + "|" + table()->item(r, 2)->text()
                     + "|" + table()->item(r, 3)->text();
    // Rows are ordered by description (Alpha x, Default, Lab setup), while getConfigurations below
    // keeps the Controller's order.
    QCOMPARE(shown, QStringList() << "Alpha x|quote|config3|yes"
                                  << "Default|BEX|standard|no"
                                  << "Lab setup|operator|" + kLab + "|no");
    // The list itself keeps the Controller's order.
    const QList<configuration_struct> configs = dialog->getConfigurations();
    QCOMPARE(configs.size(), 3);
    QCOMPARE(configs[0].config_id, QStringLiteral("standard"));
    QCOMPARE(configs[2].config_id, QStringLiteral("config3"));
    QVERIFY(configs[2].locked);
    QVERIFY(!configs[0].locked);
    QCOMPARE(dialog->getActiveConfigId(), kLab);

    // Only the active row is bold, in every column.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(table()->item(r, c)->font().bold(), table()->item(r, 2)->text() == kLab);
    // The lock column carries an icon both for the locked config3 row and for the unlocked
    // standard row.
    QVERIFY(!table()->item(0, 3)->icon().isNull());
    QVERIFY(!table()->item(1, 3)->icon().isNull());
}

void TestConfigDialogs::selectionRules()
{
    // "Standard" differs from "standard" only in case. The last clone, locked1, is the one that
    // ends up active and takes the password.
    QCOMPARE(send("orvena2 config clone_config Standard standard"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 config clone_config locked1 standard"), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set config new_password 'pw1'"), QStringLiteral("orvena2 ok"));
    openDialog();
    QCOMPARE(dialog->getActiveConfigId(), QStringLiteral("locked1"));

    struct Expect {
        QString id;
        bool apply, del, edit, lock;
        QString lockCaption;
    };
    // Each entry lists the buttons a selection enables and the lock button's caption. The active
    // locked row allows only unlocking, and the exact id "standard" cannot be deleted.
    const QList<Expect> table = {
        {"locked1", false, false, false, true, "Unl&ock"},   // active and locked
        {"standard", true, false, true, false, "L&ock"},
        {"Standard", true, true, true, false, "L&ock"},      // not exactly "standard"
        {kLab, true, true, true, false, "L&ock"},
    };
    for (const Expect &e : table) {
        selectId(e.id);
        QCOMPARE(button("pushButton_apply")->isEnabled(), e.apply);
        QCOMPARE(button("pushButton_delete")->isEnabled(), e.del);
        QCOMPARE(button("pushButton_edit")->isEnabled(), e.edit);
        QCOMPARE(button("pushButton_lock")->isEnabled(), e.lock);
        QCOMPARE(button("pushButton_lock")->text(), e.lockCaption);
    }

    // "Standard" may be selected for deletion, but deleting it does nothing.
    selectId("Standard");
    link->sim->clearLog();
    ModalAnswerer script;
    script.setFallback("No");   // a question would be asked, and answered, before the key returns
    // Afterwards no modal is open, none was recorded and nothing was sent, although the delete
    // button was enabled for this row.
    QTest::keyClick(dialog, Qt::Key_Delete);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(script.titles().isEmpty());
    QVERIFY(link->sim->receivedLines().isEmpty());
}

void TestConfigDialogs::applyActivates()
{
    openDialog();
    selectId(kLab);
    const int row = table()->currentRow();
    link->sim->clearLog();
    // Cleared so that only this click's change notice is counted.
    link->global.clear();
    button("pushButton_apply")->click();

    const QStringList lines = link->sim->receivedLines();
    QCOMPARE(lines.first(), "orvena2 set config active_config " + kLab);
    // Activation is one command followed by a full refresh. One change notice of type 1 goes out
    // on the bus, and the selected row stays where it was.
    QCOMPARE(lines.mid(1), refreshLines(true));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    QCOMPARE(link->global.messages.first().type, 1);
    QCOMPARE(dialog->getActiveConfigId(), kLab);
    QCOMPARE(table()->currentRow(), row);
    QVERIFY(table()->item(rowOf(kLab), 0)->font().bold());
    QVERIFY(!table()->item(rowOf("standard"), 0)->font().bold());
    // Apply is off because the selected row is now the active configuration.
    QVERIFY(!button("pushButton_apply")->isEnabled());
}

void TestConfigDialogs::doubleClick()
{
    QCOMPARE(send("orvena2 set config new_password 'pw1'"), QStringLiteral("orvena2 ok")); // standard locked
    openDialog();

    // A locked row is activated, also when it is active already.
    selectId("standard");
    link->sim->clearLog();
    link->global.clear();
    // invokeMethod emits the table's cellDoubleClicked signal directly, in place of a real
    // double-click with mouse events.
    QMetaObject::invokeMethod(table(), "cellDoubleClicked", Q_ARG(int, rowOf("standard")), Q_ARG(int, 0));
    QCOMPARE(link->sim->receivedLines().first(), QStringLiteral("orvena2 set config active_config standard"));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);

    // Any other row opens the edit dialog for it.
    selectId(kLab);
    link->sim->clearLog();
    ModalAnswerer script;
    script.on("EditConfigDialog", [](QWidget *w) {
        QCOMPARE(w->findChild<QLineEdit *>("lineEdit_configId")->text(), kLab);
        clickButtonByText(w, "Cancel");
    });
    QMetaObject::invokeMethod(table(), "cellDoubleClicked", Q_ARG(int, rowOf(kLab)), Q_ARG(int, 1));
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());
    const QStringList lines = link->sim->receivedLines();
    // Opening the edit dialog first reads the owner and the description; after Cancel only the
    // refresh follows.
    QCOMPARE(lines.mid(0, 2), QStringList() << "orvena2 get config owner_of_config " + kLab
                                            << "orvena2 get config desc_of_config " + kLab);
    QCOMPARE(lines.mid(2), refreshLines(true)); // cancelled: nothing set
}

void TestConfigDialogs::deleteAsksFirst()
{
    openDialog();
    link->sim->clearLog();
    link->global.clear();

    // Nothing selected: the Delete key does nothing.
    table()->setCurrentCell(-1, -1);
    QTest::keyClick(dialog, Qt::Key_Delete);
    QVERIFY(link->sim->receivedLines().isEmpty());

    selectId(kLab);
    ModalAnswerer script;
    // Answers are used in order: the Delete key's warning is cancelled and sends nothing, and the
    // button's warning is confirmed.
    script.click("Warning", "Cancel").click("Warning", "OK");
    QTest::keyClick(dialog, Qt::Key_Delete);
    QVERIFY(link->sim->receivedLines().isEmpty());
    button("pushButton_delete")->click();
    QVERIFY(script.done());
    QCOMPARE(script.boxTexts().value(0),
             QStringLiteral("You are about to delete the configuration 'Lab setup' owned by 'operator'."));

    const QStringList lines = link->sim->receivedLines();
    QCOMPARE(lines.first(), "orvena2 config delete_config " + kLab);
    // Only the first two refresh lines are fixed, because with one configuration left the
    // per-configuration queries differ from refreshLines.
    QCOMPARE(lines.mid(1, 2), QStringList() << "orvena2 get config number_of_configs"
                                            << "orvena2 get config active_config");
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    // Deleting still sends one change notice; the row is gone and no row stays selected.
    QCOMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->currentRow(), -1);
}

void TestConfigDialogs::deleteRefusedForStandardAndLocked()
{
    // The lab configuration is made active and then locked, so the two rows tried below are
    // "standard" and a locked configuration.
    QCOMPARE(send("orvena2 set config active_config " + kLab), QStringLiteral("orvena2 ok"));
    QCOMPARE(send("orvena2 set config new_password 'pw1'"), QStringLiteral("orvena2 ok"));
    openDialog();
    link->sim->clearLog();
    ModalAnswerer script;
    script.setFallback("No");   // a question would be asked, and answered, before the key returns
    // Neither Delete press asks a question or sends anything; the fallback would have answered any
    // question with No.
    for (const QString &id : {QStringLiteral("standard"), kLab}) {
        selectId(id);
        QTest::keyClick(dialog, Qt::Key_Delete);
    }
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(script.titles().isEmpty());
    QVERIFY(link->sim->receivedLines().isEmpty());
}

void TestConfigDialogs::newConfiguration_data()
{
    QTest::addColumn<bool>("clone");
    QTest::newRow("clone") << true;
    QTest::newRow("default values") << false;
}

void TestConfigDialogs::newConfiguration()
{
    QFETCH(bool, clone);
    openDialog();
    link->sim->clearLog();
    link->global.clear();

    ModalAnswerer script;
    // The dialog opens with cloning preselected.
    script.on("NewConfigurationDialog", [clone](QWidget *w) {
        QVERIFY(w->findChild<QRadioButton *>("radioButton_clone")->isChecked());
        // Quotes and apostrophes cannot be typed.
        typeInto(w, "lineEdit_desc", "My \"new\" one's");
        typeInto(w, "lineEdit_owner", "Ann-Kathrin");
        if (!clone)
            w->findChild<QRadioButton *>("radioButton_new")->setChecked(true);
        clickButtonByText(w, "Create");
    });
    button("pushButton_new")->click();
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());

    const QStringList lines = link->sim->receivedLines();
    // The active configuration is read first. The new id is "config" followed by a 15 to 17 digit
    // stamp, and a clone copies "standard".
    QCOMPARE(lines.value(0), QStringLiteral("orvena2 get config active_config"));
    const QRegularExpression command(clone ? "^orvena2 config clone_config (config\\d{15,17}) standard$"
                                           : "^orvena2 config new_config (config\\d{15,17})$");
    const QRegularExpressionMatch m = command.match(lines.value(1));
    QVERIFY2(m.hasMatch(), qPrintable(lines.value(1)));
    // The settings follow creation with no password, each with a blank after its closing quote.
    // The typed quotes and apostrophe are gone, so My "new" one's becomes "My new ones".
    QCOMPARE(lines.mid(2, 3), QStringList() << "orvena2 set config new_password none"
                                            << "orvena2 set config owner \"Ann-Kathrin\" "
                                            << "orvena2 set config desc \"My new ones\" ");
    QCOMPARE(lines.mid(5, 2), QStringList() << "orvena2 get config number_of_configs"
                                            << "orvena2 get config active_config");
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);

    // The new configuration is listed, active, with its texts.
    const int row = rowOf(m.captured(1));
    QVERIFY(row >= 0);
    QCOMPARE(table()->item(row, 0)->text(), QStringLiteral("My new ones"));
    QCOMPARE(table()->item(row, 1)->text(), QStringLiteral("Ann-Kathrin"));
    QCOMPARE(dialog->getActiveConfigId(), m.captured(1));
    // The new row is found by its generated id and is now active, with no row selected.
    QCOMPARE(table()->currentRow(), -1);
}

void TestConfigDialogs::newConfigurationRefusals()
{
    openDialog();
    link->sim->clearLog();
    ModalAnswerer script;
    // An empty description is refused with a warning and the dialog comes back with its contents.
    // The chain answers each appearance in turn.
    script.on("NewConfigurationDialog", [](QWidget *w) { clickButtonByText(w, "Create"); })
        .click("Warning", "OK")
        .on("NewConfigurationDialog", [](QWidget *w) {
            // Still open, with its contents; Cancel sends nothing.
            clickButtonByText(w, "Cancel");
        });
    button("pushButton_new")->click();
    QVERIFY(script.done());
    QCOMPARE(script.boxTexts().value(0), QStringLiteral("Please enter a configuration description."));
    // After Cancel only one refresh is sent, and no creation command.
    QCOMPARE(link->sim->receivedLines(), refreshLines(true));
}

void TestConfigDialogs::failedCreationSendsNoSettings()
{
    openDialog();
    // The fault answers any clone_config line with an error reply.
    QVERIFY(link->sim->fault("error orvena2 err -12 \"configuration exists\" @ orvena2 config clone_config"));
    link->sim->clearLog();
    ModalAnswerer script;
    script.on("NewConfigurationDialog", [](QWidget *w) {
              typeInto(w, "lineEdit_desc", "Copy");
              clickButtonByText(w, "Create");
          })
        .click("Warning", "OK")
        .on("NewConfigurationDialog", [](QWidget *w) { clickButtonByText(w, "Cancel"); });
    button("pushButton_new")->click();
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());
    QVERIFY(link->boxes.titles.isEmpty()); // the clone runs without the link's box

    // The settings would have changed (and unlocked) the active configuration.
    const QStringList lines = link->sim->receivedLines();
    for (const QString &l : lines)
        QVERIFY2(!l.startsWith("orvena2 set config"), qPrintable(l));
    // The failure is reported as an event, no change notice goes out, and the table still holds
    // the two seeded rows.
    QVERIFY(link->events.texts().contains("Error: Unable to create configuration"));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 0);
    QCOMPARE(table()->rowCount(), 2);
}

void TestConfigDialogs::editConfiguration()
{
    openDialog();
    selectId(kLab);
    link->sim->clearLog();
    link->global.clear();

    ModalAnswerer script;
    script.on("EditConfigDialog", [](QWidget *w) {
        QLineEdit *desc = w->findChild<QLineEdit *>("lineEdit_desc");
        QLineEdit *owner = w->findChild<QLineEdit *>("lineEdit_owner");
        QLineEdit *id = w->findChild<QLineEdit *>("lineEdit_configId");
        QCOMPARE(desc->text(), QStringLiteral("Lab setup")); // without the Controller's quotes
        QCOMPARE(owner->text(), QStringLiteral("operator"));
        QCOMPARE(id->text(), kLab);
        QVERIFY(id->isReadOnly());
        // Input is capped at 100 characters, so typing 120 'o' leaves 100, and quotes are stripped
        // as in creation.
        QCOMPARE(desc->maxLength(), 100);
        typeInto(w, "lineEdit_desc", "Lab \"two\"");
        typeInto(w, "lineEdit_owner", QString(120, 'o'));
        QCOMPARE(owner->text().size(), 100);
        clickButtonByText(w, "OK");
    });
    button("pushButton_edit")->click();
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());

    const QStringList lines = link->sim->receivedLines();
    // The edited configuration is made active first; no blank after the quotes.
    QCOMPARE(lines.mid(0, 5), QStringList() << "orvena2 get config owner_of_config " + kLab
                                            << "orvena2 get config desc_of_config " + kLab
                                            << "orvena2 set config active_config " + kLab
                                            << "orvena2 set config owner \"" + QString(100, 'o') + "\""
                                            << "orvena2 set config desc \"Lab two\"");
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    QCOMPARE(table()->item(rowOf(kLab), 0)->text(), QStringLiteral("Lab two"));
    // The current cell ends on the edited row, in column 2.
    QCOMPARE(table()->currentRow(), rowOf(kLab));
    QCOMPARE(table()->currentColumn(), 2);
}

void TestConfigDialogs::refusedActivationChangesNothing()
{
    openDialog();
    selectId(kLab);
    // The fault refuses activation, which comes before owner and description are set.
    QVERIFY(link->sim->fault("error orvena2 err -4 \"unknown configuration\" @ orvena2 set config active_config"));
    link->sim->clearLog();
    ModalAnswerer script;
    script.on("EditConfigDialog", [](QWidget *w) {
              typeInto(w, "lineEdit_desc", "Changed");
              clickButtonByText(w, "OK");
          })
        .click("Warning", "OK")
        .on("EditConfigDialog", [](QWidget *w) { clickButtonByText(w, "Cancel"); });
    button("pushButton_edit")->click();
    QVERIFY(script.done());
    QVERIFY(script.unexpected().isEmpty());
    // With activation refused, no owner or description command is sent and the table keeps the old
    // text.
    for (const QString &l : link->sim->receivedLines())
        QVERIFY2(!l.startsWith("orvena2 set config owner") && !l.startsWith("orvena2 set config desc"), qPrintable(l));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 0);
    QCOMPARE(table()->item(rowOf(kLab), 0)->text(), QStringLiteral("Lab setup"));
}

void TestConfigDialogs::lockAndUnlock()
{
    openDialog();
    selectId("standard");
    // Before locking, the button offers "L&ock".
    QCOMPARE(button("pushButton_lock")->text(), QStringLiteral("L&ock"));
    link->sim->clearLog();
    link->global.clear();

    ModalAnswerer lock;
    // The lock dialog comes back after each warning with what was typed kept. The first OK has
    // only the new-password field filled and is refused as empty, the second has a differing
    // repeat, and the third matches.
    lock.on("LockConfigurationDialog",
            [](QWidget *w) {
                // The description exactly as the Controller returns it.
                QCOMPARE(w->findChild<QLabel *>("label_configuration")->text(),
                         QStringLiteral("set password for configuration \"Default\":"));
                QCOMPARE(w->findChild<QLineEdit *>("lineEdit_new_password")->echoMode(), QLineEdit::Password);
                typeInto(w, "lineEdit_new_password", "secret1");
                clickButtonByText(w, "OK");
            })
        .click("Warning", "OK")
        .on("LockConfigurationDialog",
            [](QWidget *w) {
                typeInto(w, "lineEdit_new_password_repeat", "secret2");
                clickButtonByText(w, "OK");
            })
        .click("Warning", "OK")
        .on("LockConfigurationDialog", [](QWidget *w) {
            typeInto(w, "lineEdit_new_password_repeat", "secret1");
            clickButtonByText(w, "OK");
        });
    button("pushButton_lock")->click();
    QVERIFY(lock.done());
    QVERIFY(lock.unexpected().isEmpty());
    QCOMPARE(lock.boxTexts().value(0), QStringLiteral("Password must not be empty."));
    QCOMPARE(lock.boxTexts().value(1), QStringLiteral("The entered passwords do not match."));

    QStringList lines = link->sim->receivedLines();
    // Locking reads the description for the label, sends the password in single quotes and
    // refreshes. The row then shows "yes", the button offers unlocking, and edit is disabled.
    QCOMPARE(lines.mid(0, 2), QStringList() << "orvena2 get config desc_of_config standard"
                                            << "orvena2 set config new_password 'secret1'");
    QCOMPARE(lines.mid(2), refreshLines(true));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    QCOMPARE(table()->currentRow(), rowOf("standard"));
    QCOMPARE(table()->item(rowOf("standard"), 3)->text(), QStringLiteral("yes"));
    QCOMPARE(button("pushButton_lock")->text(), QStringLiteral("Unl&ock"));
    QVERIFY(!button("pushButton_edit")->isEnabled());

    // Unlock: a wrong password first, then the right one.
    link->sim->clearLog();
    link->global.clear();
    ModalAnswerer unlock;
    unlock
        .on("UnlockConfigurationDialog",
            [](QWidget *w) {
                QCOMPARE(w->findChild<QLabel *>("label_configuration")->text(),
                         QStringLiteral("unlock configuration \"Default\":"));
                QVERIFY(!w->findChild<QCheckBox *>("checkBox_use_super_password")->isChecked());
                typeInto(w, "lineEdit_password", "wrong");
                clickButtonByText(w, "OK");
            })
        .click("Warning", "OK")
        .on("UnlockConfigurationDialog",
            [](QWidget *w) {
                // After a wrong password the field comes back cleared.
                QVERIFY(w->findChild<QLineEdit *>("lineEdit_password")->text().isEmpty());
                typeInto(w, "lineEdit_password", "secret1");
                clickButtonByText(w, "OK");
            });
    button("pushButton_lock")->click();
    QVERIFY2(unlock.done(), qPrintable(unlock.titles().join(",") + " / " + unlock.unexpected().join(",")));
    QVERIFY(unlock.unexpected().isEmpty());
    QCOMPARE(unlock.boxTexts().value(0), QStringLiteral("The password is invalid."));

    lines = link->sim->receivedLines();
    // Each attempt sends the password and then an is_changeable query. After the accepted attempt
    // the password is removed with "new_password none", and a refresh follows.
    QCOMPARE(lines.mid(0, 6), QStringList() << "orvena2 get config desc_of_config standard"
                                            << "orvena2 set config password 'wrong'"
                                            << "orvena2 get config is_changeable"
                                            << "orvena2 set config password 'secret1'"
                                            << "orvena2 get config is_changeable"
                                            << "orvena2 set config new_password none");
    QCOMPARE(lines.mid(6), refreshLines(true));
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    QCOMPARE(table()->item(rowOf("standard"), 3)->text(), QStringLiteral("no"));

    // Without a password the configuration needs a new one to be locked again.
    QCOMPARE(send("orvena2 get config is_changeable"), QStringLiteral("orvena2 set config is_changeable yes"));
}

void TestConfigDialogs::unlockWithSuperPassword()
{
    // Locks "standard" with a password the test never types again.
    QCOMPARE(send("orvena2 set config new_password 'forgotten'"), QStringLiteral("orvena2 ok"));
    openDialog();
    selectId("standard");
    link->sim->clearLog();
    link->global.clear();

    ModalAnswerer script;
    script
        .on("UnlockConfigurationDialog",
            [](QWidget *w) {
                w->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(true);
                typeInto(w, "lineEdit_password", "guess");
                clickButtonByText(w, "OK");
            })
        .click("Warning", "OK")
        .on("UnlockConfigurationDialog", [](QWidget *w) {
            typeInto(w, "lineEdit_password", "bexsuper");
            clickButtonByText(w, "OK");
        });
    button("pushButton_lock")->click();
    QVERIFY(script.done());
    QCOMPARE(script.boxTexts().value(0), QStringLiteral("The super password is invalid."));
    const QStringList lines = link->sim->receivedLines();
    // The super password takes the place of the normal one in each attempt. After success the
    // password is removed, and one more super_password line with '.' ends the sequence.
    QCOMPARE(lines.mid(0, 7), QStringList() << "orvena2 get config desc_of_config standard"
                                            << "orvena2 set config super_password 'guess'"
                                            << "orvena2 get config is_changeable"
                                            << "orvena2 set config super_password 'bexsuper'"
                                            << "orvena2 get config is_changeable"
                                            << "orvena2 set config new_password none"
                                            << "orvena2 set config super_password '.'");
    QCOMPARE(link->global.count("ConfigurationModule", "ActiveConfigurationChanged"), 1);
    QCOMPARE(table()->item(rowOf("standard"), 3)->text(), QStringLiteral("no"));
}

void TestConfigDialogs::passwordsNeverShown()
{
    openDialog();
    selectId("standard");

    // The Controller refuses the new password with an error reply: no link box
    // (it would show the command), but a text of the dialog's own.
    QVERIFY(link->sim->fault("error orvena2 err 5 \"refused\" @ orvena2 set config new_password"));
    ModalAnswerer lock;
    lock.on("LockConfigurationDialog",
            [](QWidget *w) {
                typeInto(w, "lineEdit_new_password", "Top.Secret");
                typeInto(w, "lineEdit_new_password_repeat", "Top.Secret");
                clickButtonByText(w, "OK");
            })
        .click("Warning", "OK")
        .on("LockConfigurationDialog", [](QWidget *w) { clickButtonByText(w, "Cancel"); });
    button("pushButton_lock")->click();
    QVERIFY(lock.done());
    QVERIFY(lock.unexpected().isEmpty());

    // The unlock check cannot be read: the event display says so, the dialog stays.
    QCOMPARE(send("orvena2 set config new_password 'Top.Secret'"), QStringLiteral("orvena2 ok"));
    // The lock was set through a raw command, so update_from_box is called and the row is selected
    // again before unlocking.
    dialog->update_from_box();
    selectId("standard");
    // Both the password command and is_changeable fail, so the unlock cannot be confirmed.
    QVERIFY(link->sim->fault("error orvena2 err 9 \"x\" @ orvena2 set config password"));
    QVERIFY(link->sim->fault("error orvena2 err 9 \"busy\" @ orvena2 get config is_changeable"));
    link->events.clear();
    ModalAnswerer unlock;
    unlock
        .on("UnlockConfigurationDialog",
            [](QWidget *w) {
                typeInto(w, "lineEdit_password", "Top.Secret");
                clickButtonByText(w, "OK");
                // The dialog stays open after OK, so a timer closes it with Cancel 300 ms later;
                // the script has no further step.
                QTimer::singleShot(300, w, [w] { clickButtonByText(w, "Cancel"); });
            });
    button("pushButton_lock")->click();
    QVERIFY(unlock.done());
    QVERIFY(unlock.unexpected().isEmpty());
    QCOMPARE(link->events.count("Orvena2", "configuration cannot be checked."), 1);

    // Neither a box of the link nor any bus text carries the password.
    const QStringList boxes = link->boxes.texts;
    // Every collected text is checked for the password: the link's boxes, both scripts' boxes,
    // events and bus messages.
    for (const QString &t : boxes + lock.boxTexts() + unlock.boxTexts() + link->events.texts() + link->global.texts())
        QVERIFY2(!t.contains("Top.Secret"), qPrintable(t));
    // is_changeable's error reply raised its box; the password commands raised none.
    for (const QString &t : boxes)
        QVERIFY2(!t.contains("password"), qPrintable(t));
}

void TestConfigDialogs::timeStampsNeverRepeat()
{
    // Made as fast as possible, many fall into one millisecond.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString stamp = ConfigUtil::uniqueTimeStamp();
        // Each stamp must be 15 to 17 digits, and none may repeat across the 200 calls.
        QVERIFY(QRegularExpression("^\\d{15,17}$").match(stamp).hasMatch());
        QVERIFY2(!seen.contains(stamp), qPrintable(stamp));
        seen.insert(stamp);
    }
}

QTEST_MAIN(TestConfigDialogs)
#include "tst_configdialogs.moc"
