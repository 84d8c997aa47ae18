// What a progress bar's text shows the operator: nothing while it is hidden.
#pragma once

#include <QProgressBar>
#include <QString>

inline QString shownText(const QProgressBar *bar)
{
    return bar->isTextVisible() ? bar->text() : QString();
}
