// The small shared dialogs: countdown, modulated-flash check (against the
// stand-in Controller), the finger-tracking check-box delegate and the body
// calibration result dialog.

#include "BodyCalibrationResultDlg.h"
#include "CalTestSupport.h"
#include "CheckModulatedFlashDlg.h"
#include "CheckboxDelegate.h"
#include "CountdownDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLCDNumber>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// Records the check-box options the delegate hands to the style.
class RecordingStyle : public QProxyStyle
{
public:
    // One recorded draw: state flags, caption, the active button-text colour, the rectangle, and
    // whether a widget was passed.
    struct Call {
        QStyle::State state;
        QString text;
        QColor buttonText;
        QRect rect;
        bool withWidget;
    };
    QList<Call> calls;

    // Only check-box draws are recorded. The call still goes on to the base style, so painting
    // happens as usual.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_CheckBox) {
            if (auto *b = qstyleoption_cast<const QStyleOptionButton *>(option))
                const_cast<RecordingStyle *>(this)->calls.append(
                    {b->state, b->text, b->palette.color(QPalette::Active, QPalette::ButtonText), b->rect,
                     widget != nullptr});
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A cell with no item reads as empty text, so empty cells compare equal to "".
QString cellText(QTableWidget *t, int row, int col)
{
    QTableWidgetItem *item = t->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

class TestCalibrationWidgets : public QObject
{
    Q_OBJECT

private slots:
    void countdownEnds_data();
    void countdownEnds();
    void countdownTicks_data();
    void countdownTicks();
    void countdownDisplayAndFont();
    void delegatePaint_data();
    void delegatePaint();
    void delegateEditing();
    void flashCheck_data();
    void flashCheck();
    void resultFromRecord();
    void resultHeaderNotCut();
    void resultDetails_data();
    void resultDetails();
    void resultFromController();
    void resultKeys();
    void tableBoolsOutOfRange();
};

void TestCalibrationWidgets::countdownEnds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("button");   // empty: let it run out
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("minMs");   // coarse timers may fire a little early
    QTest::addColumn<int>("ticks");   // until the end; -1: ended by the operator before the count ran out

    // Two seconds end after two ticks, with remaining 0. At least 1500 ms must pass, less than
    // 2000 because coarse timers may fire early.
    QTest::newRow("runs out") << 2 << "" << 1 << 1500 << 2;
    // 0 and -3 both end at the first tick, about a second in, so 700 ms is the lower bound.
    QTest::newRow("zero ends at the first tick") << 0 << "" << 1 << 700 << 1;
    QTest::newRow("negative ends at the first tick") << -3 << "" << 1 << 700 << 1;
    // Operator rows end while the count still runs: "Start now" accepts with 1, Cancel and Escape
    // give 0.
    QTest::newRow("start now") << 60 << "Start now" << 1 << 0 << -1;
    QTest::newRow("cancel") << 60 << "Cancel" << 0 << 0 << -1;
    QTest::newRow("escape") << 60 << "escape" << 0 << 0 << -1;
}

void TestCalibrationWidgets::countdownEnds()
{
    QFETCH(int, seconds);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(int, minMs);
    QFETCH(int, ticks);

    CountdownDlg dlg(nullptr);
    // setMessage sets the text and the count and starts the ticking.
    dlg.setMessage(QStringLiteral("Get ready"), seconds);
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("msg"))->text(), QStringLiteral("Get ready"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Waiting"));
    // With no button the countdown runs out; returning true counts as answered without touching
    // the dialog.
    ModalAnswerer watcher("CountdownDlg", [&](QWidget *w, int) {
        if (button.isEmpty())
            return true;
        if (button == "escape") {
            QTest::keyClick(w, Qt::Key_Escape);
            return true;
        }
        return clickButton(w, button);
    });
    Watchdog watchdog(30000);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dlg.exec(), result);
    QVERIFY(!watchdog.fired());
    QVERIFY2(timer.elapsed() >= minMs, qPrintable(QString::number(timer.elapsed())));
    // The end comes at the tick that reaches zero, or with the operator's
    // choice while the count still runs.
    if (ticks >= 0)
        QCOMPARE(dlg.remainingSeconds(), seconds - ticks);
    else
        QVERIFY2(dlg.remainingSeconds() > 0, qPrintable(QString::number(dlg.remainingSeconds())));
}

void TestCalibrationWidgets::countdownTicks_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("counts");   // after setMessage, then after each tick

    // After setMessage the count equals the seconds given, and each tick takes one away.
    QTest::newRow("two seconds") << 2 << QList<int>{2, 1, 0};
    QTest::newRow("five seconds") << 5 << QList<int>{5, 4, 3, 2, 1, 0};
    // 0 goes to -1 at its first tick and -3 to -4, and that first tick ends the dialog.
    QTest::newRow("zero") << 0 << QList<int>{0, -1};
    QTest::newRow("negative") << -3 << QList<int>{-3, -4};
}

// The length of a countdown: a repeating tick of 1000 ms, one second less
// per tick, and the end at the tick that reaches zero, not one later. The
// ticks are given here one by one; no event loop runs the timer itself.
void TestCalibrationWidgets::countdownTicks()
{
    QFETCH(int, seconds);
    QFETCH(QList<int>, counts);

    CountdownDlg dlg(nullptr);
    QLCDNumber *lcd = dlg.findChild<QLCDNumber *>(QStringLiteral("lcdNumber"));
    QVERIFY(lcd);
    // The timer stays idle until setMessage starts it.
    QVERIFY(!dlg.tickTimer().isActive());
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.setMessage(QString(), seconds);
    QVERIFY(dlg.tickTimer().isActive());
    QCOMPARE(dlg.tickTimer().interval(), 1000);
    QVERIFY(!dlg.tickTimer().isSingleShot());
    for (int i = 0; i < counts.size(); ++i) {
        // updateCountdown is invoked by name through the meta-object, standing in for one timer
        // tick. The call fails, and so does the test, if no invokable method has that name.
        if (i > 0)
            QVERIFY(QMetaObject::invokeMethod(&dlg, "updateCountdown"));
        QCOMPARE(dlg.remainingSeconds(), counts.at(i));
        // Negative counts need a sign that the one-digit display has no room for, so only the
        // count itself is compared.
        if (counts.at(i) >= 0)
            QCOMPARE(lcd->intValue(), counts.at(i));
        // Accepted at the last tick only.
        QCOMPARE(accepted.count(), i == counts.size() - 1 && i > 0 ? 1 : 0);
    }
    // The result is Accepted after the last tick in every row.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestCalibrationWidgets::countdownDisplayAndFont()
{
    CountdownDlg dlg(nullptr);
    QLCDNumber *lcd = dlg.findChild<QLCDNumber *>(QStringLiteral("lcdNumber"));
    QVERIFY(lcd);
    // One digit: 7 fits, 11 does not.
    QCOMPARE(lcd->digitCount(), 1);
    QSignalSpy overflow(lcd, &QLCDNumber::overflow);
    dlg.setMessage(QString(), 7);
    QCOMPARE(lcd->intValue(), 7);
    QCOMPARE(overflow.count(), 0);
    // Two digits do not fit: the display keeps its figure, the count runs on.
    dlg.setMessage(QString(), 11);
    QCOMPARE(overflow.count(), 1);
    // The real one-second timer is waited on, with 30 s allowed. 10 still needs two digits and
    // overflows again; 9 fits and shows.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.remainingSeconds(), 10, 30000);
    QCOMPARE(overflow.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(dlg.remainingSeconds(), 9, 30000);
    QCOMPARE(lcd->intValue(), 9);
    QCOMPARE(overflow.count(), 2);
    // The dialog opens at a fixed size.
    QCOMPARE(dlg.size(), QSize(186, 180));

    // The designed family where it is installed, else the default one.
    const bool installed = QFontDatabase().families().contains(QStringLiteral("Microsoft Sans Serif"));
    QCOMPARE(dlg.font().family(),
             installed ? QStringLiteral("Microsoft Sans Serif") : QApplication::font().family());
}

void TestCalibrationWidgets::delegatePaint_data()
{
    QTest::addColumn<QString>("fingers");   // column 10; "-" for no item
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("text");

    // fingers is row 1, column 10 of the finger model. Three or four fingers give a live box
    // captioned "3 -> 5" in column 3.
    QTest::newRow("three fingers, true") << "3" << true << 3 << true << true << "3 -> 5";
    QTest::newRow("three fingers, false") << "3" << false << 3 << true << false << "3 -> 5";
    QTest::newRow("four fingers") << "4" << true << 3 << true << true << "3 -> 5";
    // Five fingers grey the box out; it is then drawn neither on nor off, whatever the value.
    QTest::newRow("five fingers greyed") << "5" << true << 3 << false << false << "3 -> 5";
    QTest::newRow("five fingers false greyed") << "5" << false << 3 << false << false << "3 -> 5";
    // Text that is no number, and no item at all, both count as three fingers.
    QTest::newRow("no number counts as three") << "many" << true << 3 << true << true << "3 -> 5";
    QTest::newRow("no item counts as three") << "-" << true << 3 << true << true << "3 -> 5";
    QTest::newRow("other column has no text") << "3" << true << 4 << true << true << "";
}

void TestCalibrationWidgets::delegatePaint()
{
    QFETCH(QString, fingers);
    QFETCH(bool, value);
    QFETCH(int, column);
    QFETCH(bool, live);
    QFETCH(bool, on);
    QFETCH(QString, text);

    // Each row gets a fresh recording style; setStyle hands it to the application.
    RecordingStyle *style = new RecordingStyle;
    QStyle *old = QApplication::style();
    Q_UNUSED(old);
    QApplication::setStyle(style);   // the application owns it from here

    // The finger model has 11 columns so that column 10 exists. The cell model holds the value at
    // row 1, column 3 or 4.
    QStandardItemModel fingerModel(2, 11);
    QStandardItemModel cells(2, 5);
    if (fingers != "-")
        fingerModel.setItem(1, 10, new QStandardItem(fingers));
    cells.setData(cells.index(1, column), value);

    CheckboxDelegate delegate;
    delegate.setModel(&fingerModel);
    // An off-screen image is enough to paint on; no widget is involved.
    QImage image(100, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(2, 3, 60, 20);
    // Selected and focus go in with the option but must not reach the check box.
    option.state = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Enabled;
    delegate.paint(&painter, option, cells.index(1, column));
    painter.end();

    // Each paint draws exactly one check box.
    QCOMPARE(style->calls.size(), 1);
    const RecordingStyle::Call &call = style->calls.first();
    QCOMPARE(bool(call.state & QStyle::State_Enabled), live);
    QCOMPARE(bool(call.state & QStyle::State_On), on);
    // Off is set only on a live, unchecked box.
    QCOMPARE(bool(call.state & QStyle::State_Off), live && !on);
    QVERIFY(call.state & QStyle::State_Active);
    QVERIFY(call.state & QStyle::State_Editing);
    QVERIFY(!(call.state & QStyle::State_Selected));
    QVERIFY(!(call.state & QStyle::State_HasFocus));
    QCOMPARE(call.text, text);
    // Black caption when live, grey when greyed out.
    QCOMPARE(call.buttonText, live ? QColor(Qt::black) : QColor(Qt::gray));
    QCOMPARE(call.rect, QRect(2, 3, 60, 20));
    // paint passes no widget to the style.
    QVERIFY(!call.withWidget);
}

void TestCalibrationWidgets::delegateEditing()
{
    CheckboxDelegate delegate;
    QStandardItemModel model(1, 4);
    QWidget parent;
    // No editor widget is made.
    QCOMPARE(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 3)), static_cast<QWidget *>(nullptr));
    // Without a model the box is live.
    QCheckBox box;
    model.setData(model.index(0, 3), true);
    delegate.setEditorData(&box, model.index(0, 3));
    QVERIFY(box.isChecked());
    box.setChecked(false);
    // setModelData writes the box's checked state back as the cell's EditRole value.
    delegate.setModelData(&box, &model, model.index(0, 3));
    QCOMPARE(model.data(model.index(0, 3), Qt::EditRole).toBool(), false);
}

void TestCalibrationWidgets::flashCheck_data()
{
    // params override the camera settings below; choose is the combo row picked; setLine is the
    // only "set" line expected; busText is the only bus message.
    QTest::addColumn<QStringList>("params");    // "param = value"
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("choose");             // combo row; -1 answers No
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("setLine");
    QTest::addColumn<QString>("busText");
    QTest::addColumn<int>("result");

    // All three capable cameras are marked incapable, so there is nothing to offer.
    const QStringList none = {"camera has_modulated_flash c03 = no", "camera has_modulated_flash c04 = no",
                              "camera has_modulated_flash c01 = no"};
    // With camera 4 incapable, cameras 1 and 3 remain. Combo row 1 is camera 3, so c03 is switched
    // on.
    QTest::newRow("cameras 1 and 3 can, choose 3")
        << QStringList{"camera has_modulated_flash c04 = no"} << "" << 1 << true
        << QStringList{"ARTtrack5 AT5-1101", "ARTtrack6 AT6-2201"}
        << "orvena2 set camera modulated_flash c03 yes" << "" << 1;
    QTest::newRow("No sends nothing") << QStringList() << "" << -1 << true
                                      << QStringList{"ARTtrack5 AT5-1101", "ARTtrack6 AT6-2201", "ARTtrack6 AT6-2202"}
                                      << "" << "" << 0;
    // Camera 2 already flashes modulated, so no dialog opens and the result is 0.
    QTest::newRow("one camera already modulated") << QStringList{"camera modulated_flash c02 = yes"} << "" << 0
                                                  << false << QStringList() << "" << "" << 0;
    QTest::newRow("no camera can") << none << "" << 0 << false << QStringList() << "" << "" << 0;
    // A failed query of camera 3's modulated state leaves it unknown, and the dialog does not
    // open.
    QTest::newRow("state unknown") << QStringList() << "error orvena2 err -2 \"unknown\" @ orvena2 get camera modulated_flash c03"
                                   << 0 << false << QStringList() << "" << "" << 0;
    // A failed query of camera 1's model leaves that camera out; combo row 0 is then camera 3.
    QTest::newRow("camera left out on a failed query")
        << QStringList() << "error orvena2 err -2 \"unknown\" @ orvena2 get camera camera c01" << 0 << true
        << QStringList{"ARTtrack6 AT6-2201", "ARTtrack6 AT6-2202"} << "orvena2 set camera modulated_flash c03 yes" << "" << 1;
    // A refused activation is reported on the bus, yet the result is still 1.
    QTest::newRow("activation refused")
        << QStringList() << "error orvena2 err -7 \"refused\" @ orvena2 set camera modulated_flash" << 0 << true
        << QStringList{"ARTtrack5 AT5-1101", "ARTtrack6 AT6-2201", "ARTtrack6 AT6-2202"}
        << "orvena2 set camera modulated_flash c01 yes" << "Error: Unable to activate modulated flash" << 1;
}

void TestCalibrationWidgets::flashCheck()
{
    QFETCH(QStringList, params);
    QFETCH(QString, fault);
    QFETCH(int, choose);
    QFETCH(bool, shown);
    QFETCH(QStringList, entries);
    QFETCH(QString, setLine);
    QFETCH(QString, busText);
    QFETCH(int, result);

    SimLink link;
    QVERIFY(link.start());
    // Four cameras; 1, 3 and 4 can flash modulated, none does yet.
    const QStringList cameras = {
        "camera number_of_cameras = 4",
        "camera camera c01 = 1a01 AT5-1101", "camera camera c02 = 1a01 AT5-1102",
        "camera camera c03 = 1b02 AT6-2201", "camera camera c04 = 1b02 AT6-2202",
        "camera model_desc 1a01 = \"ARTtrack5\"", "camera model_desc 1b02 = \"ARTtrack6\"",
        "camera has_modulated_flash c01 = yes", "camera has_modulated_flash c02 = no",
        "camera has_modulated_flash c03 = yes", "camera has_modulated_flash c04 = yes",
        "camera modulated_flash c01 = no", "camera modulated_flash c02 = no",
        "camera modulated_flash c03 = no", "camera modulated_flash c04 = no"};
    // Each "param = value" is split at " = " into name and value.
    for (const QString &p : cameras + params)
        QVERIFY(link.sim.setParam(p.section(" = ", 0, 0), p.section(" = ", 1)));
    if (!fault.isEmpty())
        QVERIFY(link.sim.fault(fault));
    link.sim.clearLog();

    QStringList seenEntries;
    QList<int> seenData;
    ModalAnswerer watcher("CheckModulatedFlashDlg", [&](QWidget *w, int) {
        QComboBox *combo = w->findChild<QComboBox *>(QStringLiteral("comboBox"));
        // The combo's texts and item data are recorded before the answer is given.
        for (int i = 0; i < combo->count(); ++i) {
            seenEntries << combo->itemText(i);
            seenData << combo->itemData(i).toInt();
        }
        if (choose < 0)
            return clickButton(w, "No");
        combo->setCurrentIndex(choose);
        return clickButton(w, "Yes");
    });
    Watchdog watchdog(30000);
    CheckModulatedFlashDlg dlg(nullptr, link.io.get());
    QCOMPARE(dlg.udpate_and_exec(), result);
    QVERIFY(!watchdog.fired());
    QCOMPARE(watcher.seen(), shown ? 1 : 0);
    QCOMPARE(seenEntries, entries);
    // Only the dialog's "set" lines are compared.
    const QStringList sets = link.linesStartingWith("orvena2 set");
    QCOMPARE(sets, setLine.isEmpty() ? QStringList() : QStringList{setLine});
    QCOMPARE(link.bus.texts(), busText.isEmpty() ? QStringList() : QStringList{busText});
    // Where camera 1 heads the list, its item data is its number, 1.
    if (shown && !seenData.isEmpty() && entries.first().startsWith("ARTtrack5"))
        QCOMPARE(seenData.first(), 1);
    if (QTest::currentDataTag() == QByteArray("one camera already modulated")) {
        // Nothing asked after the camera that already flashes modulated.
        QVERIFY(!link.sim.receivedLines().contains("orvena2 get camera modulated_flash c03"));
        // Camera 2's state is asked, but camera 3's after it no longer is.
        QVERIFY(link.sim.receivedLines().contains("orvena2 get camera modulated_flash c02"));
    }
    if (QTest::currentDataTag() == QByteArray("cameras 1 and 3 can, choose 3"))
        QCOMPARE(seenData, (QList<int>{1, 3}));
}

// A long body name must not squeeze the header: every label shows its whole
// text at the size the dialog opens with.
void TestCalibrationWidgets::resultHeaderNotCut()
{
    bex_body6dcal_type body;
    // The record is cleared first, so every marker field not set below reads zero.
    bex_body6dcal_clear(&body);
    body.nmarker = 4;
    BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
    dlg.set_body_name(QStringLiteral("Fingertracking Hand Target 1 (Fingertracking hand body 01)"));
    dlg.set_body_type(QStringLiteral("tt_std"));
    QStringList cut;
    ModalAnswerer watcher("BodyCalibrationResultDlg", [&](QWidget *w, int) {
        // The header labels; hidden ones are skipped.
        for (const char *name : {"label_2", "label", "label_text_type", "label_body", "label_num_marker", "label_type"}) {
            auto *label = w->findChild<QLabel *>(QLatin1String(name));
            if (!label || label->isHidden())
                continue;
            // A wrapping label needs its minimum width and the height its text takes at its
            // current width. A single-line label needs the full advance of its text.
            const QSize need = label->wordWrap()
                                   ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                   : QSize(label->fontMetrics().horizontalAdvance(label->text()), label->minimumSizeHint().height());
            if (label->width() < need.width() || label->height() < need.height())
                cut << QLatin1String(name);
        }
        return clickButton(w, "OK");
    });
    QCOMPARE(dlg.update_and_exec(&body), 1);
    QCOMPARE(cut, QStringList());
}

void TestCalibrationWidgets::resultFromRecord()
{
    bex_body6dcal_type body;
    bex_body6dcal_clear(&body);
    // Three markers: at the origin, at (100, 0, 0) and at (0, 100, 0).
    body.nmarker = 3;
    body.marker[1].loc[0] = 100.0;
    body.marker[2].loc[1] = 100.0;

    BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
    dlg.set_body_name(QStringLiteral("Glasses (standard b01)"));
    // An empty type hides the type caption.
    dlg.set_body_type(QString());
    ModalAnswerer watcher("BodyCalibrationResultDlg", [](QWidget *w, int) { return clickButton(w, "OK"); });
    Watchdog watchdog(30000);
    QCOMPARE(dlg.update_and_exec(&body), 1);
    QVERIFY(!watchdog.fired());

    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_body"))->text(), QStringLiteral("Glasses (standard b01)"));
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_num_marker"))->text(), QStringLiteral("3"));
    QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("label_text_type"))->isHidden());
    QTableWidget *markers = dlg.findChild<QTableWidget *>(QStringLiteral("tableWidget_marker"));
    QCOMPARE(markers->rowCount(), 3);
    QCOMPARE(cellText(markers, 1, 0), QStringLiteral("2"));
    // Coordinates show with two decimals and are right-aligned.
    QCOMPARE(cellText(markers, 1, 1), QStringLiteral("100.00"));
    QCOMPARE(cellText(markers, 2, 3), QStringLiteral("0.00"));
    QCOMPARE(markers->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    // 84 = 20 × 4 + 4: for three markers the height matches 20 px for each marker row plus one,
    // plus 4.
    QCOMPARE(markers->minimumHeight(), 20 * 4 + 4);

    // Every pair once, smaller number first, ascending by distance.
    QCOMPARE(dlg.distances().size(), 3);
    // The largest distance comes last: markers 2 and 3, √(100² + 100²) ≈ 141.4213562.
    QCOMPARE(dlg.distances().at(2)->first, 2);
    QCOMPARE(dlg.distances().at(2)->second, 3);
    QVERIFY(qAbs(dlg.distances().at(2)->distance - 141.4213562) < 1e-6);
}

void TestCalibrationWidgets::resultDetails_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("emFlag");
    QTest::addColumn<QStringList>("distances");    // rows "a b dist delta"
    QTest::addColumn<int>("emRows");
    QTest::addColumn<QStringList>("emFirstRow");

    // Pairs ascend by distance, with the change from the previous row. The first row has none, so
    // its last field is empty: 100.00, then 0.00, then 141.42 − 100.00 = 41.42.
    QTest::newRow("three markers, no emission")
        << 3 << false << QStringList{"1 2 100.00 ", "1 3 100.00 0.00", "2 3 141.42 41.42"} << 0 << QStringList();
    QTest::newRow("angle only with the flag set")
        << 3 << true << QStringList{"1 2 100.00 ", "1 3 100.00 0.00", "2 3 141.42 41.42"} << 3
        << QStringList{"1", "0.000", "0.000", "0.000", "30.0"};
    // One marker makes no pair, so the distance table is empty.
    QTest::newRow("one marker") << 1 << false << QStringList() << 0 << QStringList();
}

void TestCalibrationWidgets::resultDetails()
{
    QFETCH(int, count);
    QFETCH(bool, emFlag);
    QFETCH(QStringList, distances);
    QFETCH(int, emRows);
    QFETCH(QStringList, emFirstRow);

    bex_body6dcal_type body;
    bex_body6dcal_clear(&body);
    body.nmarker = count;
    body.marker[1].loc[0] = 100.0;
    body.marker[2].loc[1] = 100.0;
    body.marker[0].em[3] = 30.0;
    body.marker[0].em_flag = emFlag;

    BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
    QStringList shownDistances;
    int emShown = -1;
    QStringList emRow;
    bool emEnabled = true;
    QString buttonWhileShown;
    ModalAnswerer watcher("BodyCalibrationResultDlg", [&](QWidget *w, int) {
        QTabWidget *tabs = w->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        // The callback acts only while the details are hidden, which is how the dialog opens.
        if (!tabs->isHidden())
            return false;
        QTest::keyClick(w, Qt::Key_F6);   // show the details
        QTableWidget *dist = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_marDist"));
        for (int r = 0; r < dist->rowCount(); ++r)
            shownDistances << QStringList{cellText(dist, r, 0), cellText(dist, r, 1), cellText(dist, r, 2), cellText(dist, r, 3)}.join(' ');
        QTableWidget *em = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_em"));
        emShown = em->rowCount();
        // The emission table is disabled when it has no rows.
        emEnabled = em->isEnabled();
        if (em->rowCount() > 0)
            for (int c = 0; c < 5; ++c)
                emRow << cellText(em, 0, c);
        buttonWhileShown = w->findChild<QPushButton *>(QStringLiteral("pushButton_showDetails"))->text();
        QTest::keyClick(w, Qt::Key_F6);   // and hide them again
        return clickButton(w, "Cancel");
    });
    Watchdog watchdog(30000);
    // Cancel gives 0.
    QCOMPARE(dlg.update_and_exec(&body), 0);
    QVERIFY(!watchdog.fired());
    QCOMPARE(shownDistances, distances);
    QCOMPARE(emShown, emRows);
    QCOMPARE(emEnabled, emRows > 0);
    QCOMPARE(emRow, emFirstRow);
    QCOMPARE(buttonWhileShown, QStringLiteral("Hide &details"));
    // After the second F6 the button reads "Show &details" again and the tabs are hidden.
    QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("pushButton_showDetails"))->text(), QStringLiteral("Show &details"));
    QVERIFY(dlg.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->isHidden());
}

void TestCalibrationWidgets::resultFromController()
{
    SimLink link;
    QVERIFY(link.start());
    // Emission values with a zero direction leave the flag clear.
    QVERIFY(link.sim.setParam("bodycal new_marker_emission m01", "0 0 0 30"));
    // Emission "0 0 0 30" has a zero direction, so its flag stays clear and the emission table is
    // empty. Marker 2's cylinder entry sets its flag and shows as row 1 of the cylinder table.
    QVERIFY(link.sim.setParam("bodycal new_marker_cylinder m02", "0 0 1 6.5"));
    link.sim.clearLog();

    BodyCalibrationResultDlg dlg(link.io.get(), nullptr, &link.versions);
    int emRows = -1;
    int cylRows = -1;
    QStringList cylRow;
    ModalAnswerer watcher("BodyCalibrationResultDlg", [&](QWidget *w, int) {
        // Other windows of the class pass without being looked at.
        if (w != &dlg)
            return true;
        QTest::keyClick(w, Qt::Key_F6);
        QTableWidget *em = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_em"));
        QTableWidget *cyl = w->findChild<QTableWidget *>(QStringLiteral("tableWidget_cyl"));
        emRows = em->rowCount();
        cylRows = cyl->rowCount();
        for (int c = 0; c < 5; ++c)
            cylRow << cellText(cyl, 1, c);
        return clickButton(w, "OK");
    });
    Watchdog watchdog(30000);
    QCOMPARE(dlg.update_and_exec(), 1);
    QVERIFY(!watchdog.fired());
    // The four markers, the fourth at height 60, come from the Controller's own values, which this
    // test does not set.
    QCOMPARE(dlg.record().nmarker, 4);
    QCOMPARE(dlg.record().marker[3].loc[2], 60.0);
    QVERIFY(!dlg.record().marker[0].em_flag);
    QVERIFY(dlg.record().marker[1].cyl_flag);
    QCOMPARE(emRows, 0);
    // The cylinder table has a row for each of the four markers.
    QCOMPARE(cylRows, 4);
    QCOMPARE(cylRow, (QStringList{"2", "0.000", "0.000", "1.000", "6.500"}));
    // The count is asked first, then each marker's position, emission and cylinder, up to marker
    // 4.
    QVERIFY(isOrderedSubsequence(link.sim.receivedLines(),
                                 {"orvena2 get bodycal new_number_of_marker", "orvena2 get bodycal new_marker m01",
                                  "orvena2 get bodycal new_marker_emission m01",
                                  "orvena2 get bodycal new_marker_cylinder m01", "orvena2 get bodycal new_marker m04"}));

    // A count beyond the record's capacity is cut; failed marker queries read zero.
    QVERIFY(link.sim.setParam("bodycal new_number_of_marker", "31"));
    link.sim.clearLog();
    BodyCalibrationResultDlg big(link.io.get(), nullptr, &link.versions);
    ModalAnswerer bigWatcher("BodyCalibrationResultDlg",
                             [&](QWidget *w, int) { return w != &big || clickButton(w, "Cancel"); });
    QCOMPARE(big.update_and_exec(), 0);
    // 31 markers are asked for and the record keeps 30; m30 is the last marker queried, and 30
    // markers give 30 × 29 / 2 = 435 pairs.
    QCOMPARE(big.record().nmarker, 30);
    QCOMPARE(big.record().marker[29].loc[0], 0.0);
    QVERIFY(link.sim.receivedLines().contains("orvena2 get bodycal new_marker m30"));
    QVERIFY(!link.sim.receivedLines().contains("orvena2 get bodycal new_marker m31"));
    QCOMPARE(big.distances().size(), 30 * 29 / 2);

    // A failed count shows an empty result.
    QVERIFY(link.sim.fault("error orvena2 err -2 \"no calibration\" @ orvena2 get bodycal new_number_of_marker"));
    // With the count query failing, the record has no markers, and the table height is 24 = 20 +
    // 4.
    BodyCalibrationResultDlg empty(link.io.get(), nullptr, &link.versions);
    ModalAnswerer emptyWatcher("BodyCalibrationResultDlg",
                               [&](QWidget *w, int) { return w != &empty || clickButton(w, "OK"); });
    QCOMPARE(empty.update_and_exec(), 1);
    QCOMPARE(empty.record().nmarker, 0);
    QCOMPARE(empty.findChild<QTableWidget *>(QStringLiteral("tableWidget_marker"))->minimumHeight(), 24);
}

void TestCalibrationWidgets::resultKeys()
{
    bex_body6dcal_type body;
    bex_body6dcal_clear(&body);
    // Ten markers, all at the origin.
    body.nmarker = 10;
    BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
    dlg.set_body_type(QStringLiteral("is5dof"));
    QList<int> tabs;
    ModalAnswerer watcher("BodyCalibrationResultDlg", [&](QWidget *w, int) {
        QTabWidget *tabWidget = w->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        tabs << tabWidget->currentIndex();
        // F7 moves to the next tab and wraps after the third: 0, 1, 2, 0.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(w, Qt::Key_F7);   // also while the details are hidden
            tabs << tabWidget->currentIndex();
        }
        QTest::keyClick(w, Qt::Key_Return);   // presses OK
        return true;
    });
    Watchdog watchdog(30000);
    QCOMPARE(dlg.update_and_exec(&body), 1);
    QVERIFY(!watchdog.fired());
    QCOMPARE(tabs, (QList<int>{0, 1, 2, 0}));
    QVERIFY(!dlg.findChild<QLabel *>(QStringLiteral("label_text_type"))->isHidden());
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_type"))->text(), QStringLiteral("is5dof"));
    // 184 = 20 × 9 + 4, lower than the 20 × 11 + 4 = 224 that the three-marker figure's rule would
    // give for ten markers.
    QCOMPARE(dlg.findChild<QTableWidget *>(QStringLiteral("tableWidget_marker"))->minimumHeight(), 184);
}

void TestCalibrationWidgets::tableBoolsOutOfRange()
{
    ModalAnswerer boxes("QMessageBox", [](QWidget *w, int) { return clickButton(w, "OK"); });
    // (2, 1) is valid, while row 3 and column 2 are not, so the default grid has three rows and
    // two columns.
    TableBools grid;
    QVERIFY(!grid.at(2, 1));
    grid.setAt(true, 2, 1);
    QVERIFY(grid.at(2, 1));
    QCOMPARE(boxes.seen(), 0);
    // A column out of range is reported as -1 and a row as -2, by both at() and setAt().
    QVERIFY(!grid.at(0, 2));     // no such column
    QVERIFY(!grid.at(3, 0));     // no such row
    grid.setAt(true, 0, 5);
    grid.setAt(true, 9, 0);
    // Each out-of-range call opens one box, four in all.
    QCOMPARE(boxes.seen(), 4);
    QCOMPARE(boxes.texts(), (QStringList{"function at() row=0 col=2 return false -1!!",
                                         "function at() row=3 col=0 return false -2!!",
                                         "function setAt() row=0 col=5 return -1!!",
                                         "function setAt() row=9 col=0 return -2!!"}));
    QCOMPARE(boxes.windows().first().title, QStringLiteral("Fatal error"));
    // After resizing to 4 × 3, row 3 and column 2 exist and read false, and no further box
    // appears.
    grid.resize(4, 3);
    QVERIFY(!grid.at(3, 2));
    QCOMPARE(boxes.seen(), 4);
}

QTEST_MAIN(TestCalibrationWidgets)
#include "tst_calib_widgets.moc"
