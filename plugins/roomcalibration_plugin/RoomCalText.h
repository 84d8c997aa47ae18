#ifndef ROOMCALTEXT_H
#define ROOMCALTEXT_H

#include <QString>
#include <QStringList>

// Reading the Controller's raw replies of the room calibration by word
// position, with the count checked: a reply that does not begin with the
// expected words or is too short gives an empty word.
namespace roomcaltext {

// Word `index` (from 0, blank-separated) of `reply` when the reply begins
// with the words of `prefix` and has that many words; else empty.
QString replyWord(const char *reply, const char *prefix, int index);

// A fraction as whole percent, cut toward zero and bounded so that a wild
// value cannot overflow the conversion.
int wholePercent(double fraction);

// floor(100 × fraction), bounded the same way.
int floorPercent(double fraction);

// Whole seconds (cut toward zero), bounded to a day either way.
int wholeSeconds(double seconds);

} // namespace roomcaltext

#endif
