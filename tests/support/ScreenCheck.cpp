#include "ScreenCheck.h"

#include <QAbstractButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {
QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
}

QStringList partsOffScreen(const QWidget *window, const QStringList &buttons)
{
    QStringList out;
    const QRect available = window->screen()->availableGeometry();
    if (!available.contains(window->frameGeometry()))
        out << QStringLiteral("frame %1 outside %2").arg(text(window->frameGeometry()), text(available));
    for (const QString &name : buttons) {
        const auto *button = window->findChild<QAbstractButton *>(name);
        if (!button) {
            out << name + QStringLiteral(" missing");
            continue;
        }
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!button->isVisible())
            out << name + QStringLiteral(" hidden");
        else if (button->visibleRegion().boundingRect() != button->rect())
            out << name + QStringLiteral(" cut to ") + text(button->visibleRegion().boundingRect());
        else if (!available.contains(global))
            out << name + QStringLiteral(" at ") + text(global) + QStringLiteral(" outside ") + text(available);
    }
    return out;
}
