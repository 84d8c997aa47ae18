/*
 * A progress bar on 0 to 100 whose stylesheet is picked by the level on each integer setValue. The
 * real overload maps through gaugeLevel, so NaN reaches the negative, unknown branch. The
 * temperature goes into the bar's format text.
 */
#include "TemperatureBar.h"

#include "GaugeLevel.h"

TemperatureBar::TemperatureBar(QWidget *parent)
    : QProgressBar(parent)
{
    setMaximum(100);
    setMinimum(0);
}

void TemperatureBar::setValue(int _value)
{
    // Negative levels, including the -1 that gaugeLevel makes of NaN, get white text and an empty
    // bar instead of a value.
    if (_value < 0) {
        setStyleSheet(QStringLiteral(
            "TemperatureBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }"));
        QProgressBar::setValue(0);
        return;
    }
    // From 95 on the chunk turns green; at 100 or more its corners are also rounded.
    if (_value < 95)
        setStyleSheet(QStringLiteral(
            "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }"));
    else if (_value < 100)
        setStyleSheet(QStringLiteral(
            "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00;}"));
    else
        setStyleSheet(QStringLiteral(
            "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00; border-radius: 2px;}"));
    QProgressBar::setValue(_value);
}

void TemperatureBar::setValue(double _value)
{
    setValue(gaugeLevel(_value));
}

void TemperatureBar::setTemperature(double _temp)
{
    // Replacing the format drops Qt's percent text, so 41.27 shows as 41.3 followed by degree C.
    setFormat(QStringLiteral("%1").arg(_temp, 0, 'f', 1) + QChar(0x00B0) + QLatin1Char('C'));
}
