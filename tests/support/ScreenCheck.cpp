#include "ScreenCheck.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QStatusBar>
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

QStringList mainWindowOffScreen(QMainWindow *window)
{
    QStringList off = partsOffScreen(window, {});
    const QRect available = window->screen()->availableGeometry();
    QStatusBar *bar = window->statusBar();
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    if (!bar->isVisible() || !available.contains(barRect))
        off << QStringLiteral("status bar at %1,%2 %3x%4")
                   .arg(barRect.x()).arg(barRect.y()).arg(barRect.width()).arg(barRect.height());
    return off;
}

void settleLayouts()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}
