// The reference-point matching dialog against orvena2-sim: opening, tip
// measurements with the simulated tool, the point tables, files, and OK.
#include "MatchingRig.h"

#include "HoldFrames.h"
#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Returns an empty string when the cell has no item yet, so a comparison against a row that is not
// filled fails as a mismatch instead of dereferencing null.
QString cellText(QTableWidget *t, int row, int col)
{
    return t->item(row, col) ? t->item(row, col)->text() : QString();
}

// Joins the first three columns with single spaces: a point shown with two decimals at 30, 30, 30
// gives "30.00 30.00 30.00", the form replaceSelected compares against.
QString rowText(QTableWidget *t, int row)
{
    return cellText(t, row, 0) + ' ' + cellText(t, row, 1) + ' ' + cellText(t, row, 2);
}

// Looks the widget up by object name; a missing or renamed child yields null, and every caller
// dereferences the result directly.
template <typename T> T *child(AbcMatchingDialog *d, const char *name)
{
    return d->findChild<T *>(QLatin1String(name));
}

// The lamp is green: the tool was seen tracked in lines analysed while the dialog is open.
bool lampIsGreen(AbcMatchingDialog *d)
{
    // The pixmap is taken by value and only its centre pixel is sampled; green counts when its
    // green channel exceeds twice its red one, so (0, 200, 0) passes and (200, 0, 0) does not.
    const QImage lamp = child<QLabel>(d, "label_trackedIcon")->pixmap(Qt::ReturnByValue).toImage();
    const QColor middle = lamp.pixelColor(lamp.width() / 2, lamp.height() / 2);
    return middle.green() > 2 * middle.red();
}

// Measures `tip` with the measure button until `done`. A loaded machine can
// lose a frame of a hold (the link keeps the newest of queued datagrams): the
// hold then spans less than the duration and the dialog says the measurement
// failed, as the operator would see; only then is the same tip measured again.
bool measureTip(MatchingRig &rig, AbcMatchingDialog *d, const QString &tip, const std::function<bool()> &done)
{
    // The button, the report text and the hold counter are looked up once and reused by every
    // attempt.
    QPushButton *measure = child<QPushButton>(d, "w_measureButton");
    QTextEdit *text = child<QTextEdit>(d, "w_trafoText");
    HoldFrames frames(rig.io.get());
    // Up to five attempts: a failure explained by exactly one lost frame earns another try, and
    // any other failure ends the loop at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The tip is set again on each attempt, and the wait for an enabled button is the wait for
        // the dialog to see the tool tracked again.
        if (!rig.control("tool tips 1 " + tip) || !QTest::qWaitFor([&] { return measure->isEnabled(); }, 30000))
            return false;
        // Clearing first keeps a "Measurement failed" text from an earlier attempt from being read
        // as this attempt's outcome.
        text->clear();
        QTest::mouseClick(measure, Qt::LeftButton);
        const auto failed = [&] { return text->toPlainText().startsWith(QLatin1String("Measurement failed")); };
        // Either outcome ends the wait; `done` comes from the caller, for example the table having
        // grown by one row.
        if (!QTest::qWaitFor([&] { return done() || failed(); }, 60000))
            return false;
        // `done` is tested before the failure text, so a success wins when both happen to hold.
        if (done())
            return true;
        // Only a hold that lost exactly one frame counts as the loaded-machine case; anything else
        // is logged with the tip and the dialog's text and fails.
        if (frames.lostInLastHold(rig.sim, 1) != 1) {
            qWarning("A hold of %s that lost no frame failed: %s", qPrintable(tip), qPrintable(text->toPlainText()));
            return false;
        }
    }
    // All five attempts ended in explained failures.
    return false;
}

// Waits until the dialog has analysed `n` more of the tool's lines (the rig
// hands each line on before it counts the next), then lets the calls they
// queued for the GUI run: the stand-in's frames are the clock here.
bool framesPass(MatchingRig &rig, int n)
{
    // The baseline is taken before waiting, and the condition is strictly greater than from + n:
    // with 100 lines seen and n = 30, the wait ends at 131, so the 130th has been handed on to the
    // dialog.
    const int from = rig.forward.linesOf("6dmt2").size();
    if (!QTest::qWaitFor([&] { return rig.forward.linesOf("6dmt2").size() > from + n; }, 30000))
        return false;
    // Runs the events those lines queued for the GUI thread, so checks made right after see their
    // effect on the widgets.
    QCoreApplication::processEvents();
    return true;
}

// Measures the tips in turn, each adding a row to the measured points.
bool measureTips(MatchingRig &rig, AbcMatchingDialog *d, const QStringList &tips)
{
    // Each tip must add exactly one row: the target count is taken before the measurement, so a
    // measurement that replaces a row instead of appending one never satisfies it.
    QTableWidget *table = child<QTableWidget>(d, "tableWidget_measuredPoints");
    for (const QString &tip : tips) {
        const int rows = table->rowCount() + 1;
        if (!measureTip(rig, d, tip, [&] { return table->rowCount() == rows; }))
            return false;
    }
    return true;
}

} // namespace

// Every test builds its own MatchingRig, so each starts from a fresh simulator, link and dialog.
class TestMatchingDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noTool();
    void toolsListed();
    void measurementAppendsMean();
    void noiseAboveTolerance();
    void trackingLostEarly();
    void replaceSelected();
    void heldButtonStartsOnce();
    void matchAndApply();
    void largeSearchOffTheGuiThread();
    void referenceEditing();
    void filesThroughDialogs();
    void linesFromAnotherThread();
};

void TestMatchingDialog::initTestCase()
{
    // With native dialogs off, file choosers and message boxes are Qt widgets inside the process,
    // which the answering helper can reach while the modal loop runs.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestMatchingDialog::noTool()
{
    // Tip b01 is reported uncalibrated, so no tool can be offered.
    MatchingRig rig;
    QVERIFY2(rig.start({{"measurementtool tip_calibrated b01", "no"}}), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QCOMPARE(child<QLabel>(d, "label_error")->text(),
                 QStringLiteral("<b><font color=red>No Measurement Tool available!</font></b>"));
        QVERIFY(child<QLabel>(d, "label_error")->isVisible());
        QVERIFY(!child<QPushButton>(d, "w_measureButton")->isEnabled());
        QVERIFY(!child<QComboBox>(d, "comboBox_meatool")->isEnabled());
        QCOMPARE(child<QComboBox>(d, "comboBox_meatool")->count(), 0);
        // The status timer does not run: measuring stays off.
        QTest::qWait(450);
        QVERIFY(!child<QPushButton>(d, "w_measureButton")->isEnabled());
        // Reference points can still be edited.
        QTest::mouseClick(child<QPushButton>(d, "pushButton_addRefPoint"), Qt::LeftButton);
        QCOMPARE(child<QTableWidget>(d, "tableWidget_referencePoints")->rowCount(), 1);
        QVERIFY(child<QPushButton>(d, "pushButton_save")->isEnabled());
    });
    // After the dialog closes: no measurement was ever started, yet the dialog did ask for the
    // tool count and for b01's calibration.
    QCOMPARE(rig.starts(), 0);
    const QStringList lines = rig.sim.receivedLines();
    QVERIFY(lines.contains("orvena2 get measurementtool number_of_tools"));
    QVERIFY(lines.contains("orvena2 get measurementtool tip_calibrated b01"));
}

void TestMatchingDialog::toolsListed()
{
    MatchingRig rig;
    // Three tools with b02 uncalibrated: only tools 1 and 3 are listed, and each item's data holds
    // the tool number (3 for "M3").
    QVERIFY2(rig.start({{"measurementtool number_of_tools", "3"},
                        {"measurementtool tip_calibrated b01", "yes"},
                        {"measurementtool tip_calibrated b02", "no"},
                        {"measurementtool tip_calibrated b03", "yes"}}),
             qPrintable(rig.error));
    rig.open([&] {
        QComboBox *box = child<QComboBox>(rig.dlg.get(), "comboBox_meatool");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("M1"));
        QCOMPARE(box->itemText(1), QStringLiteral("M3"));
        QCOMPARE(box->itemData(1).toInt(), 3);
        QVERIFY(child<QLabel>(rig.dlg.get(), "label_error")->isHidden());
        // Choosing the second entry while open; the second opening reuses the same dialog object
        // and must still show it.
        box->setCurrentIndex(1);
    });
    // The chosen tool is kept for the next opening.
    rig.open([&] { QCOMPARE(child<QComboBox>(rig.dlg.get(), "comboBox_meatool")->currentIndex(), 1); });
}

void TestMatchingDialog::measurementAppendsMean()
{
    MatchingRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // A tip at (100, 200, 300) with noise 0.3, so the mean should land within 0.3 of the tip on
    // each axis.
    QVERIFY(rig.control("tool tips 1 100 200 300"));
    QVERIFY(rig.control("tool noise 1 0.3"));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QPushButton *measure = child<QPushButton>(d, "w_measureButton");
        // The tool is tracked: the lamp turns green.
        QTRY_VERIFY_WITH_TIMEOUT(lampIsGreen(d), 30000);
        QVERIFY(measure->isEnabled());
        // The hold counter is created before the click so it covers the whole hold; isRegistered
        // shows it is attached to the link.
        HoldFrames frames(rig.io.get());
        QVERIFY(frames.isRegistered());
        // The log is cleared just before the click, so the comparison sees only what the click
        // sends: duration, tolerance, then the start, in that order.
        rig.sim.clearLog();
        QTest::mouseClick(measure, Qt::LeftButton);
        QCOMPARE(rig.sim.receivedLines(),
                 (QStringList{"orvena2 get measurementtool measurement_duration b01",
                              "orvena2 get measurementtool measurement_tip_tolerance b01",
                              "orvena2 measurementtool start_measurement b01"}));
        QTableWidget *table = child<QTableWidget>(d, "tableWidget_measuredPoints");
        const auto measured = [&] { return table->rowCount() == 1; };
        QTextEdit *text = child<QTextEdit>(d, "w_trafoText");
        const auto failed = [&] { return text->toPlainText().startsWith(QLatin1String("Measurement failed")); };
        // Either the row appears or the failure text does; the next block decides whether a
        // failure is acceptable.
        QVERIFY(QTest::qWaitFor([&] { return measured() || failed(); }, 60000));
        // Only a hold that lost a frame on a loaded machine is measured again.
        if (!measured()) {
            QVERIFY2(frames.lostInLastHold(rig.sim, 1) == 1, qPrintable(text->toPlainText()));
            QVERIFY(measureTip(rig, d, "100 200 300", measured));
        }
        // The stored mean, not the table text, is checked against the tip; the table row is
        // printed on failure.
        const bsVector p = d->getMP(0);
        QVERIFY2(std::fabs(p.x - 100) < 0.3 && std::fabs(p.y - 200) < 0.3 && std::fabs(p.z - 300) < 0.3,
                 qPrintable(rowText(table, 0)));
        // The table shows x with two decimals, e.g. 100.004 as "100.00".
        QCOMPARE(cellText(table, 0, 0), QString::number(p.x, 'f', 2));
        QCOMPARE(child<QProgressBar>(d, "progressBar")->value(), 0);
        // The measurement is over: no second point arrives.
        QVERIFY(framesPass(rig, 30));
        QCOMPARE(table->rowCount(), 1);
        QVERIFY(child<QPushButton>(d, "pushButton_clearMeaPoints")->isEnabled());
        // A single measured point is not enough to evaluate a transformation.
        QCOMPARE(child<QTextEdit>(d, "w_trafoText")->toPlainText(),
                 QStringLiteral("Cannot evaluate the transformation : not enough points."));
    });
}

void TestMatchingDialog::noiseAboveTolerance()
{
    MatchingRig rig;
    // Tolerance 1.5 against noise 3, so the hold must be refused.
    QVERIFY2(rig.start({{"measurementtool measurement_tip_tolerance b01", "1.5"}}), qPrintable(rig.error));
    QVERIFY(rig.control("tool tips 1 0 0 500"));
    QVERIFY(rig.control("tool noise 1 3"));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "w_measureButton")->isEnabled(), 30000);
        QTest::mouseClick(child<QPushButton>(d, "w_measureButton"), Qt::LeftButton);
        QTextEdit *text = child<QTextEdit>(d, "w_trafoText");
        QTRY_VERIFY_WITH_TIMEOUT(text->toPlainText().startsWith(QStringLiteral("Measurement failed :")), 30000);
        // Variance and standard deviation are each captured with exactly two decimals.
        const QRegularExpression re(QStringLiteral("^Measurement failed :\nTip moved too much during measurement:\n\t"
                                                   "o Variance = (\\d+\\.\\d\\d)\n\to Standard deviation = (\\d+\\.\\d\\d)$"));
        const QRegularExpressionMatch m = re.match(text->toPlainText());
        // On a mismatch the received tool and time lines are dumped to help diagnose the report.
        if (!m.hasMatch())
            for (const QByteArray &l : rig.forward.linesOf("6dmt2") + rig.forward.linesOf("ts"))
                qDebug() << l;
        QVERIFY2(m.hasMatch(), qPrintable(text->toPlainText()));
        // The reported deviation must exceed the 1.5 tolerance that caused the refusal.
        QVERIFY(m.captured(2).toDouble() > 1.5);
        // The variance must be the square of the deviation within 0.05, which leaves room for both
        // being rounded: a deviation of 2.10 allows a variance near 4.41.
        QVERIFY(std::fabs(m.captured(1).toDouble() - std::pow(m.captured(2).toDouble(), 2)) < 0.05);
        // A refused hold adds no point.
        QCOMPARE(child<QTableWidget>(d, "tableWidget_measuredPoints")->rowCount(), 0);
    });
}

void TestMatchingDialog::trackingLostEarly()
{
    MatchingRig rig;
    // A duration of 30 keeps the hold running long enough to lose the tool midway.
    QVERIFY2(rig.start({{"measurementtool measurement_duration b01", "30"}}), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "w_measureButton")->isEnabled(), 30000);
        QTest::mouseClick(child<QPushButton>(d, "w_measureButton"), Qt::LeftButton);
        QProgressBar *bar = child<QProgressBar>(d, "progressBar");
        // The bar's range is the duration times 100: 30 gives 3000.
        QCOMPARE(bar->maximum(), 3000);
        // A value above 20 shows the measurement is under way before the tool is lost.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 20, 30000);
        QVERIFY(rig.control("tool lost 1 yes"));
        QTextEdit *text = child<QTextEdit>(d, "w_trafoText");
        // Losing the tool gives the short failure text, without the variance lines of the noise
        // case.
        QTRY_COMPARE_WITH_TIMEOUT(text->toPlainText(),
                                  QStringLiteral("Measurement failed :\nTip moved too much during measurement"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, 30000);
        // The interrupted hold adds no point.
        QCOMPARE(child<QTableWidget>(d, "tableWidget_measuredPoints")->rowCount(), 0);
        // Lost: the lamp turns red and measuring is off.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QPushButton>(d, "w_measureButton")->isEnabled(), 30000);
    });
}

void TestMatchingDialog::replaceSelected()
{
    MatchingRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTableWidget *table = child<QTableWidget>(d, "tableWidget_measuredPoints");
        QCheckBox *replace = child<QCheckBox>(d, "w_replaceCheckBox");
        // Two tips are measured first so there is a row to replace and one to keep.
        QVERIFY(measureTips(rig, d, {"10 10 10", "20 20 20"}));
        // Replace is only offered while a measured row is selected.
        QVERIFY(!replace->isEnabled());
        table->setCurrentCell(0, 0);
        QVERIFY(replace->isEnabled());
        replace->setChecked(true);
        // Replacing does not grow the table, so success is read from row 0's text instead of the
        // row count.
        QVERIFY(measureTip(rig, d, "30 30 30", [&] { return rowText(table, 0) == QLatin1String("30.00 30.00 30.00"); }));
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(rowText(table, 1), QStringLiteral("20.00 20.00 20.00"));
        // The stored points follow the table: still two, with row 1 untouched.
        QCOMPARE(int(d->getMPCount()), 2);
    });
}

void TestMatchingDialog::heldButtonStartsOnce()
{
    MatchingRig rig;
    // A 0.4 duration lets each measurement finish while the button is still held.
    QVERIFY2(rig.start({{"measurementtool measurement_duration b01", "0.4"}}), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        // A press counts from lines seen while open (one held since before needs a new press).
        QTRY_VERIFY_WITH_TIMEOUT(lampIsGreen(d), 30000);
        QVERIFY(rig.control("tool button 1 1 yes"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.starts(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(child<QTableWidget>(d, "tableWidget_measuredPoints")->rowCount(), 1, 30000);
        // Forty lines with the button still down: a held button does not restart once the
        // measurement ends.
        QVERIFY(framesPass(rig, 40));   // many lines with the button still held
        QCOMPARE(rig.starts(), 1);
        QVERIFY(rig.control("tool button 1 1 no"));
        // Releasing does not start anything either.
        QVERIFY(framesPass(rig, 10));
        QCOMPARE(rig.starts(), 1);
        // A device button starts the next one, once.
        QCOMPARE(rig.io->set_par("output active chmon 6df2 yes"), 0);
        QVERIFY(rig.control("navrod button 1 2 yes"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.starts(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(child<QTableWidget>(d, "tableWidget_measuredPoints")->rowCount(), 2, 30000);
        QVERIFY(framesPass(rig, 30));
        QCOMPARE(rig.starts(), 2);
        QVERIFY(rig.control("navrod button 1 2 no"));
    });
    // Closed: a press starts nothing.
    QVERIFY(rig.control("tool button 1 1 yes"));
    QVERIFY(framesPass(rig, 30));
    QCOMPARE(rig.starts(), 2);
    QVERIFY(rig.control("tool button 1 1 no"));
}

void TestMatchingDialog::matchAndApply()
{
    MatchingRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // The object's points, and where they are in the room (30 degrees about z, shifted).
    const std::vector<bsVector> ref{{0, 0, 0}, {200, 0, 0}, {0, 100, 0}, {50, 50, 80}};
    QStringList tips;
    std::vector<bsVector> room;
    for (const bsVector &p : ref) {
        const double a = M_PI / 6;
        // For example (200, 0, 0) becomes (273.205, 100, 900): 200·cos30 + 100, 200·sin30, 0 +
        // 900.
        room.emplace_back(std::cos(a) * p.x - std::sin(a) * p.y + 100, std::sin(a) * p.x + std::cos(a) * p.y, p.z + 900);
        // Six decimals keep the tips close enough to the exact room points for the 0.01 check at
        // the end.
        tips << QString("%1 %2 %3").arg(room.back().x, 0, 'f', 6).arg(room.back().y, 0, 'f', 6).arg(room.back().z, 0, 'f', 6);
    }
    // Measured in another order than the reference points.
    const QStringList measured{tips[2], tips[0], tips[3], tips[1]};
    QFile file(rig.home.path() + "/jig.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each line holds an index and x y z, matching the four reference points.
    file.write("1 0 0 0\n2 200 0 0\n3 0 100 0\n4 50 50 80\n");
    file.close();
    ModalAnswerer answers;
    // The spy exists before opening, so the emission on OK is recorded.
    QSignalSpy applied(rig.dlg.get(), &AbcMatchingDialog::applyTrafoRequest);
    const int result = rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        // The file answer is queued before the click because the chooser is modal.
        answers.answerFile(file.fileName());
        QTest::mouseClick(child<QPushButton>(d, "w_loadButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(d->getRPCount()), 4, 30000);
        QVERIFY(measureTips(rig, d, measured));
        QCOMPARE(child<QTableWidget>(d, "tableWidget_measuredPoints")->rowCount(), 4);
        QPushButton *ok = child<QPushButton>(d, "w_applyButton");
        // OK turns on once a fit is found; on timeout the report explains why.
        QTRY_VERIFY2_WITH_TIMEOUT(ok->isEnabled(), qPrintable(child<QTextEdit>(d, "w_trafoText")->toPlainText()), 30000);
        const QString report = child<QTextEdit>(d, "w_trafoText")->toPlainText();
        // Zero may come out as -0.00 from the fit.
        QVERIFY2(report.contains(QRegularExpression(QStringLiteral(
                     "\n Point 1 -> 2 : \\(-?0\\.00, -?0\\.00, -?0\\.00\\) ; distance to reference point = 0\\.00\n"))),
                 qPrintable(report));
        QVERIFY(report.contains(QRegularExpression(QStringLiteral("\n Point 2 -> 4 : \\(200\\.00, -?0\\.00, -?0\\.00\\)"))));
        QVERIFY(report.contains(QStringLiteral("\n Point 4 -> 3 : (50.00, 50.00, 80.00) ; distance to reference point = 0.00\n")));
        // Order preserved: the measured order does not fit.
        child<QCheckBox>(d, "w_orderCheckBox")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(
            !child<QTextEdit>(d, "w_trafoText")->toPlainText().contains("distance to reference point = 0.00\n"), 30000);
        // Releasing the order constraint searches again, and OK returns once the fit is back.
        child<QCheckBox>(d, "w_orderCheckBox")->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 30000);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(applied.count(), 1);
    // The emitted matrix must carry each reference point onto its room point within 0.01.
    const bsMatrix m = applied.at(0).at(0).value<bsMatrix>();
    for (size_t i = 0; i < ref.size(); ++i) {
        const bsVector d = m * ref[i] - room[i];
        QVERIFY(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 0.01);
    }
    // Reopened: the points are still there; Cancel emits nothing.
    rig.open([&] { QCOMPARE(int(rig.dlg->getRPCount()), 4); });
    QCOMPARE(applied.count(), 1);
}

// Seven points: the search runs on a worker; the text says so, OK waits for
// it, and an edit meanwhile wins over the older run.
void TestMatchingDialog::largeSearchOffTheGuiThread()
{
    MatchingRig rig;
    // A short hold duration keeps seven measurements quick.
    QVERIFY2(rig.start({{"measurementtool measurement_duration b01", "0.3"}}), qPrintable(rig.error));
    const std::vector<bsVector> ref{{0, 0, 0},    {300, 0, 0},  {0, 200, 0},   {40, 50, 90},
                                    {250, 180, 30}, {120, -60, 10}, {-80, 140, 60}};
    QByteArray file;
    QStringList tips;
    for (size_t i = 0; i < ref.size(); ++i) {
        // Lines of index and x y z, e.g. "2 300 0 0" for the second point.
        file += QByteArray::number(int(i) + 1) + ' ' + QByteArray::number(ref[i].x) + ' ' + QByteArray::number(ref[i].y)
                + ' ' + QByteArray::number(ref[i].z) + '\n';
    }
    // The tips are the reference points shifted by (500, -100, 800), measured in this scrambled
    // order.
    const std::vector<int> order{5, 2, 0, 3, 6, 1, 4};   // measured k touches reference order[k]
    for (int k : order)
        tips << QString("%1 %2 %3").arg(ref[size_t(k)].x + 500).arg(ref[size_t(k)].y - 100).arg(ref[size_t(k)].z + 800);
    QFile f(rig.home.path() + "/seven.txt");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    ModalAnswerer answers;
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        answers.answerFile(f.fileName());
        QTest::mouseClick(child<QPushButton>(d, "w_loadButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(d->getRPCount()), 7, 30000);
        QVERIFY(measureTips(rig, d, tips));
        QPushButton *ok = child<QPushButton>(d, "w_applyButton");
        QTextEdit *text = child<QTextEdit>(d, "w_trafoText");
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 30000);
        const QString found = text->toPlainText();
        for (int i = 0; i < 7; ++i) {
            // k is where reference i sits in `order`: reference 1 (i = 0) was measured third, so
            // the report must contain "Point 1 -> 3".
            const int k = int(std::find(order.begin(), order.end(), i) - order.begin());
            QVERIFY2(found.contains(QString("\n Point %1 -> %2 : ").arg(i + 1).arg(k + 1)), qPrintable(found));
        }
        QCheckBox *keep = child<QCheckBox>(d, "w_orderCheckBox");
        // With the order kept, evaluation finishes before setChecked returns, so the text changes
        // at once.
        keep->setChecked(true);   // quick: on the GUI thread
        const QString ordered = text->toPlainText();
        QVERIFY(ordered != found);
        keep->setChecked(false);
        // Unchecking starts the search on a worker: the text shows the placeholder, OK is off and
        // isEvaluating is true.
        QCOMPARE(text->toPlainText(), QStringLiteral("Evaluating the transformation ..."));
        QVERIFY(!ok->isEnabled());
        QVERIFY(d->isEvaluating());
        // Checking again before the worker ends shows the ordered result immediately.
        keep->setChecked(true);   // the latest edit wins over the running search
        QCOMPARE(text->toPlainText(), ordered);
        // After 1.5 seconds the older search's result must still not have replaced it.
        QTest::qWait(1500);
        QCOMPARE(text->toPlainText(), ordered);
        keep->setChecked(false);
        // A final uncheck searches again and must reach the same report as the first search.
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 30000);
        QCOMPARE(text->toPlainText(), found);
    });
}

void TestMatchingDialog::referenceEditing()
{
    MatchingRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers;
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTableWidget *refs = child<QTableWidget>(d, "tableWidget_referencePoints");
        QPushButton *remove = child<QPushButton>(d, "pushButton_removeRefPoint");
        QTest::mouseClick(child<QPushButton>(d, "pushButton_addRefPoint"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d, "pushButton_addRefPoint"), Qt::LeftButton);
        // A comma is read as a decimal point and the value cut, not rounded, to two decimals:
        // 12.3456 becomes 12.34 both in the cell and in the stored point.
        refs->item(0, 0)->setText(QStringLiteral("12,3456"));
        QCOMPARE(cellText(refs, 0, 0), QStringLiteral("12.34"));
        QCOMPARE(d->getRP(0).x, 12.34);
        // The answer is queued before the edit because the error box opens from inside the edit.
        answers.answer(QStringLiteral("OK"));
        refs->item(1, 2)->setText(QStringLiteral("abc"));
        QVERIFY(answers.waitForSeen(1));
        QCOMPARE(answers.texts().value(0), QStringLiteral("'abc' is not a number!"));
        QCOMPARE(answers.titles().value(0), QStringLiteral("Error"));
        // The rejected entry resets the cell to 0.00.
        QCOMPARE(cellText(refs, 1, 2), QStringLiteral("0.00"));
        // Two reference points and no measured ones are not enough to evaluate.
        QCOMPARE(child<QTextEdit>(d, "w_trafoText")->toPlainText(),
                 QStringLiteral("Cannot evaluate the transformation : not enough points."));
        // Remove, answered No: the row stays, the button is disabled.
        refs->setCurrentCell(1, 0);
        // setCurrentCell does not emit cellClicked, so it is emitted by hand to enable Remove.
        emit refs->cellClicked(1, 0);
        QVERIFY(remove->isEnabled());
        answers.answer(QStringLiteral("No"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(answers.waitForSeen(2));
        QCOMPARE(answers.texts().value(1), QStringLiteral("Remove row 2?"));
        QCOMPARE(refs->rowCount(), 2);
        // Answering No keeps the row but still turns Remove off.
        QVERIFY(!remove->isEnabled());
        answers.answer(QStringLiteral("Yes"));
        refs->setCurrentCell(0, 0);
        // Remove is turned back on by hand, since it stays off after the No.
        remove->setEnabled(true);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(answers.waitForSeen(3));
        QCOMPARE(refs->rowCount(), 1);
        QCOMPARE(int(d->getRPCount()), 1);
        // Row 0 is gone; the remaining row is the former row 2, whose z was reset to 0.00.
        QCOMPARE(cellText(refs, 0, 2), QStringLiteral("0.00"));
    });
}

void TestMatchingDialog::filesThroughDialogs()
{
    MatchingRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    ModalAnswerer answers;
    const QString dir = rig.home.path();
    // Content with no point lines, to provoke the unknown-format error.
    QFile hello(dir + "/hello.txt");
    QVERIFY(hello.open(QIODevice::WriteOnly));
    hello.write("hello");
    hello.close();
    QFile header(dir + "/header.txt");
    QVERIFY(header.open(QIODevice::WriteOnly));
    // A text first line followed by three points: the header is skipped and three rows load.
    header.write("points of the jig\n1 0 0 0\n2 100 0 0\n3 0 100 0");
    header.close();
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTableWidget *refs = child<QTableWidget>(d, "tableWidget_referencePoints");
        // Nothing to save yet: the button is off, and the save refuses anyway.
        QVERIFY(!child<QPushButton>(d, "pushButton_save")->isEnabled());
        answers.answer(QStringLiteral("OK"));
        // A disabled button ignores clicks, so the slot is invoked directly to show the save still
        // refuses.
        QMetaObject::invokeMethod(d, "on_pushButton_save_clicked");
        QVERIFY(answers.waitForSeen(1));
        QCOMPARE(answers.texts().value(0), QStringLiteral("Nothing to save."));

        answers.answerFile(dir + "/header.txt");
        QTest::mouseClick(child<QPushButton>(d, "w_loadButton"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(refs->rowCount(), 3, 30000);
        QCOMPARE(rowText(refs, 1), QStringLiteral("100.00 0.00 0.00"));
        QCOMPARE(int(d->getRPCount()), 3);

        answers.answerFile(dir + "/hello.txt");
        answers.answer(QStringLiteral("OK"));
        QTest::mouseClick(child<QPushButton>(d, "w_loadButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(answers.texts().contains(QStringLiteral("Unknown format !")), 30000);
        QVERIFY(answers.titles().contains(QStringLiteral("Error loading file")));
        // A failed load leaves the earlier rows in place.
        QCOMPARE(refs->rowCount(), 3);

        refs->item(0, 0)->setText(QStringLiteral("1.5"));
        // The name is padded with spaces and has no extension; the file lands at saved.txt, so the
        // name is trimmed and ".txt" appended.
        answers.answerFile(QStringLiteral(" ") + dir + "/saved ");
        QTest::mouseClick(child<QPushButton>(d, "pushButton_save"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir + "/saved.txt"), 30000);
        QFile saved(dir + "/saved.txt");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Each line is the row index and the three values with two decimals.
        QCOMPARE(saved.readAll(), QByteArray("1 1.50 0.00 0.00\n2 100.00 0.00 0.00\n3 0.00 100.00 0.00\n"));

        // A target that cannot be written (the name with ".txt" is a folder):
        // a box names the file and the reason.
        QVERIFY(QDir(dir).mkdir(QStringLiteral("taken.txt")));
        answers.answerFile(dir + "/taken");
        answers.answer(QStringLiteral("OK"));
        QTest::mouseClick(child<QPushButton>(d, "pushButton_save"), Qt::LeftButton);
        // The box must name the full target path and add a reason after the colon.
        const QString prefix = "Unable to save '" + dir + "/taken.txt': ";
        QTRY_VERIFY_WITH_TIMEOUT(!answers.texts().filter(prefix).isEmpty(), 30000);
        QVERIFY(answers.texts().filter(prefix).first().size() > prefix.size());
    });
}

// Lines analysed on another thread while the operator edits the points
// (meant for the sanitizer build): the measured points arrive whole.
void TestMatchingDialog::linesFromAnotherThread()
{
    MatchingRig rig;
    // A 1.0 duration keeps each hold shorter than one 120-frame press of the feeder below.
    QVERIFY2(rig.start({{"measurementtool measurement_duration b01", "1.0"}}), qPrintable(rig.error));
    rig.open([&] {
        AbcMatchingDialog *d = rig.dlg.get();
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "w_measureButton")->isEnabled(), 30000);
        // This click makes the dialog read duration and tolerance while the link still answers.
        QTest::mouseClick(child<QPushButton>(d, "w_measureButton"), Qt::LeftButton);   // reads duration and tolerance
        char reply[IOManager::kReplySize] = "";
        // The simulator stops sending, so only the feeder's lines reach the dialog from here on.
        rig.io->execute_cmd(reply, "orvena2 tracking stop");
        // From here on only this thread's lines: the stand-in's lines still
        // on their way no longer reach the dialog (the link refuses the
        // change while it hands out a line).
        for (const char *k : MatchingRig::kKeys)
            QVERIFY(QTest::qWaitFor([&] { return rig.io->unregister_request(k, &rig.forward) == 0; }, 30000));
        std::atomic<bool> stop{false};
        // The feeder calls the dialog from a second thread while the GUI thread edits the
        // reference points.
        std::thread feeder([&] {
            double t = 1000.0;
            int frame = 0;
            char line[512];
            while (!stop) {
                // The button is down for 120 of every 140 frames, so each block of 140 gives one
                // fresh press.
                const int button0 = frame % 140 < 120 ? 1 : 0;
                snprintf(line, sizeof(line), "ts %.3f", t);
                d->set_ascii_data("ts", line);
                snprintf(line, sizeof(line),
                         "6dmt2 1 1 [0 1.000 2 0.000][%.3f 2.000 3.000][1 0 0 0 1 0 0 0 1][%d][0 0 0 0 0 0]",
                         1.0 + (frame / 140) % 7, button0);
                d->set_ascii_data("6dmt2", line);
                t += 0.01;
                ++frame;
                // Sleeping every 20 frames lets the GUI thread run between bursts.
                if (frame % 20 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        QTableWidget *refs = child<QTableWidget>(d, "tableWidget_referencePoints");
        // Sixty rows added and edited, with short waits that let queued calls from the feeder's
        // lines run.
        for (int i = 0; i < 60; ++i) {
            QTest::mouseClick(child<QPushButton>(d, "pushButton_addRefPoint"), Qt::LeftButton);
            refs->item(refs->rowCount() - 1, 0)->setText(QString::number(i));
            QTest::qWait(5);
        }
        // At least three measured points show that several presses were completed.
        QTRY_VERIFY_WITH_TIMEOUT(d->getMPCount() >= 3, 30000);
        stop = true;
        feeder.join();
        // The short wait lets the calls the last lines queued finish before the points are read.
        QTest::qWait(50);
        for (unsigned i = 0; i < d->getMPCount(); ++i) {
            const bsVector p = d->getMP(i);
            // A point mixing frames from two blocks would have a fractional x, so a whole x in
            // 1..7 and y exactly 2 show each point came from one block intact.
            QVERIFY(p.x >= 1.0 && p.x <= 7.0 && p.x == std::floor(p.x));
            QCOMPARE(p.y, 2.0);
        }
    });
}

// Creates the application object and runs the slots in their declared order.
QTEST_MAIN(TestMatchingDialog)
#include "tst_matching_dialog.moc"
