/*
 * Qt Test suite for bsDoubleWidget, a spin box paired with a wheel, and for xyzWidget, which holds
 * three of them. The tests build widgets directly and drive them through their public setters,
 * through the wheel's setValue, and through synthetic key, mouse, scroll and leave events. They
 * check ranges and wrapping, and that setting a value in code never begins an edit. They also
 * check that wheel turns move the spin box by the turn times the step, and that each typed,
 * dragged or scrolled edit emits editingBegin and editingFinished exactly once. Data-driven tests
 * pair a _data function with QFETCH calls that read its columns by name and type.
 */
#include "bsDoubleWidget.h"
#include "xyzWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <qwt_wheel.h>

namespace {

// Finds the widget's spin box with a recursive findChild; the tests use the result without a null
// check, so they rely on the widget having one.
QDoubleSpinBox* spinOf(QWidget* w)
{
    return w->findChild<QDoubleSpinBox*>();
}

// Finds the wheel the same way; every wheel-driven test goes through this pointer rather than
// through bsDoubleWidget's API.
QwtWheel* wheelOf(QWidget* w)
{
    return w->findChild<QwtWheel*>();
}

// Moves the wheel in steps of less than half a turn, as an operator does,
// ending at target (0..360).
void turnWheelTo(QwtWheel* wheel, double target)
{
    // Each setValue in the loop is a separate wheel move of at most 90. For example, going from 0
    // to 350 sets 90, 180 and 270; the gap is then 80, so the final call sets 350.
    double v = wheel->value();
    while (std::fabs(target - v) > 90) {
        v += target > v ? 90 : -90;
        wheel->setValue(v);
    }
    wheel->setValue(target);
}

// Delivers a bare Leave event synchronously, so tests can end a wheel or scroll edit without
// moving a real pointer or showing the widget.
void sendLeave(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// An angle delta of 120 is one standard wheel notch, and positive y scrolls away from the user;
// the event is aimed at the wheel's centre with no pixel delta and no inversion.
void scrollWheel(QWidget* wheel, int notches)
{
    const QPoint pos(wheel->width() / 2, wheel->height() / 2);
    QWheelEvent event(QPointF(pos), QPointF(wheel->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(wheel, &event);
}

} // namespace

// These declarations let QTest::addColumn and QFETCH store the enum types in QVariant; without
// them the data-driven mode test would not compile.
Q_DECLARE_METATYPE(bsDoubleMode)
Q_DECLARE_METATYPE(bsDoublePosition)
Q_DECLARE_METATYPE(QBoxLayout::Direction)

class TestValueWidgets : public QObject
{
    Q_OBJECT

private slots:
    void rangeAndWrapping_data();
    void rangeAndWrapping();
    void setValueIsNoEdit_data();
    void setValueIsNoEdit();
    void adjustValue();
    void wheelStepsSpinBox_data();
    void wheelStepsSpinBox();
    void wheelAndSpinStayInStep();
    void wheelWrapsSpinBox();
    void typedEditBeginsAndEndsOnce();
    void mouseEditOnWheel();
    void scrollEditEndsOnLeave();
    void resetOnFinishIsPartOfTheEdit();
    void modesAndPositions_data();
    void modesAndPositions();
    void xyzDefaultsAndLabels();
    void xyzSetValues_data();
    void xyzSetValues();
    void xyzEditSignalsPassOn();
    void xyzGroupBoxAndLayout();
};

// The expected values show the rule: with wrapping on, the spin box maximum is the requested
// maximum minus one step. With the default step of 1, -180..180 offers 179; after step:0.1 it
// offers 179.9. Toggling wrapping removes or restores that step, and setting wrapping to its
// current value changes nothing. The last row checks that a minimum of 200 survives construction
// even though it lies above the spin box's default maximum.
void TestValueWidgets::rangeAndWrapping_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("expectedMin");
    QTest::addColumn<double>("expectedMax");
    QTest::addColumn<bool>("expectedWrap");

    QTest::newRow("wrapping offers one less") << -180.0 << 180.0 << true << "" << -180.0 << 179.0 << true;
    QTest::newRow("plain") << -180.0 << 180.0 << false << "" << -180.0 << 180.0 << false;
    QTest::newRow("wrapping off raises by 1") << -180.0 << 180.0 << true << "wrap:0" << -180.0 << 180.0 << false;
    QTest::newRow("wrapping on lowers by 1") << 0.0 << 360.0 << false << "wrap:1" << 0.0 << 359.0 << true;
    QTest::newRow("same wrapping changes nothing") << 0.0 << 360.0 << true << "wrap:1" << 0.0 << 359.0 << true;
    QTest::newRow("step on wrapping widget") << -180.0 << 180.0 << true << "step:0.1" << -180.0 << 179.9 << true;
    QTest::newRow("step on plain widget") << -180.0 << 180.0 << false << "step:0.1" << -180.0 << 180.0 << false;
    QTest::newRow("range on wrapping widget") << 0.0 << 10.0 << true << "range:0,360" << 0.0 << 359.0 << true;
    QTest::newRow("range on plain widget") << 0.0 << 10.0 << false << "range:-999.99,999.99" << -999.99 << 999.99 << false;
    QTest::newRow("minimum above default maximum") << 200.0 << 400.0 << false << "" << 200.0 << 400.0 << false;
}

void TestValueWidgets::rangeAndWrapping()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, wrapping);
    QFETCH(QString, operation);
    QFETCH(double, expectedMin);
    QFETCH(double, expectedMax);
    QFETCH(bool, expectedWrap);

    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, minimum, maximum, wrapping);
    // The operation column is "name:argument"; an empty string yields an empty name, so no setter
    // runs and only the constructor's result is checked.
    const QString op = operation.section(':', 0, 0);
    const QString arg = operation.section(':', 1);
    if (op == "wrap")
        w.setWrapping(arg == "1");
    else if (op == "step")
        w.setStep(arg.toDouble());
    else if (op == "range")
        w.setRange(arg.section(',', 0, 0).toDouble(), arg.section(',', 1).toDouble());

    QDoubleSpinBox* spin = spinOf(&w);
    QCOMPARE(spin->minimum(), expectedMin);
    QCOMPARE(spin->maximum(), expectedMax);
    QCOMPARE(spin->wrapping(), expectedWrap);
}

// A difference of about 0.00001 counts as no change, so neither row below the tolerance emits
// valueChanged.
void TestValueWidgets::setValueIsNoEdit_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("changes");
    QTest::newRow("same") << 5.0 << 5.0 << 0;
    QTest::newRow("within 0.00001") << 5.0 << 5.00001 << 0;
    QTest::newRow("beyond 0.00001") << 5.0 << 5.01 << 1;
    QTest::newRow("negative") << 5.0 << -3.0 << 1;
}

void TestValueWidgets::setValueIsNoEdit()
{
    QFETCH(double, start);
    QFETCH(double, value);
    QFETCH(int, changes);
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -100, 100, false);
    w.setValue(start);
    // The spies are attached after the first setValue, so only the second call is counted; no call
    // to setValue should ever emit editingBegin.
    QSignalSpy changed(&w, SIGNAL(valueChanged(double)));
    QSignalSpy begin(&w, SIGNAL(editingBegin()));
    w.setValue(value);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(begin.count(), 0);
    if (changes) {
        QCOMPARE(changed.at(0).at(0).toDouble(), value);
        QCOMPARE(w.value(), value);
        // The value is also read through the Qt property system, so the property must stay in step
        // with value().
        QCOMPARE(w.property("value").toDouble(), value);
    }
}

// adjustValue adds its argument to the current value. A delta of 0.00001 is ignored and begins no
// edit. The first real change (0 + 1 = 1) begins an edit, and the next (1 + 2.5 = 3.5) belongs to
// the same edit because nothing has finished it.
void TestValueWidgets::adjustValue()
{
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -100, 100, false);
    QSignalSpy changed(&w, SIGNAL(valueChanged(double)));
    QSignalSpy begin(&w, SIGNAL(editingBegin()));
    w.adjustValue(0.00001);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(begin.count(), 0);
    w.adjustValue(1);
    QCOMPARE(begin.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.value(), 1.0);
    w.adjustValue(2.5);
    QCOMPARE(begin.count(), 1); // still the same edit
    QCOMPARE(changed.count(), 2);
    QCOMPARE(w.value(), 3.5);
}

// The expected change is the wheel's movement times the step. For example, with step 0.5, going
// from 20 to 23 moves 3 units and changes the value by 1.5. The seam rows check that crossing
// 360/0 counts as a short turn in the direction moved, not as a jump of almost a full turn.
void TestValueWidgets::wheelStepsSpinBox_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expectedChange");
    QTest::newRow("small turn up") << 20.0 << 27.0 << 1.0 << 7.0;
    QTest::newRow("small turn down") << 20.0 << 15.0 << 1.0 << -5.0;
    QTest::newRow("over the seam upward") << 350.0 << 10.0 << 1.0 << 21.0;
    QTest::newRow("over the seam downward") << 10.0 << 350.0 << 1.0 << -21.0;
    QTest::newRow("step size applies") << 20.0 << 23.0 << 0.5 << 1.5;
}

void TestValueWidgets::wheelStepsSpinBox()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, step);
    QFETCH(double, expectedChange);
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -1000, 1000, false);
    w.setStep(step);
    QwtWheel* wheel = wheelOf(&w);
    // The wheel is first brought to the starting angle in small steps, and the spy is created
    // afterwards, so only the final move is measured; it must produce exactly one valueChanged.
    turnWheelTo(wheel, from);
    const double before = w.value();
    QSignalSpy changed(&w, SIGNAL(valueChanged(double)));
    wheel->setValue(to);
    QCOMPARE(w.value() - before, expectedChange);
    QCOMPARE(changed.count(), 1);
}

// The wheel's moves add up as deltas on the spin box: 10, +15, -1, +96, +80, -50, giving 150.
void TestValueWidgets::wheelAndSpinStayInStep()
{
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -1000, 1000, false);
    QwtWheel* wheel = wheelOf(&w);
    for (double v : { 10.0, 25.0, 24.0, 120.0, 200.0, 150.0 })
        wheel->setValue(v);
    QCOMPARE(w.value(), 150.0);
    // The edit's end puts the wheel back to 0 without moving the spin box.
    QSignalSpy changed(&w, SIGNAL(valueChanged(double)));
    // Leave ends the edit, and the wheel must return to 0 with no valueChanged. Otherwise the next
    // turn would be measured from 150 instead of from 0.
    sendLeave(&w);
    QCOMPARE(wheel->value(), 0.0);
    QCOMPARE(w.value(), 150.0);
    QCOMPARE(changed.count(), 0);
    // And the next turn counts from there.
    wheel->setValue(5);
    QCOMPARE(w.value(), 155.0);
}

// A range of -180..180 with wrapping offers -180..179. A wheel move of +1 from 179 wraps to -180,
// and moving back to 0 (a move of -1) wraps to 179.
void TestValueWidgets::wheelWrapsSpinBox()
{
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -180, 180, true);
    w.setValue(179);
    QwtWheel* wheel = wheelOf(&w);
    wheel->setValue(1);
    QCOMPARE(w.value(), -180.0);
    wheel->setValue(0);
    QCOMPARE(w.value(), 179.0);
    // Without wrapping the spin box stops at its limit.
    bsDoubleWidget plain(nullptr, bsSpinBoxAndWheel, -180, 180, false);
    plain.setValue(179);
    wheelOf(&plain)->setValue(5);
    // The same +5 turn on a non-wrapping widget clamps at the full maximum of 180.
    QCOMPARE(plain.value(), 180.0);
}

void TestValueWidgets::typedEditBeginsAndEndsOnce()
{
    QWidget window;
    QVBoxLayout layout(&window);
    bsDoubleWidget* w = new bsDoubleWidget(&window, bsSpinBoxAndWheel, -100, 100, false);
    QLineEdit* other = new QLineEdit(&window);
    layout.addWidget(w);
    layout.addWidget(other);
    window.show();
    // Key events need a shown, active window with real focus, so the widget and a second focus
    // target are placed in a window that is waited on until active.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy begin(w, SIGNAL(editingBegin()));
    QSignalSpy finished(w, SIGNAL(editingFinished()));
    QSignalSpy changed(w, SIGNAL(valueChanged(double)));
    QDoubleSpinBox* spin = spinOf(w);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    // Selecting all lets the typed "42" replace the existing text instead of being appended to it.
    spin->selectAll();
    QTest::keyClicks(spin, "42");
    QCOMPARE(begin.count(), 1);
    // Each keystroke may change the value (4, then 42), so only a minimum count is checked;
    // editingBegin must still fire only once.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(w->value(), 42.0);
    // Return ends the edit once and removes focus from the spin box, as the next check expects.
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!spin->hasFocus()); // the edit's end takes the focus away
    QCOMPARE(begin.count(), 1);

    // A second edit: arrows, then focus moves elsewhere.
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    // Two Up arrows step 42 to 44 by the default step of 1, and the first change opens a second
    // edit.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(w->value(), 44.0);
    QCOMPARE(begin.count(), 2);
    // Focus moving to another widget ends the edit; focus-out arrives through the event loop,
    // hence the QTRY wait.
    other->setFocus();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(begin.count(), 2);
}

void TestValueWidgets::mouseEditOnWheel()
{
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -1000, 1000, false);
    w.resize(300, 80);
    w.show();
    // The wheel needs a real size and an exposed window for mouse positions to map onto wheel
    // angles.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QwtWheel* wheel = wheelOf(&w);
    QSignalSpy begin(&w, SIGNAL(editingBegin()));
    QSignalSpy finished(&w, SIGNAL(editingFinished()));

    const QPoint centre(wheel->width() / 2, wheel->height() / 2);
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(begin.count(), 1); // pressing alone begins the edit
    QCOMPARE(finished.count(), 0);
    // Dragging, then leaving the widget while held, does not end it.
    const QPoint dragged = centre + QPoint(wheel->width() / 4, 0);
    // The move is sent with LeftButton held so the wheel treats it as a drag of a quarter of its
    // width.
    QMouseEvent move(QEvent::MouseMove, dragged, wheel->mapToGlobal(dragged), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(wheel, &move);
    QVERIFY(wheel->value() != 0.0);
    // Starting from 0 with step 1, the spin box should hold the truncated wheel angle.
    QCOMPARE(w.value(), std::trunc(wheel->value()));
    // A leave while the button is still down must not end the edit; only the release does, and the
    // release also returns the wheel to 0.
    sendLeave(&w);
    QCOMPARE(finished.count(), 0);
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, dragged);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(begin.count(), 1);
    QCOMPARE(wheel->value(), 0.0);
    // With no edit open, a later leave emits nothing.
    sendLeave(&w);
    QCOMPARE(finished.count(), 1);
}

void TestValueWidgets::scrollEditEndsOnLeave()
{
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -1000, 1000, false);
    w.resize(300, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QwtWheel* wheel = wheelOf(&w);
    QSignalSpy begin(&w, SIGNAL(editingBegin()));
    QSignalSpy finished(&w, SIGNAL(editingFinished()));

    // Two notches in a row belong to one edit; the leave that follows ends it exactly once.
    scrollWheel(wheel, 1);
    scrollWheel(wheel, 1);
    QCOMPARE(begin.count(), 1);
    QVERIFY(w.value() != 0.0);
    QCOMPARE(finished.count(), 0);
    sendLeave(&w);
    QCOMPARE(finished.count(), 1);
    sendLeave(&w); // no new turn: nothing
    QCOMPARE(finished.count(), 1);
}

void TestValueWidgets::resetOnFinishIsPartOfTheEdit()
{
    // The owning dialogs reset the widget when an edit ends; that change of
    // value must not begin another edit.
    bsDoubleWidget w(nullptr, bsSpinBoxAndWheel, -100, 100, false);
    // editingFinished is routed to reset(), and the value change that reset causes must not open a
    // new edit.
    connect(&w, SIGNAL(editingFinished()), &w, SLOT(reset()));
    QSignalSpy begin(&w, SIGNAL(editingBegin()));
    QSignalSpy finished(&w, SIGNAL(editingFinished()));
    QSignalSpy changed(&w, SIGNAL(valueChanged(double)));
    w.adjustValue(12);
    QCOMPARE(begin.count(), 1);
    // setEditingFinished is called through the meta-object by name; invokeMethod returns false if
    // no such invokable exists, which fails the test.
    QVERIFY(QMetaObject::invokeMethod(&w, "setEditingFinished"));
    QCOMPARE(finished.count(), 1);
    // reset() sets the value to 0, which is inside -100..100, so valueChanged fires a second time.
    QCOMPARE(w.value(), 0.0);
    QCOMPARE(changed.count(), 2); // 12, then back to 0
    QCOMPARE(begin.count(), 1);

    // reset() on its own is an edit.
    w.adjustValue(3);
    QCOMPARE(begin.count(), 2);
}

// The position maps the outer layout's direction (above to TopToBottom, below to BottomToTop, left
// to LeftToRight, right to RightToLeft), and the inner layout's direction is always the reverse
// for the same position.
void TestValueWidgets::modesAndPositions_data()
{
    QTest::addColumn<bsDoubleMode>("mode");
    QTest::addColumn<bool>("spinVisible");
    QTest::addColumn<bool>("wheelVisible");
    QTest::addColumn<bsDoublePosition>("position");
    QTest::addColumn<QBoxLayout::Direction>("labelDirection");
    QTest::addColumn<QBoxLayout::Direction>("wheelDirection");
    QTest::newRow("both, above") << bsSpinBoxAndWheel << true << true << bsAbove << QBoxLayout::TopToBottom << QBoxLayout::BottomToTop;
    QTest::newRow("spin, below") << bsSpinBoxOnly << true << false << bsBelow << QBoxLayout::BottomToTop << QBoxLayout::TopToBottom;
    QTest::newRow("wheel, left") << bsWheelOnly << false << true << bsLeft << QBoxLayout::LeftToRight << QBoxLayout::RightToLeft;
    QTest::newRow("both, right") << bsSpinBoxAndWheel << true << true << bsRight << QBoxLayout::RightToLeft << QBoxLayout::LeftToRight;
}

void TestValueWidgets::modesAndPositions()
{
    QFETCH(bsDoubleMode, mode);
    QFETCH(bool, spinVisible);
    QFETCH(bool, wheelVisible);
    QFETCH(bsDoublePosition, position);
    QFETCH(QBoxLayout::Direction, labelDirection);
    QFETCH(QBoxLayout::Direction, wheelDirection);

    bsDoubleWidget w(nullptr, mode, 0, 100, false);
    QCOMPARE(spinOf(&w)->isVisibleTo(&w), spinVisible);
    QCOMPARE(wheelOf(&w)->isVisibleTo(&w), wheelVisible);
    // At start: label left of the spin box, wheel below it.
    QBoxLayout* outer = qobject_cast<QBoxLayout*>(w.layout());
    QVERIFY(outer);
    // The test relies on this structure: item 1 of the outer box is a nested box layout holding
    // the spin box and the wheel.
    QBoxLayout* inner = qobject_cast<QBoxLayout*>(outer->itemAt(1)->layout());
    QVERIFY(inner);
    QCOMPARE(outer->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(inner->direction(), QBoxLayout::TopToBottom);

    w.setLabelPosition(position);
    w.setWheelPosition(position);
    QCOMPARE(outer->direction(), labelDirection);
    QCOMPARE(inner->direction(), wheelDirection);

    // Switching back to both parts must show both, whatever mode the widget was built with.
    w.setMode(bsSpinBoxAndWheel);
    QVERIFY(spinOf(&w)->isVisibleTo(&w) && wheelOf(&w)->isVisibleTo(&w));
    // A vertical wheel must make the whole widget expand vertically; a horizontal wheel gets a
    // fixed minimum width of 56.
    w.setWheelOrientation(bsVertical);
    QCOMPARE(wheelOf(&w)->orientation(), Qt::Vertical);
    QCOMPARE(w.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    w.setWheelOrientation(bsHorizontal);
    QCOMPARE(wheelOf(&w)->orientation(), Qt::Horizontal);
    QCOMPARE(wheelOf(&w)->minimumWidth(), 56);
}

// A default-built xyzWidget must hold three wheel-only parts with a maximum of 100 and labels "X
// :", "Y :" and "Z :". The label colours are checked in three different palette groups, one group
// per part.
void TestValueWidgets::xyzDefaultsAndLabels()
{
    // Built as the forms build it.
    xyzWidget w;
    QList<bsDoubleWidget*> parts = w.findChildren<bsDoubleWidget*>();
    QCOMPARE(parts.size(), 3);
    QCOMPARE(w.xLabel(), QString("X :"));
    QCOMPARE(w.yLabel(), QString("Y :"));
    QCOMPARE(w.zLabel(), QString("Z :"));
    for (bsDoubleWidget* p : parts) {
        QVERIFY(!spinOf(p)->isVisibleTo(p));
        QVERIFY(wheelOf(p)->isVisibleTo(p));
        QCOMPARE(spinOf(p)->maximum(), 100.0);
    }
    QCOMPARE(parts[0]->findChild<QLabel*>()->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    QCOMPARE(parts[1]->findChild<QLabel*>()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 200, 0));
    QCOMPARE(parts[2]->findChild<QLabel*>()->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 200));

    // setProperty returns true only for a declared Q_PROPERTY, so this checks that xLabel exists;
    // setLabels then overwrites it.
    QVERIFY(w.setProperty("xLabel", QString("x [mm]")));
    w.setLabels("a", "b", "c");
    QCOMPARE(w.property("xLabel").toString(), QString("a"));
    QCOMPARE(w.zLabel(), QString("c"));
    QVERIFY(w.getLayoutHorizontal());
    QVERIFY(w.setProperty("horizontal", false));
    QVERIFY(!w.getLayoutHorizontal());

    // Y is limited to -5..5, so setting 50 clamps to 5.
    w.setYRange(-5, 5);
    w.setYValue(50);
    QCOMPARE(w.yValue(), 5.0);
    // Wrapping Z lowers its spin box maximum by one step (100 to 99). After setStep(0.5), which
    // applies to all three parts, it becomes 100 - 0.5 = 99.5.
    w.setZWrapping(true);
    QCOMPARE(spinOf(parts[2])->maximum(), 99.0);
    w.setStep(0.5);
    QCOMPARE(spinOf(parts[0])->singleStep(), 0.5);
    QCOMPARE(spinOf(parts[2])->maximum(), 99.5);
    w.setSuffix(" mm");
    QCOMPARE(spinOf(parts[1])->suffix(), QString(" mm"));
}

// setValues emits one valueChanged carrying all three values whenever any of them moves beyond the
// tolerance, and none when all stay within it.
void TestValueWidgets::xyzSetValues_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("emitted");
    QTest::newRow("unchanged") << 1.0 << 2.0 << 3.0 << 0;
    QTest::newRow("within tolerance") << 1.000005 << 2.0 << 2.999995 << 0;
    QTest::newRow("one changed") << 1.0 << 2.5 << 3.0 << 1;
    QTest::newRow("all changed") << -1.0 << -2.0 << -3.0 << 1;
}

void TestValueWidgets::xyzSetValues()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(int, emitted);
    xyzWidget w(nullptr, bsSpinBoxAndWheel, -100, 100, false);
    w.setValues(1, 2, 3);
    QSignalSpy changed(&w, SIGNAL(valueChanged(double, double, double)));
    QSignalSpy begin(&w, SIGNAL(xyzEditingBegin()));
    w.setValues(x, y, z);
    QCOMPARE(changed.count(), emitted);
    QCOMPARE(begin.count(), 0);
    if (emitted) {
        QCOMPARE(changed.at(0).at(0).toDouble(), w.xValue());
        QCOMPARE(changed.at(0).at(1).toDouble(), y);
        QCOMPARE(changed.at(0).at(2).toDouble(), z);
    }
    changed.clear();
    const double zBefore = w.zValue();
    // adjustValues adds to each value and emits one combined valueChanged. Unlike
    // bsDoubleWidget::adjustValue, it must not raise xyzEditingBegin.
    w.adjustValues(0, 0, 1);
    QCOMPARE(w.zValue(), zBefore + 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).toDouble(), w.zValue());
    QCOMPARE(begin.count(), 0);
}

void TestValueWidgets::xyzEditSignalsPassOn()
{
    xyzWidget w(nullptr, bsSpinBoxAndWheel, -1000, 1000, false);
    QList<bsDoubleWidget*> parts = w.findChildren<bsDoubleWidget*>();
    QSignalSpy changed(&w, SIGNAL(valueChanged(double, double, double)));
    QSignalSpy begin(&w, SIGNAL(xyzEditingBegin()));
    QSignalSpy finished(&w, SIGNAL(xyzEditingFinished()));

    // Turning the Y wheel by 4 must pass editingBegin and valueChanged on, with the new Y at
    // argument index 1; the leave then passes editingFinished on.
    wheelOf(parts[1])->setValue(4);
    QCOMPARE(begin.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(1).toDouble(), 4.0);
    sendLeave(parts[1]);
    QCOMPARE(finished.count(), 1);

    // reset of all three: each is an edit of its own widget.
    w.setValues(1, 2, 3);
    begin.clear();
    changed.clear();
    // reset() resets each part separately, so each of the three raises its own begin and change;
    // the values must sum to 0 afterwards.
    w.reset();
    QCOMPARE(w.xValue() + w.yValue() + w.zValue(), 0.0);
    QCOMPARE(begin.count(), 3);
    QCOMPARE(changed.count(), 3);
}

void TestValueWidgets::xyzGroupBoxAndLayout()
{
    xyzWidget w(nullptr, bsSpinBoxAndWheel, 0, 100, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QGroupBox* box = w.findChild<QGroupBox*>();
    QVERIFY(box);
    // The group box exists from construction but stays hidden until showGroupBox(true), even while
    // the xyzWidget itself is shown.
    QVERIFY(!box->isVisible());
    w.setGroupTitle("Position");
    QCOMPARE(w.groupTitle(), QString("Position"));
    QCOMPARE(w.property("groupTitle").toString(), QString("Position"));

    QList<bsDoubleWidget*> parts = w.findChildren<bsDoubleWidget*>();
    // Showing the group box moves all three parts into it, parenting them to the box and placing
    // them in the box's layout.
    w.showGroupBox(true);
    QVERIFY(box->isVisible());
    for (bsDoubleWidget* p : parts) {
        QCOMPARE(p->parentWidget(), static_cast<QWidget*>(box));
        QVERIFY(p->isVisible());
        QVERIFY(box->layout()->indexOf(p) >= 0);
    }
    // Changing the direction keeps the shown group box around its widgets.
    w.setLayoutHorizontal(false);
    QCOMPARE(qobject_cast<QBoxLayout*>(w.layout())->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(qobject_cast<QBoxLayout*>(box->layout())->direction(), QBoxLayout::TopToBottom);
    QVERIFY(w.layout()->indexOf(box) >= 0);
    for (bsDoubleWidget* p : parts) {
        QVERIFY(box->layout()->indexOf(p) >= 0);
        QVERIFY(p->isVisible());
    }

    // Hiding the group box removes it from the outer layout and moves the three parts back into
    // the xyzWidget, so the outer layout holds exactly those three.
    w.showGroupBox(false);
    QVERIFY(!box->isVisible());
    QCOMPARE(w.layout()->indexOf(box), -1);
    for (bsDoubleWidget* p : parts) {
        QCOMPARE(p->parentWidget(), static_cast<QWidget*>(&w));
        QVERIFY(p->isVisible());
        QVERIFY(w.layout()->indexOf(p) >= 0);
    }
    QCOMPARE(w.layout()->count(), 3);
    w.setLayoutHorizontal(true);
    QCOMPARE(qobject_cast<QBoxLayout*>(w.layout())->direction(), QBoxLayout::LeftToRight);
    QCOMPARE(w.layout()->count(), 3);
    // Shown twice in a row: the widgets are not added twice.
    w.showGroupBox(true);
    w.showGroupBox(true);
    QCOMPARE(box->layout()->count(), 3);
    QCOMPARE(w.layout()->count(), 1);
}

// QTEST_MAIN supplies main() with a QApplication. The moc include is needed because the Q_OBJECT
// test class is defined in this .cpp file.
QTEST_MAIN(TestValueWidgets)
#include "tst_valuewidgets.moc"
