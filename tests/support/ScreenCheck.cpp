/*
 * Reports which parts of a shown window an operator could not reach. The desktop is the union of
 * the available areas of the window's screen and its virtual siblings. A rectangle counts as on it
 * only when nothing of it lies outside that union, and each problem becomes one readable line.
 * mainWindowOffScreen builds on partsOffScreen, and settleLayouts runs pending layout requests so
 * that the geometry read afterwards is current.
 */
#include "ScreenCheck.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

namespace {
QString text(const QRect &r)
{
    // Formats a rectangle as "x,y wxh": a rectangle at (10,20) of 300 by 200 gives "10,20
    // 300x200".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString text(const QRegion &region)
{
    QStringList rects;
    for (const QRect &r : region)
        rects << text(r);
    return rects.join(QLatin1String(" + "));
}

bool within(const QRegion &desktop, const QRect &rect)
{
    // Subtracts the desktop from the rectangle, so a window spanning two screens passes as long as
    // the union covers it, even when no single screen does.
    return QRegion(rect).subtracted(desktop).isEmpty();
}
}

QRegion desktopOf(const QWidget *window)
{
    QRegion desktop;
    for (QScreen *s : window->screen()->virtualSiblings())
        desktop += s->availableGeometry();
    return desktop;
}

QStringList partsOffScreen(const QWidget *window, const QStringList &buttons, const QRegion &desktop)
{
    QStringList out;
    const QRegion available = desktop.isEmpty() ? desktopOf(window) : desktop;
    if (!within(available, window->frameGeometry()))
        out << QStringLiteral("frame %1 outside %2").arg(text(window->frameGeometry()), text(available));
    for (const QString &name : buttons) {
        const auto *button = window->findChild<QAbstractButton *>(name);
        if (!button) {
            out << name + QStringLiteral(" missing");
            continue;
        }
        // Only the first problem is reported for a button, checked in the order hidden, clipped,
        // off the desktop. Clipping shows as the visible region's bounds differing from the
        // button's full rectangle.
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!button->isVisible())
            out << name + QStringLiteral(" hidden");
        else if (button->visibleRegion().boundingRect() != button->rect())
            out << name + QStringLiteral(" cut to ") + text(button->visibleRegion().boundingRect());
        else if (!within(available, global))
            out << name + QStringLiteral(" at ") + text(global) + QStringLiteral(" outside ") + text(available);
    }
    return out;
}

QStringList mainWindowOffScreen(QMainWindow *window, const QRegion &desktop)
{
    // Resolves the desktop once and passes it on, so partsOffScreen does not compute it again.
    const QRegion available = desktop.isEmpty() ? desktopOf(window) : desktop;
    QStringList off = partsOffScreen(window, {}, available);
    QStatusBar *bar = window->statusBar();
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    // Shown whole: on the desktop and within the window.
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!bar->isVisible() || !within(available, barRect) || !windowRect.contains(barRect))
        off << QStringLiteral("status bar at %1").arg(text(barRect));
    return off;
}

void settleLayouts()
{
    // Runs several rounds because handling one layout request can post new ones for parent or
    // child layouts.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}
