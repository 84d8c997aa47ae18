#include "RoomCalText.h"

#include "CalibrationRun.h"
#include "ControllerText.h"

#include <cmath>

namespace roomcaltext {

// Rejects any reply whose leading words differ from the prefix's words. Runs of blanks count as
// one separator.
QString replyWord(const char *reply, const char *prefix, int index)
{
    if (!reply || !prefix || index < 0)
        return QString();
    const QStringList words = controllerText(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList expected = controllerText(prefix).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With a four-word prefix, index 6 needs a reply of at least seven words; a shorter reply
    // gives an empty string.
    if (words.size() <= index || words.size() < expected.size())
        return QString();
    for (int i = 0; i < expected.size(); ++i)
        if (words.at(i) != expected.at(i))
            return QString();
    return words.at(index);
}

int wholeSeconds(double seconds)
{
    return CalibrationRun::wholeSeconds(seconds);
}

int wholePercent(double fraction)
{
    return CalibrationRun::wholePercent(fraction);
}

// Fractions such as 0.257 give 25 and -0.001 gives -1. Non-finite input gives 0. The product is
// clamped to ±1e6 before the floor.
int floorPercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return wholeSeconds(std::floor(qBound(-1e6, fraction * 100.0, 1e6)));
}

} // namespace roomcaltext
