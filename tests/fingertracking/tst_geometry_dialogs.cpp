// The hand geometry dialogs and the hand calibration help and result dialogs
// against the stand-in Controller.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "BackendVersions.h"
#include "CalibrationHelpDlg.h"
#include "ColumnTexts.h"
#include "GeometryDeleteDlg.h"
#include "GeometryLoadDlg.h"
#include "GeometrySaveDlg.h"
#include "ModalAnswerer.h"
#include "ResultDlg.h"
#include "SimLinkRig.h"
#include "TempHome.h"

namespace {

// Used as the geometry the second rig already stores in the load test and as the row with a hand
// in the delete test; kGeo2 is the one the tests delete, replace or import fresh.
const char *const kGeo1 = "65a1b2c3-4d5e6";   // "Anna left", hand 1's
const char *const kGeo2 = "65a1b2d0-1f0a";    // "Ben right", nobody's

// Adds to SimLinkRig a start with the fixed arguments shown, and a reader of the simulated list of
// stored geometry ids that the tests check after deletes and imports.
struct Rig : SimLinkRig {
    bool start() { return startLink(1, 21); }
    // The parameter holds space-separated ids; SkipEmptyParts keeps doubled or edge spaces from
    // producing empty entries.
    QStringList geometries() { return sim.param("sim fingertracking geometries").split(' ', Qt::SkipEmptyParts); }
};

// The administration dialog's table of geometries, as it lists them.
void fillGeometries(QStandardItemModel &model, const QList<QStringList> &rows)
{
    // clear() also drops the column count, so it is set again before rows go in; every row gets
    // six cells, and r.value(c) gives an empty text where a row has fewer entries. The columns
    // follow the order the tests pass: id, name, handedness, fingers, creation date, hand.
    model.clear();
    model.setColumnCount(6);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 6; ++c)
            items << new QStandardItem(r.value(c));
        model.appendRow(items);
    }
}

// A stand-in for the administration dialog: counts the hands rebuilds.
class Owner : public QDialog
{
    Q_OBJECT
public:
    // Incremented by the slot below; both delete tests expect exactly one call per dialog session,
    // whether the delete succeeded or failed.
    int rebuilds = 0;
public slots:
    void updateModelSelectedHands() { ++rebuilds; }
};

// Keeps, in their order, the sent command lines that begin with prefix, so a test can compare one
// kind of command without the rest of the exchange.
QStringList withPrefix(const QStringList &lines, const QString &prefix)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

} // namespace

// Each private slot is a Qt Test case, run in declaration order; a slot ending in _data supplies
// the rows for the case of the same name.
class TestGeometryDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Makes file dialogs Qt's own widget dialogs rather than platform ones, so they exist as
    // widgets inside the application that the test can reach.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void newIdentifier()
    {
        // The id is two lowercase hex numbers joined by a dash, with no zero padding: 16 gives 10,
        // 255 gives ff, and 0 stays a single 0.
        QCOMPARE(ResultDlg::newGeometryId(16, 255), QByteArray("10-ff"));
        QCOMPARE(ResultDlg::newGeometryId(0x65a1b2c3, 0), QByteArray("65a1b2c3-0"));
    }

    void importItemGrammar_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("handedness");
        QTest::addColumn<int>("fingers");
        QTest::addColumn<QString>("name");
        // Two spaces before the first quote still give the id g1; the quoted parts are read as
        // handedness, finger count and name, in that order.
        QTest::newRow("full") << "g1  'left' '5' 'Anna'" << "g1" << "left" << 5 << "Anna";
        // Words outside quotes are skipped; the second quoted part counts as five fingers because
        // its first word is 5.
        QTest::newRow("five with more words") << "g1 'right' x '5 0 1' y 'B' tail" << "g1" << "right" << 5 << "B";
        // Any other count, here 50, falls back to 3 fingers.
        QTest::newRow("not exactly five") << "g1 'left' '50' 'C'" << "g1" << "left" << 3 << "C";
        // With no apostrophe the whole value, trimmed and with inner whitespace collapsed, is the
        // id; handedness and name stay empty and fingers default to 3.
        QTest::newRow("no apostrophes") << "  an   id  " << "an id" << "" << 3 << "";
        // A missing third quoted part leaves the name empty rather than failing the parse.
        QTest::newRow("missing name") << "g2 'left' '5'" << "g2" << "left" << 5 << "";
    }
    void importItemGrammar()
    {
        QFETCH(QString, value);
        // parseImportItem is static, so no dialog or connection is needed for this case.
        const FingertrackingGeo g = GeometryLoadDlg::parseImportItem(value);
        QTEST(g.id, "id");
        QTEST(g.handedness, "handedness");
        QTEST(g.fingers, "fingers");
        QTEST(g.name, "name");
        // Fields the import text does not carry keep their defaults: no creation date and hand -1.
        QVERIFY(g.creationDate.isEmpty());
        QCOMPARE(g.hand, -1);
    }

    void helpAnimation()
    {
        // Built with null for both arguments, so the animation needs neither.
        CalibrationHelpDlg dlg(nullptr, nullptr);
        auto *still = dlg.findChild<QLabel *>("label_5");
        auto *moving = dlg.findChild<QLabel *>("label_6");
        QVERIFY(still && moving);
        // The frames come from the compiled-in resources; a missing resource gives a null image,
        // checked next for the first and third.
        const QImage frame1 = QPixmap(":/res/calibration1.png").toImage();
        const QImage frame2 = QPixmap(":/res/calibration2.png").toImage();
        const QImage frame3 = QPixmap(":/res/calibration3.png").toImage();
        QVERIFY(!frame1.isNull() && !frame3.isNull());
        // At index 3 the moving label shows calibration2 and at index 4 calibration3, so for these
        // two indexes the picture is one behind the index.
        QCOMPARE(moving->pixmap()->toImage(), frame2);
        // One tick every 400 ms: 3, 4, 1, 2, ...
        QTRY_COMPARE_WITH_TIMEOUT(dlg.currentPictureIndex(), 4, 30000);
        QCOMPARE(moving->pixmap()->toImage(), frame3);
        // Getting back to 3 takes three more ticks, about 1.2 s at 400 ms each, well inside the 30
        // s limit.
        QTRY_COMPARE_WITH_TIMEOUT(dlg.currentPictureIndex(), 3, 30000);   // after 4, 1 and 2
        QCOMPARE(moving->pixmap()->toImage(), frame2);
        // The still label keeps the first frame the whole time.
        QCOMPARE(still->pixmap()->toImage(), frame1);
    }

    void resultTreeAndKeepNew()
    {
        Rig rig;
        QVERIFY(rig.start());
        // With 2 as the last argument the kept result is assigned to body b01; with 0, as in the
        // later test, no assignment is asked for.
        ResultDlg dlg(rig.io.get(), nullptr, 2);
        // qstrncpy fills the fixed char arrays, cutting the text to the array size and always
        // terminating it.
        qstrncpy(dlg.handGeometryName, "Carla", sizeof dlg.handGeometryName);
        qstrncpy(dlg.thimbleSetId, "3_finger_AR", sizeof dlg.thimbleSetId);
        QStringList tree;
        // Runs once exec() has entered its event loop, so the tree is already filled when it is
        // read, and the click ends that loop.
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < dlg.treeWidget->topLevelItemCount(); ++i) {
                QTreeWidgetItem *f = dlg.treeWidget->topLevelItem(i);
                // Each finger is recorded as name|first value|second value|child count; only the
                // thumb's phalanges are listed as well.
                tree << f->text(0) + "|" + f->text(1) + "|" + f->text(2) + "|" + QString::number(f->childCount());
                if (i == 0)
                    for (int k = 0; k < f->childCount(); ++k)
                        tree << "  " + f->child(k)->text(0) + "|" + f->child(k)->text(1);
            }
            dlg.pushButton_ok->click();
        });
        QCOMPARE(dlg.exec(), 1);
        QCOMPARE(dlg.label_geo->text(), QString("Carla"));
        // The 3_finger_AR set gives three fingers with three phalanges each; the thumb's first
        // value is their sum, 40.0 + 25.0 + 20.5 = 85.5.
        QCOMPARE(tree, QStringList({"thumb|85.5|18.5|3", "  inner phalanx|40.0", "  middle phalanx|25.0",
                                    "  outer phalanx|20.5", "index finger|91.5|17.0|3", "middle finger|97.5|17.0|3"}));

        const QString id = QString::fromLatin1(dlg.handGeometryId);
        // No geometry id was set, so the dialog makes a fresh one in newGeometryId's form: one to
        // eight hex digits, a dash, one to five hex digits.
        QVERIFY2(QRegularExpression("^[0-9a-f]{1,8}-[0-9a-f]{1,5}$").match(id).hasMatch(), qPrintable(id));
        // A fresh identifier matches no stored one: nothing is deleted.
        QStringList keep = rig.lines();
        // Drops the startup exchange, so the check starts where the dialog counts the stored
        // geometries.
        keep = keep.mid(keep.indexOf("orvena2 get fingertracking number_of_hand_geometries"));
        // Keeping a new geometry reads the three stored ones, accepts the calibration under the
        // fresh id, names it, checks the body can take it and then assigns it; no
        // delete_hand_geometry is sent.
        QCOMPARE(keep, QStringList({"orvena2 get fingertracking number_of_hand_geometries",
                                    "orvena2 get fingertracking hand_geometry t01",
                                    "orvena2 get fingertracking hand_geometry t02",
                                    "orvena2 get fingertracking hand_geometry t03",
                                    "orvena2 fingertracking accept_new_calibration " + id,
                                    "orvena2 set fingertracking hand_geometry_desc " + id + " \"Carla\"",
                                    "orvena2 get fingertracking hand_geometry_for_body_available b01 " + id,
                                    "orvena2 set fingertracking hand_geometry_of_body b01 " + id}));
        // The simulated store now lists the new id, and no error event was raised.
        QVERIFY(rig.geometries().contains(id));
        QVERIFY(rig.events.texts().isEmpty());
    }

    void keepReplacesStoredGeometry()
    {
        Rig rig;
        QVERIFY(rig.start());
        ResultDlg dlg(rig.io.get(), nullptr, 2);
        // An id that names a stored geometry makes OK replace that geometry instead of making a
        // new one.
        qstrncpy(dlg.handGeometryId, kGeo2, sizeof dlg.handGeometryId);
        qstrncpy(dlg.handGeometryName, "Ben again", sizeof dlg.handGeometryName);
        qstrncpy(dlg.thimbleSetId, "5_finger_AR", sizeof dlg.thimbleSetId);
        // With simulate5Finger set, OK also sends simulate_5finger yes for the id.
        dlg.simulate5Finger = true;
        QTimer::singleShot(0, [&] {
            // The 5_finger_AR set gives five finger rows.
            QCOMPARE(dlg.treeWidget->topLevelItemCount(), 5);
            // Clearing the log inside the loop leaves only what the OK click sends.
            rig.sim.clearLog();
            dlg.pushButton_ok->click();
        });
        QCOMPARE(dlg.exec(), 1);
        const QString g = kGeo2;
        // The stored geometry is deleted before the new calibration is accepted under the same id.
        QCOMPARE(withPrefix(rig.lines(), "orvena2 fingertracking"),
                 QStringList({"orvena2 fingertracking delete_hand_geometry " + g,
                              "orvena2 fingertracking accept_new_calibration " + g}));
        // Then come, in order, the name, the simulation flag and the assignment to b01.
        QCOMPARE(withPrefix(rig.lines(), "orvena2 set"),
                 QStringList({"orvena2 set fingertracking hand_geometry_desc " + g + " \"Ben again\"",
                              "orvena2 set fingertracking simulate_5finger " + g + " yes",
                              "orvena2 set fingertracking hand_geometry_of_body b01 " + g}));
    }

    void failedDeleteDropsTheResult()
    {
        Rig rig;
        QVERIFY(rig.start());
        ResultDlg dlg(rig.io.get(), nullptr, 0);
        qstrncpy(dlg.handGeometryId, kGeo2, sizeof dlg.handGeometryId);
        // The simulated Controller closes the link when the delete command arrives, so the delete
        // fails.
        QVERIFY(rig.sim.fault("close @ orvena2 fingertracking delete_hand_geometry"));
        QTimer::singleShot(0, [&] { dlg.pushButton_ok->click(); });
        // A failed delete ends the dialog with 0 and raises an error event naming the id; the
        // calibration is not accepted afterwards.
        QCOMPARE(dlg.exec(), 0);
        QVERIFY(rig.events.texts().contains(QString("Error ln107: Unable to delete hand geometry ") + kGeo2));
        QVERIFY(withPrefix(rig.lines(), "orvena2 fingertracking accept").isEmpty());
    }

    void cancelAndNoHands()
    {
        Rig rig;
        QVERIFY(rig.start());
        {
            ResultDlg dlg(rig.io.get(), nullptr, 2);
            // The log is cleared just before the click, so the empty check covers exactly what
            // Cancel sends.
            QTimer::singleShot(0, [&] { rig.sim.clearLog(); dlg.pushButton_cancel->click(); });
            QCOMPARE(dlg.exec(), 0);
            QVERIFY(rig.lines().isEmpty());
        }
        {
            // An unknown thimble set leaves the tree empty; no hands means no assignment.
            ResultDlg dlg(rig.io.get(), nullptr, 0);
            // A thimble set id with no markers.
            qstrncpy(dlg.thimbleSetId, "nothing", sizeof dlg.thimbleSetId);
            QTimer::singleShot(0, [&] {
                QCOMPARE(dlg.treeWidget->topLevelItemCount(), 0);
                dlg.pushButton_ok->click();
            });
            QCOMPARE(dlg.exec(), 1);
            // The failed marker lookup is reported as an event, yet OK still returns 1.
            QVERIFY(rig.events.texts().contains("Error ln45: Unable to get marker of thimble set nothing"));
            // With 0 hands, no body availability query is sent.
            QVERIFY(withPrefix(rig.lines(), "orvena2 get fingertracking hand_geometry_for_body_available").isEmpty());
        }
    }

    void deleteDialog()
    {
        Rig rig;
        QVERIFY(rig.start());
        Owner owner;
        GeometryDeleteDlg dlg(rig.io.get(), &rig.versions, &owner);
        QStandardItemModel model;
        // The second row has an empty name and no hand.
        fillGeometries(model, {{kGeo1, "Anna left", "left", "3", "2026-11-02", "H1"},
                               {kGeo2, "", "right", "5", "2026-11-20", ""}});
        dlg.set_model(&model);
        auto *view = dlg.findChild<QTableView *>("tableView");
        auto *del = dlg.findChild<QPushButton *>("pushButton_delete");
        // The id and hand columns are hidden; the name column is shown.
        QVERIFY(view->isColumnHidden(0) && view->isColumnHidden(5) && !view->isColumnHidden(1));

        // Answers message boxes as they appear; each answer is given before the click that opens
        // its box.
        ModalAnswerer answers("QMessageBox");
        QStringList states;
        QTimer::singleShot(0, [&] {
            // Delete starts disabled while no row has been clicked.
            states << QString::number(del->isEnabled());   // no current row yet
            view->setCurrentIndex(model.index(1, 1));
            // setCurrentIndex does not emit clicked, so the signal is emitted by hand to drive the
            // dialog's selection handling.
            emit view->clicked(model.index(1, 1));
            states << QString::number(del->isEnabled());
            // Answering No keeps the row and sends nothing, recorded below as 2/0.
            answers.answer("No");
            del->click();
            states << QString::number(model.rowCount()) + "/" + QString::number(rig.lines().size());
            answers.answer("Yes");
            del->click();
            // Yes sends the delete and removes the row from the model.
            states << QString::number(model.rowCount());
            dlg.findChild<QPushButton *>("pushButton_exit")->click();
        });
        dlg.update_and_exec();
        // The states read disabled, enabled, two rows and no sent lines after No, then one row
        // after Yes.
        QCOMPARE(states, QStringList({"0", "1", "2/0", "1"}));
        // The empty name is asked about as it stands.
        QCOMPARE(answers.boxTexts(), QStringList({"Delete hand geometry ?", "Delete hand geometry ?"}));
        // Only one delete command for the two clicks, for the second row's id; the first row stays
        // at index 0.
        QCOMPARE(rig.lines(), QStringList({QString("orvena2 fingertracking delete_hand_geometry ") + kGeo2}));
        QCOMPARE(model.index(0, 0).data().toString(), QString(kGeo1));
        // The owner is asked once to rebuild, after the successful delete.
        QCOMPARE(owner.rebuilds, 1);
        QVERIFY(!rig.geometries().contains(kGeo2));
        // After the delete, Delete is either disabled or some row is still current.
        QVERIFY(!del->isEnabled() || view->currentIndex().isValid());
    }

    void failedDeleteKeepsRow()
    {
        Rig rig;
        QVERIFY(rig.start());
        Owner owner;
        GeometryDeleteDlg dlg(rig.io.get(), &rig.versions, &owner);
        QStandardItemModel model;
        // An id the simulated Controller stores no geometry for, so the delete command fails.
        fillGeometries(model, {{"gone-1", "Old", "left", "3", "", ""}});   // the Controller does not know it
        dlg.set_model(&model);
        auto *view = dlg.findChild<QTableView *>("tableView");
        ModalAnswerer answers("QMessageBox");
        QTimer::singleShot(0, [&] {
            view->setCurrentIndex(model.index(0, 1));
            emit view->clicked(model.index(0, 1));
            answers.answer("Yes");
            dlg.findChild<QPushButton *>("pushButton_delete")->click();
            dlg.findChild<QPushButton *>("pushButton_exit")->click();
        });
        dlg.update_and_exec();
        // The row stays in the model, an error event names the id, and the owner is still asked
        // once to rebuild.
        QCOMPARE(model.rowCount(), 1);
        QVERIFY2(rig.events.texts().contains("Error ln899: Deleting hand geometry gone-1"),
                 qPrintable(rig.events.texts().join('|') + " / " + rig.lines().join('|')));
        QCOMPARE(owner.rebuilds, 1);
    }

    // Saved on one Controller, loaded into another: the geometries arrive whole.
    void saveThenLoadIntoAnotherController()
    {
        TempHome home;
        QTemporaryDir dir;
        Rig first;
        QVERIFY(first.start());
        QStandardItemModel model;
        fillGeometries(model, {{kGeo1, "Anna left", "left", "3", "2026-11-02", "H1"},
                               {kGeo2, "Ben right", "right", "5", "2026-11-20", ""}});
        // A plain widget as parent for both dialogs; the save dialog gets the model of geometries.
        QWidget parent;
        GeometrySaveDlg save(first.io.get(), &first.versions, &parent);
        save.set_existing_geometry(&model);
        auto *table = save.findChild<QTableWidget *>("tableWidget");
        // The unfiltered answerer handles the file dialogs; the second answers only message boxes.
        ModalAnswerer answers;   // the file dialogs
        ModalAnswerer boxes("QMessageBox");        // the boxes, the file dialog's overwrite question among them
        QString boxText;
        QTimer::singleShot(0, [&] {
            QCOMPARE(table->rowCount(), 2);
            QCOMPARE(table->item(1, 0)->text(), QString("Ben right"));
            QCOMPARE(table->item(1, 2)->text(), QString("5"));
            QVERIFY(save.findChild<QLabel *>("label_error")->isHidden());
            // A name without extension; the second save picks hands.dat and meets an overwrite
            // question, so the first save must have added .dat.
            answers.answerFile(dir.path() + "/hands");
            boxes.answer("OK");
            save.findChild<QPushButton *>("pushButton_save")->click();
            // Saving again keeps the first file as the backup.
            answers.answerFile(dir.path() + "/hands.dat");
            // Yes accepts the overwrite; the older file is kept as hands.dat.bak, checked below.
            boxes.answer("Yes");   // the file dialog's own overwrite question
            boxes.answer("OK");
            save.findChild<QPushButton *>("pushButton_save")->click();
            save.findChild<QPushButton *>("pushButton_exit")->click();
        });
        save.update_and_exec();
        // The success box names the full path written.
        QCOMPARE(boxes.boxTexts().filter("Hand geometry data").value(0), "Hand geometry data successfully written to the file\n" + dir.path() + "/hands.dat");
        QVERIFY(QFile::exists(dir.path() + "/hands.dat.bak"));
        QStringList sent = first.lines();
        // The save first cancels any download, prepares each geometry in model order, then asks
        // what is available; only these first four lines are fixed.
        QCOMPARE(sent.mid(0, 4), QStringList({"orvena2 set system download cancel",
                                               QString("orvena2 set system download prepare hand_geo ") + kGeo1,
                                               QString("orvena2 set system download prepare hand_geo ") + kGeo2,
                                               "orvena2 get system download available"}));
        // At least the first chunk is fetched.
        QVERIFY(sent.contains("orvena2 get system download 1"));

        Rig second;
        QVERIFY(second.start());
        // The second Controller already stores the first geometry, so the load meets a duplicate.
        QVERIFY(second.sim.setParam("sim fingertracking geometries", kGeo1));
        GeometryLoadDlg load(second.io.get(), &second.versions, &parent);
        FingertrackingGeo existing;
        existing.id = kGeo1;
        // The dialog is told which geometries exist, so it can spot the duplicate by id.
        load.set_existing_geometry({&existing});
        ModalAnswerer loading;
        ModalAnswerer loaded("QMessageBox");
        // Answered before the dialog opens, because update_and_exec asks for the file at once, as
        // loadRefusals also shows.
        loading.answerFile(dir.path() + "/hands.dat");
        QStringList rows;
        // Polling instead of a single shot: the table is read only once the dialog is visible
        // after the file has been read, and acted limits this to one pass.
        QTimer poll;
        bool acted = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (acted || !load.isVisible())
                return;
            acted = true;
            auto *t = load.findChild<QTableWidget *>("tableWidget");
            for (int r = 0; r < t->rowCount(); ++r)
                rows << t->item(r, 0)->text() + "|" + t->item(r, 1)->text() + "|" + t->item(r, 2)->text() + "|"
                            + t->item(r, 3)->text();
            loaded.answer("OK");
            load.findChild<QPushButton *>("pushButton_load")->click();
        });
        poll.start(10);
        load.update_and_exec();
        // The rows list id, name, handedness and fingers as read from the file.
        QCOMPARE(rows, QStringList({QString(kGeo1) + "|Anna left|left|3", QString(kGeo2) + "|Ben right|right|5"}));
        QCOMPARE(load.findChild<QLineEdit *>("lineEdit_path")->text(), dir.path() + "/hands.dat");
        QCOMPARE(loaded.boxTexts(), QStringList({"Loading hand geometry successfully."}));
        const QStringList got = second.lines();
        // Loading begins by cancelling any earlier upload.
        QCOMPARE(got.first(), QString("orvena2 set system upload cancel"));
        // The duplicate is deleted before anything is imported.
        QCOMPARE(withPrefix(got, "orvena2 fingertracking").join('\n') + '\n' + withPrefix(got, "orvena2 set system import").join('\n'),
                 QString("orvena2 fingertracking delete_hand_geometry %1\norvena2 set system import hand_geo %1\n"
                         "orvena2 set system import hand_geo %2").arg(kGeo1, kGeo2));
        // Afterwards the store holds both ids, the duplicate only once, in this order.
        QCOMPARE(second.geometries(), QStringList({kGeo1, kGeo2}));
        // Names and marker values arrive with the geometry, not just its id.
        QCOMPARE(second.sim.param(QString("fingertracking hand_geometry_desc ") + kGeo2), QString("\"Ben right\""));
        QCOMPARE(second.sim.param(QString("fingertracking hand_marker ") + kGeo2 + " m02"), QString("61.000 0.000 0.000"));
    }

    // At the dialog's designed size no title, name or date is cut and no
    // column hides behind a scroll bar.
    void saveDialogShowsWholeTexts()
    {
        Rig rig;
        QVERIFY(rig.start());
        QStandardItemModel model;
        fillGeometries(model, {{kGeo1, "Anna left", "left", "3", "2026-11-02 09:14:55", "H1"},
                               {kGeo2, "Ben right", "right", "5", "2026-11-20 16:02:31", ""}});
        GeometrySaveDlg save(rig.io.get(), &rig.versions, nullptr);
        save.set_existing_geometry(&model);
        QStringList cuts;
        // Stays -1 if the lambda never runs, so a skipped check fails the final compare.
        int scroll = -1;
        QTimer::singleShot(0, [&] {
            auto *t = save.findChild<QTableWidget *>("tableWidget");
            for (int c = 0; c < t->columnCount(); ++c)
                for (int r = 0; r < t->rowCount(); ++r)
                    cuts << columnCuts(t, t->horizontalHeader(), c, t->item(r, c)->text());
            // A maximum of 0 means all columns fit the table's width with no horizontal scrolling.
            scroll = t->horizontalScrollBar()->maximum();
            // reject() ends the loop in update_and_exec.
            save.reject();
        });
        save.update_and_exec();
        cuts.removeAll(QString());
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join('\n')));
        QCOMPARE(scroll, 0);
    }

    void saveWithNothingToSave()
    {
        Rig rig;
        QVERIFY(rig.start());
        GeometrySaveDlg save(rig.io.get(), &rig.versions, nullptr);
        QStandardItemModel empty;
        // An empty model, so there is nothing to save.
        save.set_existing_geometry(&empty);
        QTimer::singleShot(0, [&] {
            auto *err = save.findChild<QLabel *>("label_error");
            QVERIFY(!err->isHidden());
            QVERIFY(err->text().contains("No hand geometry available!"));
            QVERIFY(!save.findChild<QPushButton *>("pushButton_save")->isEnabled());
            QVERIFY(save.findChild<QPushButton *>("pushButton_exit")->isEnabled());
            save.reject();   // Escape ends like Exit
        });
        // Even when rejected, update_and_exec returns Accepted, and nothing was sent.
        QCOMPARE(save.update_and_exec(), int(QDialog::Accepted));
        QVERIFY(rig.lines().isEmpty());
    }

    void loadRefusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("chunks");
        // An empty file fails before any chunk is sent; 101 bytes of junk are uploaded in two
        // chunks and then reported as not recognised.
        QTest::newRow("empty file") << QByteArray() << "Error: Unable to load hand geometries" << 0;
        QTest::newRow("not hand geometries") << QByteArray(101, 'x') << "Error: Hand geometry file can not be recognized" << 2;
    }
    void loadRefusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, event);
        QFETCH(int, chunks);
        TempHome home;
        QTemporaryDir dir;
        const QString path = dir.path() + "/bad.dat";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Rig rig;
        QVERIFY(rig.start());
        GeometryLoadDlg load(rig.io.get(), &rig.versions, nullptr);
        ModalAnswerer answers;
        answers.answerFile(path);
        // The dialog asks for its file as soon as it starts and returns 1 even when loading fails.
        QCOMPARE(load.update_and_exec(), 1);
        QCOMPARE(rig.events.texts(), QStringList({event}));
        const QStringList uploads = withPrefix(rig.lines(), "orvena2 set system upload ");
        // The first upload line is the cancel, as seen in the load test; each chunk adds one more.
        QCOMPARE(uploads.size(), 1 + chunks);
        if (chunks == 2) {
            // 100 bytes make 134 characters; the one byte left makes 2.
            QCOMPARE(uploads.at(1).section(' ', 6).size(), 134);
            QVERIFY(uploads.at(1).startsWith("orvena2 set system upload 2 1 "));
            QCOMPARE(uploads.at(2).section(' ', 6).size(), 2);
        }
    }

    void cancelledFileChoiceSendsNothing()
    {
        TempHome home;
        Rig rig;
        QVERIFY(rig.start());
        GeometryLoadDlg load(rig.io.get(), &rig.versions, nullptr);
        ModalAnswerer answers;
        // Cancelling the file dialog sends no command and leaves the path empty, while
        // update_and_exec still returns 1.
        answers.answer("Cancel");
        QCOMPARE(load.update_and_exec(), 1);
        QVERIFY(rig.lines().isEmpty());
        QVERIFY(load.findChild<QLineEdit *>("lineEdit_path")->text().isEmpty());
    }
};

// Creates the application object and runs every private slot of the test class in order.
QTEST_MAIN(TestGeometryDialogs)
#include "tst_geometry_dialogs.moc"
