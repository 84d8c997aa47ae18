// The body administration's Calibration button and the body calibration
// dialog, both plug-ins loaded as the program loads them: the request names
// the selected body, the dialog opens for it, and closing it brings the
// administration back through "reopen".
#include "ModuleInterface.h"
#include "ModuleTypes.h"
#include "RoomCalRig.h"

#include <QAction>
#include <QComboBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Loads the tracking-settings and body-calibration plug-ins, gives both the same rig's IO manager,
// main window and backend versions, and triggers the administration's menu action. Two modal
// answerers then act on the dialogs as they appear. The administration's first showing selects the
// third body and presses its calibration button. The body calibration dialog records which body it
// was opened for and whether its body list is locked. The administration's second showing may exit
// only once that record exists, and the sim's log, cleared just before the click, then shows the
// order of the commands.
ModuleInterface *loadModule(const QString &file, QString *error)
{
    // The path is ORVENA_BIN_DIR, then "/plugins/", then file; on failure the loader's error text
    // goes into *error and null is returned, so *error is written only when loading fails.
    auto *loader = new QPluginLoader(qEnvironmentVariable("ORVENA_BIN_DIR") + "/plugins/" + file);
    auto *module = qobject_cast<ModuleInterface *>(loader->instance());
    if (!module)
        *error = loader->errorString();
    return module;
}

// Returns the action of the first element whose action text matches exactly, mnemonic ampersand
// included; elements without an action are skipped, and null means no match.
QAction *actionNamed(const QList<_GuiElement *> &elements, const QString &text)
{
    for (_GuiElement *e : elements)
        if (e->action && e->action->text() == text)
            return e->action;
    return nullptr;
}

} // namespace

class TestBodyCalRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void calibrationButtonOpensTheDialogAndComesBack();
};

void TestBodyCalRoundTrip::calibrationButtonOpensTheDialogAndComesBack()
{
    QString error;
    ModuleInterface *admin = loadModule("libtrackingsettings_plugin.so", &error);
    QVERIFY2(admin, qPrintable(error));
    ModuleInterface *bodyCal = loadModule("libbodycalibration_plugin.so", &error);
    QVERIFY2(bodyCal, qPrintable(error));
    QCOMPARE(bodyCal->get_module_name(), QStringLiteral("GUI Body Calibration"));

    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));
    QVERIFY(rig.sim.setClockScale(1000.0));
    registerModuleTypes();
    QList<_GuiElement *> elements;
    // Both modules get identical parameters, and their GUI elements are pooled so that the
    // administration's action can be found by its text below.
    for (ModuleInterface *m : {admin, bodyCal}) {
        m->set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
        m->set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
        m->set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
        m->set_param("ObserverMode", QVariant(false));
        elements += m->get_gui_elements();
    }
    // As the main window does once both are loaded.
    rig.io->transmit_message("BodyAdministrationModule", "Orvena2", 1, "bodycalibration available");
    QAction *open = actionNamed(elements, "&Body administration");
    QVERIFY(open);

    int adminShown = 0;
    QString requested;
    bool pinned = false;
    // One dialog object, shown twice: the answer depends on the stage.
    ModalAnswerer admins("BodyAdministrationDlg", [&](QWidget *w, int) {
        // First showing: row 2 is the third body, which the calibration dialog must later receive
        // as "standard b03". The log is cleared so the checks below see only what the click
        // caused, and adminShown moves to 1 only if the click landed.
        if (adminShown == 0) {
            auto *table = w->findChild<QTableWidget *>("tableWidget_standard");
            if (!table || table->rowCount() < 3)
                return false;
            table->setCurrentCell(2, 0);
            rig.sim.clearLog();
            if (clickButtonByText(w, w->findChild<QPushButton *>("pushButton_calibration")->text()))
                adminShown = 1;
            return false;
        }
        if (requested.isEmpty())
            return false;   // not back yet: the click is still on its way
        adminShown = 2;
        return clickButtonByText(w, "Exit");
    });
    ModalAnswerer bodyCals("BodyCalibrationDlg", [&](QWidget *w, int) {
        auto *bodies = w->findChild<QComboBox *>("comboBox_bodies");
        // The requested body is read from the combo's item data, and a disabled combo counts as
        // the body being pinned.
        requested = bodies->currentData().toString();
        pinned = !bodies->isEnabled();
        return clickButtonByText(w, "Exit");
    });
    open->trigger();
    // Finished only when the administration has reached its second showing and no modal dialog
    // remains open, with a timeout of 30000 ms.
    QVERIFY(waitUntil([&] { return adminShown >= 2 && !QApplication::activeModalWidget(); }, 30000));
    QCOMPARE(requested, QStringLiteral("standard b03"));
    QVERIFY(pinned);
    // The administration came back refreshed after the body calibration closed.
    const QStringList lines = rig.lines();
    // If either line is missing its index is -1, so a missing body count query fails the check,
    // while a missing tracking stop passes as long as the query is present.
    QVERIFY(lines.lastIndexOf("orvena2 get body number_of_bodies standard") > lines.lastIndexOf("orvena2 tracking stop"));
    QVERIFY(isOrderedSubsequence(lines, {"orvena2 get config is_changeable", "orvena2 get body desc standard b03",
                                         "orvena2 targetlib reset_target_status_tracked", "orvena2 tracking stop"}));

    // The modules exit in the reverse order of loading; after that, the test expects a message
    // addressed to BodyCalModule to return -1.
    for (ModuleInterface *m : {bodyCal, admin}) {
        m->about_to_exit_module();
        m->exit_module();
    }
    QCOMPARE(rig.io->transmit_message("BodyCalModule", "x", 1, "OpenBodyCalDialog standard b01"), -1);
}

QTEST_MAIN(TestBodyCalRoundTrip)
#include "tst_bodycal_roundtrip.moc"
