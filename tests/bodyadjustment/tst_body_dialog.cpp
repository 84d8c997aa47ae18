// The body adjustment dialog against orvena2-sim: the body list, Apply with
// the markers the Controller then holds, Cancel's one inverse transformation,
// marker deletion with Undo and Redo, the multi-user switch, bus requests,
// the keys and the live pose; the module, the set-axis dialog and the tables.
#include "BodyRig.h"

#include "BodyAdjustmentModule.h"
#include "BodyTable.h"
#include "GLCanvas.h"
#include "ModalAnswerer.h"
#include "ModuleTypes.h"
#include "SetAxisDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

// The twelve numbers of an "orvena2 body transform <kind> bNN ..." line.
QVector<double> transformNumbers(const QString &line)
{
    // Splits on single blanks. Words 0 to 4 are "orvena2 body transform <kind> bNN", so index 5
    // onward gives three translation numbers, then nine rotation numbers.
    QVector<double> out;
    const QStringList w = line.split(QLatin1Char(' '));
    for (int i = 5; i < w.size(); ++i)
        out << w[i].toDouble();
    return out;
}

// R·p + t with the rotation column by column, as the transform line gives it.
QVector<double> apply(const QVector<double> &tr, const QVector<double> &p)
{
    // Rotation column c occupies tr[3+3c] to tr[5+3c], so element (row, c) is tr[3+3c+row]. For
    // example, an identity rotation with translation (-38.333, -38.333, -20) maps (120, 0, 0) to
    // (81.667, -38.333, -20).
    QVector<double> out(3);
    for (int row = 0; row < 3; ++row)
        out[row] = tr[3 + row] * p[0] + tr[6 + row] * p[1] + tr[9 + row] * p[2] + tr[row];
    return out;
}

// Returns false on a size mismatch, so an empty marker read fails instead of passing. Otherwise
// each component must be within the absolute tolerance.
bool near(const QVector<double> &a, const QVector<double> &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Three decimals, used only in failure messages.
QString show(const QVector<double> &v)
{
    QStringList s;
    for (double d : v)
        s << QString::number(d, 'f', 3);
    return s.join(' ');
}

// Keeps the matching lines in their logged order.
QStringList startingWith(const QStringList &lines, const QString &prefix)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

// The six marker positions that standard b01 is compared against. Their centroid is (230/6, 230/6,
// 120/6) = (38.333, 38.333, 20), which is where the centre-of-gravity origin moves to.
const QVector<QVector<double>> kSeedB01 = {{0, 0, 0},     {120, 0, 0},   {0, 80, 0},
                                           {40, 40, 60},  {100, 60, 20}, {-30, 50, 40}};

} // namespace

// Each test builds its own BodyRig, so every test starts against a fresh sim with an empty log.
class TestBodyDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fillsTheBodyList_data();
    void fillsTheBodyList();
    void multiUserStillOnListsStandardBodiesOnly();
    void failedQueryEndsTheFill();
    void applyMovesTheMarkers();
    void cancelUndoesTwoAppliesWithOneInverse();
    void refusedTransformIsNotUndone();
    void standardBodyAndNavrodKeptApart();
    void deleteUndoRedo();
    void undoCopyStaysWithItsBody();
    void switchingAsksToApply_data();
    void switchingAsksToApply();
    void lockedConfiguration();
    void writingEmissions_data();
    void writingEmissions();
    void tooManyMarkersFailTheRead();
    void multiUserSwitchedOffAndBackOn();
    void busRequestAnsweredOnce();
    void yKeyWithNativeModifiers();
    void onlineViewFollowsTheTrackedPose();
    void roomButtonsTakeTheTrackedPose();
    void unreadableEntryGoesOfflineOnce();
    void module();
    void setAxisDialog_data();
    void setAxisDialog();
    void tables_data();
    void tables();
};

void TestBodyDialog::initTestCase()
{
    // Makes Qt use its own widget dialogs instead of the platform's, so the message boxes the
    // tests answer are widgets of this process.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestBodyDialog::fillsTheBodyList_data()
{
    // From 1.12 on, the dialog asks each body's target type, so the second standard body carries
    // the sim's type. Under 1.11 every entry gets tt_std.
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("secondTarget");
    QTest::newRow("1.11: no target types") << 11 << "tt_std";
    QTest::newRow("1.12: the Controller's target types") << 12 << "tt_5dof_cyl";
}

void TestBodyDialog::fillsTheBodyList()
{
    QFETCH(int, minor);
    QFETCH(QString, secondTarget);
    BodyRig rig;
    QVERIFY2(rig.start(1, minor), qPrintable(rig.error));
    QStringList texts, data;
    bool listEnabled = false;
    int current = -2;
    // The list is read while the modal dialog runs, because open returns only once the dialog has
    // closed.
    rig.open([&] {
        QComboBox *list = rig.dlg->ui.body_name;
        for (int i = 0; i < list->count(); ++i) {
            texts << list->itemText(i);
            data << list->itemData(i).toString();
        }
        listEnabled = list->isEnabled();
        current = list->currentIndex();
        QVERIFY(rig.dlg->ui.error_label->isHidden());
        QCOMPARE(rig.dlg->ui.tabWidget->count(), 2);
    });
    QCOMPARE(texts, (QStringList{"Glasses (Standard body 01)", "Standard body 02", "Standard body 03", "Navrod 01",
                                 "Navrod 02"}));
    // Item data has the form kind|number|calibration state|target type.
    QCOMPARE(data, (QStringList{"standard|1|calibrated|tt_std", "standard|2|calibrated|" + secondTarget,
                                "standard|3|uncalibrated|tt_std", "navrod|1|calibrated|tt_std",
                                "navrod|2|uncalibrated|tt_std"}));
    QVERIFY(listEnabled);
    // No body is selected when the dialog opens.
    QCOMPARE(current, -1);
    const QStringList lines = rig.lines();
    // One target_type query is expected per listed body from 1.12 on: five. Under 1.11 there are
    // none.
    QCOMPARE(startingWith(lines, "orvena2 get body target_type").size(), minor >= 12 ? 5 : 0);
    // The queries must come in this order, though other lines may lie between them.
    QVERIFY(isOrderedSubsequence(lines, {"orvena2 get body number_of_types", "orvena2 get body type t01",
                                         "orvena2 get body number_of_bodies standard",
                                         "orvena2 get body type_desc standard", "orvena2 get body calibrated standard b01",
                                         "orvena2 get body desc standard b01", "orvena2 get body type t04",
                                         "orvena2 get body number_of_bodies navrod",
                                         "orvena2 get body desc navrod b02"}));
}

// With Navrod multi-user on and the switch-off refused, the Navrod entries are left out of the
// list. A red notice is shown and an error event is logged.
void TestBodyDialog::multiUserStillOnListsStandardBodiesOnly()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17, {{"navrod multiuser", "yes"}}), qPrintable(rig.error));
    QVERIFY(rig.sim.fault("error orvena2 err -6 \"refused\" @ orvena2 set navrod multiuser no"));
    int count = 0;
    bool notice = false;
    QString text;
    rig.open([&] {
        count = rig.dlg->ui.body_name->count();
        notice = rig.dlg->ui.error_label->isVisible();
        text = rig.dlg->ui.error_label->text();
    });
    QCOMPARE(count, 3);
    QVERIFY(notice);
    QCOMPARE(text, QStringLiteral("<b><font color=red>Multi user should be disabled!</font></b>"));
    QVERIFY(rig.events.texts().contains("Error: Unable to deactivate multi user Navrod"));
}

// A failed type description query for navrod ends the fill after the three standard bodies, and no
// navrod calibration is queried.
void TestBodyDialog::failedQueryEndsTheFill()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    QVERIFY(rig.sim.fault("error orvena2 err -3 \"unknown\" @ orvena2 get body type_desc navrod"));
    int count = 0;
    rig.open([&] { count = rig.dlg->ui.body_name->count(); });
    QCOMPARE(count, 3);
    QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to check body type description"});
    QVERIFY(startingWith(rig.lines(), "orvena2 get body calibrated navrod").isEmpty());
}

// The centre-of-gravity button enables Apply. Apply stops tracking, sends one transform and
// restarts tracking; the fourth write, a tracking stop, comes from OK.
void TestBodyDialog::applyMovesTheMarkers()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    bool applyBefore = false, applyAfter = true;
    int loaded = 0;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        loaded = rig.dlg->view()->getBodyNumMarker();
        rig.dlg->ui.set_origin_cog_button->click();
        applyBefore = rig.dlg->ui.apply_button->isEnabled();
        // Clearing here makes the writes start with the Apply.
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.apply_button, Qt::LeftButton);
        applyAfter = rig.dlg->ui.apply_button->isEnabled();
        // OK keeps what was applied.
        rig.dlg->ui.ok_button->click();
    });
    QCOMPARE(loaded, 6);
    QVERIFY(applyBefore);
    QVERIFY(!applyAfter);
    const QStringList writes = rig.writes();
    QVERIFY2(writes.size() == 4 && writes[3] == "orvena2 tracking stop", qPrintable(writes.join('\n')));
    QCOMPARE(writes[0], QStringLiteral("orvena2 tracking stop"));
    // The translation is minus the centroid of kSeedB01, and the rotation is identity.
    QVERIFY2(writes[1].startsWith("orvena2 body transform standard b01 -38.333 -38.333 -20.000 1.00000000 0.00000000 "
                                  "0.00000000 0.00000000 1.00000000"),
             qPrintable(writes[1]));
    QCOMPARE(writes[2], QStringLiteral("orvena2 tracking start"));
    // The markers read back after the Apply are where the transformation put them.
    const QVector<double> tr = transformNumbers(writes[1]);
    for (int m = 0; m < 6; ++m)
        QVERIFY2(near(rig.marker("standard b01", m + 1), apply(tr, kSeedB01[m]), 0.002),
                 qPrintable(show(rig.marker("standard b01", m + 1))));
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 tracking start", "orvena2 get body number_of_marker standard b01",
                                               "orvena2 get body marker standard b01 m06"}));
    QCOMPARE(rig.dlg->markerPositions().size(), size_t(6));
    // Marker 2 at x = 120 moves to 120 - 38.333 = 81.667.
    QVERIFY(std::fabs(rig.dlg->markerPositions()[1].x - 81.667) < 0.002);
}

// Two Applies that do not commute are undone on Cancel by a single inverse transform, after the
// discard question is answered Yes.
void TestBodyDialog::cancelUndoesTwoAppliesWithOneInverse()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers("QMessageBox");
    answers.answer("Yes");
    QStringList afterApplies;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        // Origin to the centre of gravity, then the axes turned about z: the
        // two do not commute.
        rig.dlg->ui.set_origin_cog_button->click();
        rig.dlg->ui.apply_button->click();
        rig.dlg->view()->rotateBody(0, 0, 90);
        // A rotation made in the view reaches the body through this signal, which re-enables
        // Apply.
        emit rig.dlg->view()->storeBodyRequest();
        QVERIFY(rig.dlg->ui.apply_button->isEnabled());
        rig.dlg->ui.apply_button->click();
        afterApplies = startingWith(rig.lines(), "orvena2 body transform");
        rig.sim.clearLog();
        // Rejects the dialog through the QDialog interface, as Cancel does.
        static_cast<QDialog *>(rig.dlg.get())->reject();
    });
    QCOMPARE(afterApplies.size(), 2);
    QCOMPARE(answers.boxTexts(), QStringList{"Discard the changes for all bodies?"});
    // After the log is cleared, only the one inverse is sent. It brings all six markers back
    // within 0.004.
    QCOMPARE(startingWith(rig.lines(), "orvena2 body transform").size(), 1);
    for (int m = 0; m < 6; ++m)
        QVERIFY2(near(rig.marker("standard b01", m + 1), kSeedB01[m], 0.004),
                 qPrintable(QString::number(m + 1) + ": " + show(rig.marker("standard b01", m + 1))));
}

// When the Controller refuses the transform, no body is marked changed, an error event is logged,
// and Cancel sends no inverse.
void TestBodyDialog::refusedTransformIsNotUndone()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    QVERIFY(rig.sim.fault("error orvena2 err -6 \"refused\" @ orvena2 body transform"));
    ModalAnswerer answers("QMessageBox");
    answers.setFallback("Yes");
    QList<bool> changed;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        rig.dlg->ui.set_origin_cog_button->click();
        rig.dlg->ui.apply_button->click();
        changed = rig.dlg->bodyChanged();
        rig.sim.clearLog();
        static_cast<QDialog *>(rig.dlg.get())->reject();
    });
    QVERIFY(!changed.isEmpty());
    QVERIFY(!changed.contains(true));
    QVERIFY(rig.events.texts().contains("Error: Unable to set body transformation"));
    // Nothing applied: Cancel sends no inverse.
    QVERIFY(startingWith(rig.lines(), "orvena2 body transform").isEmpty());
}

// Standard body 1 and Navrod 1 share the number b01 but keep separate undo. Cancel sends one
// inverse for each, with its own centroid.
void TestBodyDialog::standardBodyAndNavrodKeptApart()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    const QVector<QVector<double>> navrod = {{0, 0, 0}, {0, 60, 0}, {0, 0, 90}, {35, 30, 20}, {-40, 20, 50}};
    ModalAnswerer answers("QMessageBox");
    answers.answer("Yes");
    QStringList onCancel;
    rig.open([&] {
        // Standard body 1 and Navrod 1 share the number, not the undo.
        rig.dlg->ui.body_name->setCurrentIndex(0);
        rig.dlg->ui.set_origin_cog_button->click();
        rig.dlg->ui.apply_button->click();
        rig.dlg->ui.body_name->setCurrentIndex(3);
        rig.dlg->ui.set_origin_cog_button->click();
        rig.dlg->ui.apply_button->click();
        rig.sim.clearLog();
        static_cast<QDialog *>(rig.dlg.get())->reject();
        onCancel = startingWith(rig.lines(), "orvena2 body transform");
    });
    QCOMPARE(onCancel.size(), 2);
    QVERIFY(onCancel[0].startsWith("orvena2 body transform standard b01 38.333 38.333 20.000 "));
    // The Navrod centroid is (-5/5, 110/5, 160/5) = (-1, 22, 32), and the inverse translates back
    // by it.
    QVERIFY(onCancel[1].startsWith("orvena2 body transform navrod b01 -1.000 22.000 32.000 "));
    for (int m = 0; m < 6; ++m)
        QVERIFY(near(rig.marker("standard b01", m + 1), kSeedB01[m], 0.002));
    for (int m = 0; m < 5; ++m)
        QVERIFY2(near(rig.marker("navrod b01", m + 1), navrod[m], 0.002), qPrintable(show(rig.marker("navrod b01", m + 1))));
}

// Deleting marker 5 with the Delete key asks once and takes the sim from 6 markers to 5. Undo
// writes the count, six marker lines and six emission lines (13 in all); Redo deletes again and
// then has nothing left to redo.
void TestBodyDialog::deleteUndoRedo()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17), qPrintable(rig.error));
    ModalAnswerer answers("QMessageBox");
    answers.setFallback("OK");
    int afterDelete = 0, afterUndo = 0, afterRedo = 0;
    bool undoAfterDelete = false, redoAfterUndo = false, redoAfterRedo = true, deleteEnabled = false;
    QStringList undoWrites;
    QString simCountAfterDelete, simCountAfterUndo, simCountAfterRedo;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        GLCanvas *view = rig.dlg->view();
        // Selecting a marker enables the delete button.
        view->checkSelection(view->body()->markers().at(4));
        deleteEnabled = rig.dlg->ui.pushButton_deleteMarker->isEnabled();
        rig.sim.clearLog();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(rig.dlg.get(), &del);
        afterDelete = view->getBodyNumMarker();
        simCountAfterDelete = rig.sim.param("body number_of_marker standard b01");
        undoAfterDelete = rig.dlg->ui.undo_button->isEnabled();
        rig.sim.clearLog();
        rig.dlg->ui.undo_button->click();
        undoWrites = rig.writes();
        afterUndo = view->getBodyNumMarker();
        simCountAfterUndo = rig.sim.param("body number_of_marker standard b01");
        redoAfterUndo = rig.dlg->ui.redo_button->isEnabled();
        rig.dlg->ui.redo_button->click();
        afterRedo = view->getBodyNumMarker();
        simCountAfterRedo = rig.sim.param("body number_of_marker standard b01");
        redoAfterRedo = rig.dlg->ui.redo_button->isEnabled();
        // Cancel writes the markers of the deletion back without asking.
        static_cast<QDialog *>(rig.dlg.get())->reject();
    });
    QVERIFY(deleteEnabled);
    QCOMPARE(answers.boxTexts(), QStringList{"Delete selected marker?"});
    QCOMPARE(afterDelete, 5);
    QCOMPARE(simCountAfterDelete, QStringLiteral("5"));
    QVERIFY(undoAfterDelete);
    QCOMPARE(afterUndo, 6);
    QCOMPARE(simCountAfterUndo, QStringLiteral("6"));
    // Undo writes the count first, then the restored markers, including m05 at its seed position
    // (100, 60, 20) with its emission.
    QCOMPARE(undoWrites.value(0), QStringLiteral("orvena2 set body number_of_marker standard b01 6"));
    QVERIFY(undoWrites.contains("orvena2 set body marker standard b01 m05 100.000 60.000 20.000"));
    QVERIFY(undoWrites.contains("orvena2 set body marker_emission standard b01 m05 0.707 0.707 0.000 60.000"));
    QCOMPARE(undoWrites.size(), 1 + 6 + 6);
    QVERIFY(redoAfterUndo);
    QCOMPARE(afterRedo, 5);
    QCOMPARE(simCountAfterRedo, QStringLiteral("5"));
    QVERIFY(!redoAfterRedo);
    // Counted after the second log clear, so the earlier Delete is not included.
    QCOMPARE(startingWith(rig.lines(), "orvena2 body delete_marker standard b01 m05").size(), 1);
    // Cancel leaves the sim with all six markers and no further question, so the box list still
    // holds one text.
    QCOMPARE(rig.sim.param("body number_of_marker standard b01"), QStringLiteral("6"));
    QVERIFY(near(rig.marker("standard b01", 6), kSeedB01[5], 0.0005));
    QCOMPARE(answers.boxTexts().size(), 1);
}

// A marker deleted from standard b01 is restored to that body on Cancel, even though Navrod 1 is
// shown by then. No Navrod marker is written, and Navrod keeps its five markers.
void TestBodyDialog::undoCopyStaysWithItsBody()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17), qPrintable(rig.error));
    ModalAnswerer answers("QMessageBox");
    answers.setFallback("OK");
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        GLCanvas *view = rig.dlg->view();
        view->checkSelection(view->body()->markers().at(0));
        rig.dlg->deleteMarker();
        // Another body in the view; Cancel puts the copy back where it came from.
        rig.dlg->ui.body_name->setCurrentIndex(3);
        rig.sim.clearLog();
        static_cast<QDialog *>(rig.dlg.get())->reject();
    });
    const QStringList writes = rig.writes();
    QVERIFY(startingWith(writes, "orvena2 set body number_of_marker navrod").isEmpty());
    QVERIFY(startingWith(writes, "orvena2 set body marker navrod").isEmpty());
    QCOMPARE(writes.value(0), QStringLiteral("orvena2 set body number_of_marker standard b01 6"));
    QCOMPARE(rig.sim.param("body number_of_marker navrod b01"), QStringLiteral("5"));
    QVERIFY(near(rig.marker("standard b01", 1), kSeedB01[0], 0.0005));
    QVERIFY(near(rig.marker("standard b01", 2), kSeedB01[1], 0.0005));
}

// Switching bodies with an unapplied change asks whether to apply it. Yes sends one transform for
// standard b01, No sends none.
void TestBodyDialog::switchingAsksToApply_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("transforms");
    QTest::newRow("Yes") << "Yes" << 1;
    QTest::newRow("No") << "No" << 0;
}

void TestBodyDialog::switchingAsksToApply()
{
    QFETCH(QString, answer);
    QFETCH(int, transforms);
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers("QMessageBox");
    answers.answer(answer);
    QList<bool> changed;
    QString kindAfter;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        rig.dlg->ui.set_origin_cog_button->click();
        rig.sim.clearLog();
        rig.dlg->ui.body_name->setCurrentIndex(3);
        kindAfter = rig.dlg->bodyKind();
        changed = rig.dlg->bodyChanged();
        rig.dlg->ui.ok_button->click();
    });
    QCOMPARE(answers.boxTexts(), QStringList{"Apply the changes?"});
    const QStringList sent = startingWith(rig.lines(), "orvena2 body transform");
    QCOMPARE(sent.size(), transforms);
    if (transforms)
        QVERIFY(sent[0].startsWith("orvena2 body transform standard b01 -38.333"));
    // The first body counts as changed only when its change was applied.
    QCOMPARE(changed.value(0), transforms == 1);
    QCOMPARE(kindAfter, QStringLiteral("navrod"));
}

// Setting a configuration password locks editing. Both tabs and the origin buttons are disabled,
// while the view controls stay usable.
void TestBodyDialog::lockedConfiguration()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // The reply buffer must be IOManager::kReplySize bytes long.
    char reply[IOManager::kReplySize] = {0};
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    bool tabs = true, cog = true, view = false, origin = true;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        GLCanvas *v = rig.dlg->view();
        // A marker is selected first, so buttons that need a selection are disabled by the lock
        // alone.
        v->checkSelection(v->body()->markers().at(0));
        tabs = rig.dlg->ui.tabWidget->widget(0)->isEnabled() || rig.dlg->ui.tabWidget->widget(1)->isEnabled();
        cog = rig.dlg->ui.set_origin_cog_button->isEnabled();
        origin = rig.dlg->ui.set_origin_button->isEnabled();
        view = rig.dlg->ui.pos_xyzWidget->isEnabled() && rig.dlg->ui.reset_view_button->isEnabled();
    });
    QVERIFY(!tabs);
    QVERIFY(!cog);
    QVERIFY(!origin);
    QVERIFY(view);
}

// Emission lines are written only from 1.12 on, and only when some emission is not all zero. Then
// there is one per marker.
void TestBodyDialog::writingEmissions_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("zeroEmissions");
    QTest::addColumn<int>("emissionLines");
    QTest::newRow("1.11") << 11 << false << 0;
    QTest::newRow("1.12, all zero") << 12 << true << 0;
    QTest::newRow("1.12") << 12 << false << 6;
}

void TestBodyDialog::writingEmissions()
{
    QFETCH(int, minor);
    QFETCH(bool, zeroEmissions);
    QFETCH(int, emissionLines);
    BodyRig rig;
    QVERIFY2(rig.start(1, minor), qPrintable(rig.error));
    QStringList writes;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        std::vector<bsVector> p = rig.dlg->markerPositions();
        std::vector<Emission> e = rig.dlg->markerEmissions();
        if (zeroEmissions)
            e.assign(e.size(), Emission());
        rig.sim.clearLog();
        rig.dlg->saveBodyToBackend(&p, &e);
        writes = rig.writes();
    });
    // Expected writes: one count line, six marker lines and the emission lines.
    QCOMPARE(writes.size(), 1 + 6 + emissionLines);
    QCOMPARE(startingWith(writes, "orvena2 set body marker_emission").size(), emissionLines);
}

// A count of 31 markers fails the read before any marker is queried, and no body is loaded.
void TestBodyDialog::tooManyMarkersFailTheRead()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17, {{"body number_of_marker standard b01", "31"}}), qPrintable(rig.error));
    bool loaded = true;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        loaded = rig.dlg->view()->isBodyLoaded();
    });
    QVERIFY(!loaded);
    QVERIFY(rig.events.texts().contains("Error: Unable to check body marker info"));
    QVERIFY(startingWith(rig.lines(), "orvena2 get body marker standard b01").isEmpty());
}

// Opening switches off multiuser_with_head, then multiuser. OK switches them back on in the
// reverse order.
void TestBodyDialog::multiUserSwitchedOffAndBackOn()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17, {{"navrod multiuser", "yes"}, {"navrod multiuser_with_head", "yes"}}),
             qPrintable(rig.error));
    QStringList atOpening;
    rig.open([&] {
        atOpening = startingWith(rig.writes(), "orvena2 set navrod");
        rig.sim.clearLog();
        rig.dlg->ui.ok_button->click();
    });
    QCOMPARE(atOpening, (QStringList{"orvena2 set navrod multiuser_with_head no", "orvena2 set navrod multiuser no"}));
    QCOMPARE(startingWith(rig.writes(), "orvena2 set navrod"),
             (QStringList{"orvena2 set navrod multiuser yes", "orvena2 set navrod multiuser_with_head yes"}));
}

// A bus request opens the dialog on body 2 with the list locked, and a second request while it is
// open is ignored. Closing sends exactly one "reopen" answer to the requester and clears its name;
// opening from the menu later sends none.
void TestBodyDialog::busRequestAnsweredOnce()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    BusSpy admin;
    rig.io->register_message_receiver("BodyAdministrationModule", &admin);
    int current = -1;
    bool listEnabled = true, sawOpen = false;
    QTimer poll;
    // The dialog runs modally inside the message handling, so a repeating timer is what observes
    // it once it is visible.
    connect(&poll, &QTimer::timeout, [&] {
        if (!rig.dlg->isVisible() || sawOpen)
            return;
        sawOpen = true;
        current = rig.dlg->ui.body_name->currentIndex();
        listEnabled = rig.dlg->ui.body_name->isEnabled();
        // A second request while open changes nothing.
        rig.io->transmit_message("BodyAdjustmentModule", "BodyAdministrationModule", 1,
                                 "OpenBodyAdjustmentDialog standard|1|calibrated");
        // The delay gives the second request time to be handled before the dialog closes.
        QTimer::singleShot(200, rig.dlg.get(), [&] { static_cast<QDialog *>(rig.dlg.get())->reject(); });
    });
    poll.start(20);
    rig.io->transmit_message("BodyAdjustmentModule", "BodyAdministrationModule", 1,
                             "OpenBodyAdjustmentDialog standard|2|calibrated");
    QTRY_VERIFY_WITH_TIMEOUT(sawOpen, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dlg->isVisible(), 30000);
    // Waiting lets any second answer arrive before the messages are counted.
    QTest::qWait(300);
    poll.stop();
    QCOMPARE(current, 1);
    QVERIFY(!listEnabled);
    QCOMPARE(admin.texts(), QStringList{"reopen"});
    QCOMPARE(admin.messages().at(0).sender, QStringLiteral("BodyAdjustmentModule"));
    QVERIFY(rig.dlg->requesterName().isEmpty());
    // Opened from the menu afterwards: no answer.
    rig.open();
    QCOMPARE(admin.count(), 1);
    rig.io->unregister_message_receiver("BodyAdministrationModule", &admin);
}

// Shift+Y moves focus to the body list when the event carries native modifiers 529. With native
// modifiers 1 it does not.
void TestBodyDialog::yKeyWithNativeModifiers()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    bool otherState = true, state529 = false;
    rig.open([&] {
        rig.dlg->activateWindow();
        rig.dlg->ui.help_button->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(rig.dlg->ui.help_button->hasFocus(), 30000);
        // Constructor arguments: native scan code, native virtual key, native modifiers.
        QKeyEvent shiftY(QEvent::KeyPress, Qt::Key_Y, Qt::ShiftModifier, 0, 0, 1);
        QApplication::sendEvent(rig.dlg.get(), &shiftY);
        QApplication::processEvents();
        otherState = rig.dlg->ui.body_name->hasFocus();
        QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::ShiftModifier, 0, 0, 529);
        QApplication::sendEvent(rig.dlg.get(), &y);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dlg->ui.body_name->hasFocus(), 30000);
        state529 = rig.dlg->ui.body_name->hasFocus();
    });
    QVERIFY(!otherState);
    QVERIFY(state529);
}

// Online mode follows the streamed pose. The streamed angles give R(1,0) = 1 and R(0,1) = -1. An
// untracked pose resets the kept rotation to identity and leaves the room button enabled; a body
// missing from the stream disables it.
void TestBodyDialog::onlineViewFollowsTheTrackedPose()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17, {{"sim stream body_pose b01", "100 200 1500 0 0 90"}}), qPrintable(rig.error));
    QVERIFY(rig.sim.setMeasurementState("mea"));
    bool checkable = false, roomButton = false;
    double r01 = 0.0, r10 = 0.0;
    QPixmap icon;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        checkable = rig.dlg->ui.online_checkbox->isEnabled();
        rig.dlg->ui.online_checkbox->click();
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(rig.dlg->view()->getTrackedBodyOrientation().data(1, 0) - 1.0) < 1e-3,
                                 30000);
        r01 = rig.dlg->view()->getTrackedBodyOrientation().data(0, 1);
        r10 = rig.dlg->view()->getTrackedBodyOrientation().data(1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dlg->ui.adjust_axes_to_room_button->isEnabled(), 30000);
        roomButton = true;
        // Quality -1: the kept rotation is reset, the buttons stay.
        QVERIFY(rig.sim.setParam("sim stream body_pose b01", "untracked"));
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(rig.dlg->view()->getTrackedBodyOrientation().data(0, 0) - 1.0) < 1e-6,
                                 30000);
        QVERIFY(rig.dlg->ui.adjust_axes_to_room_button->isEnabled());
        // Left out of the line: not tracked, the room buttons follow.
        QVERIFY(rig.sim.setParam("sim stream body_missing b01", "yes"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dlg->ui.adjust_axes_to_room_button->isEnabled(), 30000);
    });
    QVERIFY(checkable);
    QVERIFY(roomButton);
    QVERIFY(std::fabs(r01 + 1.0) < 1e-3);
    QVERIFY(std::fabs(r10 - 1.0) < 1e-3);
}

// A general tracked pose, as streamed: each room button sets the axes
// parallel to the room axes. A tracked orientation that is no rotation at all
// changes nothing, and each button says so.
void TestBodyDialog::roomButtonsTakeTheTrackedPose()
{
    BodyRig rig;
    QVERIFY2(rig.start(1, 17, {{"sim stream body_pose b01", "100 200 1500 0 30 20"}}), qPrintable(rig.error));
    QVERIFY(rig.sim.setMeasurementState("mea"));
    ModalAnswerer answers("QMessageBox");
    answers.setFallback("OK");
    bsMatrix y, z;
    y.rotationY(30);
    z.rotationZ(20);
    const bsMatrix tracked = y * z;   // the new axes are its rows
    QStringList faults, titles, texts;
    int boxesForPoses = -1;
    rig.open([&] {
        rig.dlg->ui.body_name->setCurrentIndex(0);
        rig.dlg->ui.online_checkbox->click();
        GLCanvas *view = rig.dlg->view();
        // 0.5 is the (0,2) entry that the 30-degree turn about y produces.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(view->getTrackedBodyOrientation().data(0, 2) - 0.5) < 1e-3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dlg->ui.adjust_axes_to_room_button->isEnabled(), 30000);
        const QList<QPushButton *> buttons{rig.dlg->ui.adjust_axes_to_room_button, rig.dlg->ui.pushButton_due_to_room,
                                           rig.dlg->ui.pushButton_due_to_room_0};
        for (QPushButton *b : buttons) {
            // Each button must add exactly one undo step and leave the body transformation equal
            // to the transpose of the tracked orientation: t(r,c) = tracked(c,r).
            const int before = view->body()->undoCount();
            b->click();
            const bsMatrix t = view->body()->give_my_transformation();
            bool parallel = view->body()->undoCount() == before + 1;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    parallel = parallel && std::fabs(t(r, c) - tracked(c, r)) < 1e-4;
            if (!parallel)
                faults << b->objectName();
        }
        // Valid poses bring up no message box.
        boxesForPoses = answers.seen();
        QVERIFY(rig.dlg->ui.apply_button->isEnabled());
        const bsMatrix kept = view->body()->give_my_transformation();
        // A shear is no rotation. Each button must show the same box and leave the transformation
        // as it was.
        bsMatrix sheared = bsMatrix::getIdentityMatrix();
        sheared(0, 1) = 0.5;
        for (QPushButton *b : buttons) {
            // Set before each click, because the next live pose tick would overwrite it.
            view->setTrackedBodyOrientation(sheared);   // before the next tick of the live pose
            b->click();
        }
        QTRY_COMPARE_WITH_TIMEOUT(answers.seen(), 3, 30000);
        titles = answers.titles();
        texts = answers.boxTexts();
        if (!(view->body()->give_my_transformation() == kept))
            faults << "changed by a sheared pose";
        // Closing asks whether to discard, and this answer accepts.
        answers.answer("Yes");   // closing asks whether to discard the changes
    });
    QCOMPARE(faults, QStringList());
    QCOMPARE(boxesForPoses, 0);
    const QString text = "The tracked orientation is not a valid rotation.\nThe body coordinate system was not changed.";
    const QString title = "Body Adjustment";
    QCOMPARE(titles, (QStringList{title, title, title}));
    QCOMPARE(texts, (QStringList{text, text, text}));
}

// An entry whose data has only two fields cannot be decoded. Selecting it in online mode shows one
// error box and goes offline, and stays at one box over ten timer ticks. The previous body is not
// kept loaded.
void TestBodyDialog::unreadableEntryGoesOfflineOnce()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    QVERIFY(rig.sim.setMeasurementState("mea"));
    ModalAnswerer answers("QMessageBox");
    answers.setFallback("OK");
    bool online = true, loaded = true;
    rig.open([&] {
        QComboBox *list = rig.dlg->ui.body_name;
        list->setCurrentIndex(0);
        rig.dlg->ui.online_checkbox->click();
        QVERIFY(rig.dlg->isOnline());
        // An entry whose data cannot be decoded: no kind to follow.
        list->addItem(QStringLiteral("broken"), QStringLiteral("standard|1"));
        list->setCurrentIndex(list->count() - 1);
        loaded = rig.dlg->view()->isBodyLoaded();
        QTRY_VERIFY_WITH_TIMEOUT(answers.seen() == 1, 30000);
        QSignalSpy ticks(rig.dlg->trackTimer(), &QTimer::timeout);
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= 10; }, 30000));   // ten ticks of the timer
        online = rig.dlg->isOnline();
    });
    QCOMPARE(answers.titles(), QStringList{"[Orvenalib] Error"});
    QCOMPARE(answers.boxTexts(), QStringList{"Unknown body type.\nGoing offline..."});
    QVERIFY(!online);
    // Nothing of the body shown before stays for the broken entry.
    QVERIFY(!loaded);
}

// The module takes its collaborators through set_param and returns the same single GUI element on
// every call. Building the dialog sends nothing to the Controller and creates no view.
void TestBodyDialog::module()
{
    BodyRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    BodyAdjustmentModule m;
    m.set_param("CommandManager", QVariant::fromValue(static_cast<IOManager *>(rig.io.get())));
    m.set_param("ModuleParent", QVariant::fromValue(static_cast<QWidget *>(&rig.mainWindow)));
    m.set_param("BackendVersions", QVariant::fromValue(&rig.versions));
    m.set_param("ObserverMode", false);
    const QList<_GuiElement *> first = m.get_gui_elements();
    const QList<_GuiElement *> second = m.get_gui_elements();
    QCOMPARE(first.size(), 1);
    QCOMPARE(second, first);
    QCOMPARE(m.get_module_version(), QStringLiteral("v3.1.4"));
    QCOMPARE(m.get_module_name(), QStringLiteral("GUI Body Adjustment"));
    const _GuiElement *e = first.at(0);
    QCOMPARE(e->action->text(), QStringLiteral("Body &adjustment"));
    QCOMPARE(e->action->shortcut(), QKeySequence(QStringLiteral("Shift+F6")));
    QCOMPARE(e->menu_name, QStringLiteral("&Calibration"));
    QCOMPARE(e->menu_position, 680);
    QCOMPARE(e->menu_order, 300);
    QCOMPARE(e->enabled_during_measurement, 0);
    auto *dialog = qobject_cast<BodyAdjustmentDialog *>(e->widget);
    QVERIFY(dialog);
    // Cheap to build: nothing asked of the Controller, no OpenGL context yet.
    QVERIFY(rig.lines().isEmpty());
    // The view is null until the dialog is shown.
    QVERIFY(!dialog->view());
    m.about_to_exit_module();
    m.exit_module();
}

// The axis being set is removed from the axes offered to keep, and the remaining axis is shown as
// calculated and disabled. OK emits the pair as enum values, where the rows show X, Y and Z as 0,
// 1 and 2; Cancel emits nothing.
void TestBodyDialog::setAxisDialog_data()
{
    QTest::addColumn<int>("toSet");
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("calculated");
    QTest::addColumn<int>("emittedKeep");
    QTest::newRow("start: X, keep Y") << 0 << "" << QStringList{"Y", "Z"} << "Z" << 1;
    QTest::newRow("Z to set") << 2 << "" << QStringList{"X", "Y"} << "Y" << 0;
    QTest::newRow("Y to set, keep Z") << 1 << "Z" << QStringList{"X", "Z"} << "X" << 2;
}

void TestBodyDialog::setAxisDialog()
{
    QFETCH(int, toSet);
    QFETCH(QString, keep);
    QFETCH(QStringList, offered);
    QFETCH(QString, calculated);
    QFETCH(int, emittedKeep);
    SetAxisDialog d(nullptr);
    QList<QPair<int, int>> emitted;
    connect(&d, &SetAxisDialog::setAxis, [&](abcAxis a, abcAxis b) { emitted.append({int(a), int(b)}); });
    d.ui.axisToSetComboBox->setCurrentIndex(toSet);
    if (!keep.isEmpty())
        d.ui.axisToPreserveComboBox->setCurrentText(keep);
    QStringList items;
    for (int i = 0; i < d.ui.axisToPreserveComboBox->count(); ++i)
        items << d.ui.axisToPreserveComboBox->itemText(i);
    QCOMPARE(items, offered);
    QCOMPARE(d.ui.axisToCalculateComboBox->currentText(), calculated);
    QVERIFY(!d.ui.axisToCalculateComboBox->isEnabled());
    d.ui.pushButton_cancel->click();
    QVERIFY(emitted.isEmpty());
    d.ui.pushButton_ok->click();
    QCOMPARE(emitted, (QList<QPair<int, int>>{{toSet, emittedKeep}}));
}

// Emission columns are x, y, z and angle. The last row has a nonzero emission yet is expected
// hidden, because its four values add up to 0.
void TestBodyDialog::tables_data()
{
    QTest::addColumn<QVector<double>>("emission");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no emission") << QVector<double>{0, 0, 0, 0} << false;
    QTest::newRow("z, 60 degrees") << QVector<double>{0, 0, 1, 60} << true;
    QTest::newRow("-x, 1 degree: sums to 0") << QVector<double>{-1, 0, 0, 1} << false;
}

void TestBodyDialog::tables()
{
    QFETCH(QVector<double>, emission);
    QFETCH(bool, shown);
    QWidget top;
    BodyTable t(&top);
    // The parent is shown so that isVisible reflects the table's own state.
    top.show();
    std::vector<bsVector> p = {bsVector(12.5, 0, -3), bsVector(1, 2, 3)};
    std::vector<Emission> e = {Emission(emission[0], emission[1], emission[2], emission[3]), Emission()};
    t.update_table_widgets(1, &p, &e);
    QCOMPARE(t.ui.tableWidget_data->rowCount(), 2);
    QCOMPARE(t.ui.tableWidget_data->item(0, 0)->text(), QStringLiteral("1"));
    // Positions are shown with two decimals.
    QCOMPARE(t.ui.tableWidget_data->item(0, 1)->text(), QStringLiteral("12.50"));
    QCOMPARE(t.ui.tableWidget_data->item(0, 3)->text(), QStringLiteral("-3.00"));
    QCOMPARE(t.ui.tableWidget_emissions->isVisible(), shown);
    QCOMPARE(t.ui.label_emissions->isVisible(), shown);
    if (shown)
        QCOMPARE(t.ui.tableWidget_emissions->item(0, 4)->text(), QStringLiteral("60.00"));
    // More positions than emissions: only the pairs are shown.
    p.push_back(bsVector(4, 5, 6));
    t.update_table_widgets(1, &p, &e);
    QCOMPARE(t.ui.tableWidget_data->rowCount(), 2);
}

// Widgets are used, so a QApplication is created.
QTEST_MAIN(TestBodyDialog)
#include "tst_body_dialog.moc"
