/*
 * A dock window for the monitor that keeps its docked height. showFullscreen saves the height,
 * floats the dock as a top-level window filling its current screen, and shows it full screen.
 * showNormal docks it back with the saved height and clears the window flags. Closing the dock
 * while it is floating, full screen or top-level only calls showNormal and ignores the close.
 * Whenever it docks or becomes visible, focus goes to the view of the MonitorModeWindow it holds.
 */
#include "MonitorModeDockWidget.h"

#include "MonitorModeWindow.h"
#include "MonitorModeWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QScreen>
#include <QWindow>

MonitorModeDockWidget::MonitorModeDockWidget(QWidget *parent, Qt::WindowFlags flags) : QDockWidget(parent, flags)
{
    init();
}

MonitorModeDockWidget::MonitorModeDockWidget(const QString &title, QWidget *parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    init();
}

void MonitorModeDockWidget::init()
{
    // Read before showNormal, so the resize there uses the initial height.
    remembered_height = height();
    showNormal();
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QDockWidget::visibilityChanged, this, &MonitorModeDockWidget::on_visibilityChanged);
}

void MonitorModeDockWidget::setFloating(bool floating)
{
    QDockWidget::setFloating(floating);
    if (!floating) {
        raise();
        if (auto *window = qobject_cast<MonitorModeWindow *>(widget()))
            window->get_view()->setFocus();
    }
}

void MonitorModeDockWidget::showNormal()
{
    QDockWidget::showNormal();
    setFloating(false);
    // Restores the height saved by the last showFullscreen, or the one read in init.
    resize(-1, remembered_height);
    if (windowFlags() != Qt::WindowFlags()) {
        // Changing the flags hides the widget.
        const bool visible = isVisible();
        setWindowFlags(Qt::WindowFlags());
        if (visible)
            show();
    }
}

void MonitorModeDockWidget::showFullscreen()
{
    if (isFullScreen())
        return;
    remembered_height = height();
    QScreen *screen = nullptr;
    if (QWidget *top = window()) {
        if (QWindow *handle = top->windowHandle())
            screen = handle->screen();
    }
    if (!screen)
        screen = QApplication::primaryScreen();
    // The base setFloating is called, not the override, so the dock is not raised or refocused
    // before its flags change.
    QDockWidget::setFloating(true);
    setWindowFlags(Qt::Window);
    if (screen)
        setGeometry(screen->geometry());
    QDockWidget::showFullScreen();
}

void MonitorModeDockWidget::on_visibilityChanged(bool visible)
{
    if (!visible)
        return;
    if (auto *window = qobject_cast<MonitorModeWindow *>(widget()))
        window->get_view()->setFocus();
}

void MonitorModeDockWidget::closeEvent(QCloseEvent *event)
{
    // Any undocked state is turned back into a docked one instead of closing, so the dock is never
    // lost this way.
    if (isFloating() || isFullScreen() || isWindow()) {
        showNormal();
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}
