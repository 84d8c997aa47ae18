/*
 * Shows a battery level as a progress bar from 0 to 100. The integer setValue picks a style sheet
 * for the level: white for unknown, red below 20, green otherwise. It then passes the level, or 0
 * when the level is unknown, to QProgressBar. The double overload turns a fraction into that
 * integer through gaugeLevel.
 */
#include "BatteryBar.h"

#include "GaugeLevel.h"

#include <algorithm>
#include <cmath>

BatteryBar::BatteryBar(QWidget *parent)
    : QProgressBar(parent)
{
    setMaximum(100);
    setMinimum(0);
    // This calls BatteryBar::setValue(int), so the bar starts at 0 with the red style already
    // applied.
    setValue(0);
}

void BatteryBar::setValue(int _value)
{
    // Any negative level means unknown. The bar shows 0 in white, and no negative value reaches
    // QProgressBar.
    if (_value < 0) {
        setStyleSheet(QStringLiteral(
            "BatteryBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #FFFFFF; border-radius: 2px;}"));
        QProgressBar::setValue(0);
        return;
    }
    if (_value < 20)
        setStyleSheet(QStringLiteral(
            "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid red; border-right: 0.5px solid red; border-top: 2px solid red; border-bottom: 3px solid red; margin:2px; margin-left: 5px; margin-right: 5px;} BatteryBar::chunk { background-color: #FF0000; }"));
    else if (_value < 100)
        setStyleSheet(QStringLiteral(
            "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00;}"));
    else
        setStyleSheet(QStringLiteral(
            "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00; border-radius: 2px;}"));
    // The base value is set after the style sheet, so the level and its colour change together.
    QProgressBar::setValue(_value);
}

void BatteryBar::setValue(double _value)
{
    // NaN keeps its -1 (unknown); anything else is per cent, at most 100.
    const int level = std::isnan(_value) ? -1 : std::min(gaugeLevel(_value * 100.0), 100);
    setValue(level);
}
