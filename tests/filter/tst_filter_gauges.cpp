// The battery and temperature gauges: style sheet and bar value by level,
// the conversions of real values, the temperature text.

#include "BatteryBar.h"
#include "TemperatureBar.h"

#include <QtTest>

#include <limits>

namespace {

// Frame of the unknown state, with white text and white borders, shared by both bars' unknown
// sheets. It ends with the brace that closes the widget block, so each expected sheet adds its
// chunk rule after it.
const QString kFrameWhite = "color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; "
                            "border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid "
                            "white; margin:2px; margin-left: 5px; margin-right: 5px;}";
// Builds the frame of a known level: black text and every border in the given colour. For example,
// frame("red") yields "border-left: 0.5px solid red" and the same for the other three sides; only
// the low battery sheet passes red.
QString frame(const QString &colour)
{
    return "color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid " + colour
        + "; border-right: 0.5px solid " + colour + "; border-top: 2px solid " + colour + "; border-bottom: 3px solid "
        + colour + "; margin:2px; margin-left: 5px; margin-right: 5px;}";
}

// QCOMPARE checks the sheets character for character, so spacing such as "{ background-color"
// against "{background-color" matters. The full sheet differs from the ok sheet only by the
// chunk's 2px radius.
const QString kBatUnknown = "BatteryBar{" + kFrameWhite + " BatteryBar::chunk {background-color: #FFFFFF; border-radius: 2px;}";
const QString kBatLow = "BatteryBar{" + frame("red") + " BatteryBar::chunk { background-color: #FF0000; }";
const QString kBatOk = "BatteryBar{" + frame("black") + " BatteryBar::chunk {background-color: #4CFF00;}";
const QString kBatFull = "BatteryBar{" + frame("black") + " BatteryBar::chunk {background-color: #4CFF00; border-radius: 2px;}";
// The temperature sheets style QProgressBar::chunk rather than TemperatureBar::chunk. Cold has a
// red chunk and warm a green one.
const QString kTempUnknown = "TemperatureBar{" + kFrameWhite + " QProgressBar::chunk { background-color: #FF0000; }";
const QString kTempCold = "TemperatureBar{" + frame("black") + " QProgressBar::chunk { background-color: #FF0000; }";
const QString kTempWarm = "TemperatureBar{" + frame("black") + " QProgressBar::chunk {background-color: #4CFF00;}";
const QString kTempFull = "TemperatureBar{" + frame("black") + " QProgressBar::chunk {background-color: #4CFF00; border-radius: 2px;}";

} // namespace

// QtTest feeds each _data slot's table to the slot of the same name, one row at a time.
class TestFilterGauges : public QObject
{
    Q_OBJECT
private slots:
    void levels_data();
    void levels();
    void realValues_data();
    void realValues();
    void newBars();
    void temperatureText_data();
    void temperatureText();
};

void TestFilterGauges::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("battery");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<int>("value");   // of a bar that showed 50 before

    // The rows trace these boundaries. The battery is low for 0 to 19, ok for 20 to 99 and full at
    // 100. The temperature is cold up to 94, warm for 95 to 99 and full at 100. A level of -1 is
    // unknown for both bars and leaves the value at 0.
    QTest::newRow("-1") << -1 << kBatUnknown << kTempUnknown << 0;
    QTest::newRow("0") << 0 << kBatLow << kTempCold << 0;
    QTest::newRow("19") << 19 << kBatLow << kTempCold << 19;
    QTest::newRow("20") << 20 << kBatOk << kTempCold << 20;
    QTest::newRow("94") << 94 << kBatOk << kTempCold << 94;
    QTest::newRow("95") << 95 << kBatOk << kTempWarm << 95;
    QTest::newRow("99") << 99 << kBatOk << kTempWarm << 99;
    QTest::newRow("100") << 100 << kBatFull << kTempFull << 100;
    // 150 already selects the full style, yet the value stays at the earlier 50. The range checked
    // at the end of levels() is 0 to 100.
    QTest::newRow("150: bar keeps its value") << 150 << kBatFull << kTempFull << 50;
}

void TestFilterGauges::levels()
{
    QFETCH(int, level);
    QFETCH(QString, battery);
    QFETCH(QString, temperature);
    QFETCH(int, value);

    BatteryBar b(nullptr);
    TemperatureBar t(nullptr);
    // Setting 50 first lets a row tell whether the bar took the new level or kept its old value.
    b.setValue(50);
    t.setValue(50);
    b.setValue(level);
    t.setValue(level);
    QCOMPARE(b.styleSheet(), battery);
    QCOMPARE(t.styleSheet(), temperature);
    QCOMPARE(b.value(), value);
    QCOMPARE(t.value(), value);
    QCOMPARE(b.maximum(), 100);
    QCOMPARE(t.minimum(), 0);
}

void TestFilterGauges::realValues_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<QString>("battery");      // setValue(double) as a fraction
    QTest::addColumn<int>("batteryValue");
    QTest::addColumn<QString>("temperature");  // setValue(double) as a level
    QTest::addColumn<int>("temperatureValue");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("0.19999") << 0.19999 << kBatLow << 19 << kTempCold << 0;
    QTest::newRow("0.2") << 0.2 << kBatOk << 20 << kTempCold << 0;
    // As a fraction, 1.5 is 150, which the battery shows as 100 with the full style. As a level it
    // truncates to 1, which is cold.
    QTest::newRow("1.5: at most 100") << 1.5 << kBatFull << 100 << kTempCold << 1;
    // -0.5 makes the battery unknown but still counts as level 0 (cold) for the temperature. -1.5
    // is unknown for both bars.
    QTest::newRow("-0.5") << -0.5 << kBatUnknown << 0 << kTempCold << 0;
    QTest::newRow("-1.5") << -1.5 << kBatUnknown << 0 << kTempUnknown << 0;
    // Any input above 1 fills the battery. For the temperature, 94.9 truncates to 94, which is
    // still cold, and 99.99 truncates to 99, which is warm.
    QTest::newRow("94.9") << 94.9 << kBatFull << 100 << kTempCold << 94;
    QTest::newRow("99.99") << 99.99 << kBatFull << 100 << kTempWarm << 99;
    // NaN and huge negative inputs are unknown for both bars. Huge and infinite inputs give the
    // full styles, yet the temperature value stays at the 0 set before.
    QTest::newRow("NaN: unknown") << nan << kBatUnknown << 0 << kTempUnknown << 0;
    QTest::newRow("huge") << 1e300 << kBatFull << 100 << kTempFull << 0;
    QTest::newRow("infinite") << inf << kBatFull << 100 << kTempFull << 0;
    QTest::newRow("huge negative") << -1e300 << kBatUnknown << 0 << kTempUnknown << 0;
}

void TestFilterGauges::realValues()
{
    QFETCH(double, input);
    QFETCH(QString, battery);
    QFETCH(int, batteryValue);
    QFETCH(QString, temperature);
    QFETCH(int, temperatureValue);

    BatteryBar b(nullptr);
    TemperatureBar t(nullptr);
    // Starts the temperature bar at 0, the value every row expects when the bar keeps its value.
    t.setValue(0);
    b.setValue(input);
    t.setValue(input);
    QCOMPARE(b.styleSheet(), battery);
    QCOMPARE(b.value(), batteryValue);
    QCOMPARE(t.styleSheet(), temperature);
    QCOMPARE(t.value(), temperatureValue);
}

// A new battery bar already has value 0 and the low style. A new temperature bar reports -1, with
// no sheet and no text.
void TestFilterGauges::newBars()
{
    BatteryBar b(nullptr);
    QCOMPARE(b.value(), 0);
    QCOMPARE(b.styleSheet(), kBatLow);

    // No value, no style and no text until the first value, even with a temperature.
    TemperatureBar t(nullptr);
    t.setTemperature(21.5);
    QCOMPARE(t.value(), -1);
    QVERIFY(t.styleSheet().isEmpty());
    QVERIFY(t.text().isEmpty());
    t.setValue(40);
    QCOMPARE(t.text(), QString::fromUtf8("21.5\u00B0C"));
}

// The text keeps one decimal and rounds: 36.66 becomes 36.7 and 105.04 becomes 105.0. The degree
// sign and C follow the number.
void TestFilterGauges::temperatureText_data()
{
    QTest::addColumn<double>("temp");
    QTest::addColumn<QString>("text");
    QTest::newRow("21") << 21.0 << QString::fromUtf8("21.0\u00B0C");
    QTest::newRow("-4.5") << -4.5 << QString::fromUtf8("-4.5\u00B0C");
    QTest::newRow("36.66") << 36.66 << QString::fromUtf8("36.7\u00B0C");
    QTest::newRow("105.04") << 105.04 << QString::fromUtf8("105.0\u00B0C");
}

void TestFilterGauges::temperatureText()
{
    QFETCH(double, temp);
    QFETCH(QString, text);
    TemperatureBar t(nullptr);
    // The value is set first because a new temperature bar shows no text before its first value,
    // as newBars checks.
    t.setValue(70);
    t.setTemperature(temp);
    QCOMPARE(t.text(), text);
    QCOMPARE(t.value(), 70);   // the length still shows the level
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot.
QTEST_MAIN(TestFilterGauges)
#include "tst_filter_gauges.moc"
