#include "ScreenFit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>

#include <algorithm>

namespace {

const char kScrollAreaName[] = "screenFitScrollArea";

// A row of the top layout that holds buttons and nothing else (spacers
// aside): OK, Cancel, Exit and the like.
bool isButtonRow(QLayoutItem *item)
{
    if (QWidget *w = item->widget())
        return qobject_cast<QDialogButtonBox *>(w) != nullptr;
    QLayout *row = item->layout();
    if (!row)
        return false;
    bool button = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *child = row->itemAt(i);
        if (child->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton *>(child->widget()))
            return false;
        button = true;
    }
    return button;
}

bool isSeparator(QLayoutItem *item)
{
    auto *line = qobject_cast<QFrame *>(item->widget());
    return line && (line->frameShape() == QFrame::HLine || line->frameShape() == QFrame::VLine);
}

// Where a window frame of that place and size lies within the area, moved as
// little as may be.
QPoint within(const QRect &available, const QRect &outer)
{
    return QPoint(qBound(available.left(), outer.left(), available.left() + available.width() - outer.width()),
                  qBound(available.top(), outer.top(), available.top() + available.height() - outer.height()));
}

// Moves the top layout's items into a scroll area, all but the last button
// row (with the separator lines above it and whatever follows it).
void wrapInScrollArea(QDialog *dialog)
{
    auto *top = qobject_cast<QBoxLayout *>(dialog->layout());
    if (!top)
        return;
    int kept = top->count();
    for (int i = top->count() - 1; i >= 0; --i) {
        if (isButtonRow(top->itemAt(i))) {
            kept = i;
            break;
        }
    }
    while (kept > 0 && kept < top->count() && isSeparator(top->itemAt(kept - 1)))
        --kept;
    if (kept == 0)
        return;

    auto *content = new QWidget;
    auto *inner = new QBoxLayout(top->direction(), content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(top->spacing());
    for (int i = 0; i < kept; ++i) {
        const int stretch = top->stretch(0);
        QLayoutItem *item = top->takeAt(0);
        if (QWidget *w = item->widget()) {
            const Qt::Alignment alignment = item->alignment();
            delete item;
            inner->addWidget(w, stretch, alignment);
        } else if (QLayout *l = item->layout()) {
            l->setParent(nullptr);
            inner->addLayout(l, stretch);
        } else {
            inner->addItem(item);
            inner->setStretch(inner->count() - 1, stretch);
        }
    }
    auto *area = new QScrollArea(dialog);
    area->setObjectName(QLatin1String(kScrollAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    top->insertWidget(0, area, 1);
    if (dialog->isVisible())
        area->show();
}

// What the window manager's frame adds to a dialog: known once the dialog or
// its parent window has been shown with one; else the allowance the toolkit
// itself makes when it places a dialog.
QSize frameAllowance(const QWidget *window)
{
    const QWidget *parentWindow = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (const QWidget *w : {window, parentWindow}) {
        if (!w || !w->testAttribute(Qt::WA_WState_Created))
            continue;
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        if (extra.width() > 0 || extra.height() > 0)
            return extra;
    }
    return QSize(10, 40);
}

class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(QDialog *dialog) : QObject(dialog), dialog_(dialog) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != dialog_ || !dialog_->isWindow())
            return false;
        // Not when the window system shows it again (de-iconified): the
        // operator may have made it larger on purpose.
        const bool shown = event->type() == QEvent::Show && !event->spontaneous();
        // The layout has just grown the dialog to what its form now needs
        // (details shown on request): it may no longer fit.
        const bool grown = event->type() == QEvent::LayoutRequest && dialog_->isVisible();
        if (shown || grown) {
            if (QScreen *screen = dialog_->screen())
                ScreenFit::fit(dialog_, screen->availableGeometry(), frameAllowance(dialog_));
        }
        return false;
    }

private:
    QDialog *dialog_;
};

// The order in which the docks were opened, kept on each dock; what the
// fitting itself does to the docks does not count.
const char kOpenedProperty[] = "_screenFitOpened";
quint64 openedCounter = 0;
bool fitting = false;

quint64 openedAt(const QDockWidget *dock)
{
    return dock->property(kOpenedProperty).toULongLong();
}

bool inSameTabs(QMainWindow *window, QDockWidget *a, QDockWidget *b)
{
    return window->tabifiedDockWidgets(a).contains(b);
}

// Puts one dock into the tabs of another: a dock on its own first, the one
// opened last first, else one of the smallest tab group; into the tabs of
// the largest other dock, of its own area where there is one.
bool tabifyOne(QMainWindow *window)
{
    QList<QDockWidget *> docked;
    for (QDockWidget *d : window->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!d->isHidden() && !d->isFloating() && window->dockWidgetArea(d) != Qt::NoDockWidgetArea)
            docked << d;
    }
    std::stable_sort(docked.begin(), docked.end(), [window](QDockWidget *a, QDockWidget *b) {
        const int tabsA = window->tabifiedDockWidgets(a).size(), tabsB = window->tabifiedDockWidgets(b).size();
        return tabsA != tabsB ? tabsA < tabsB : openedAt(a) > openedAt(b);
    });
    for (QDockWidget *dock : docked) {
        QDockWidget *partner = nullptr;
        bool partnerSameArea = false;
        qint64 partnerSize = -1;
        for (QDockWidget *other : docked) {
            if (other == dock || inSameTabs(window, dock, other))
                continue;
            const bool sameArea = window->dockWidgetArea(other) == window->dockWidgetArea(dock);
            const qint64 size = qint64(other->width()) * other->height();
            if (!partner || (sameArea && !partnerSameArea) || (sameArea == partnerSameArea && size > partnerSize)) {
                partner = other;
                partnerSameArea = sameArea;
                partnerSize = size;
            }
        }
        if (partner) {
            window->tabifyDockWidget(partner, dock);
            return true;
        }
    }
    return false;
}

class MainWindowWatcher : public QObject
{
public:
    explicit MainWindowWatcher(QMainWindow *window) : QObject(window), window_(window)
    {
        for (QDockWidget *d : window->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
            watch(d);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_) {
            if (event->type() == QEvent::Show && !fitting)
                watched->setProperty(kOpenedProperty, ++openedCounter);
            return false;
        }
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            // A dock being made is no dock yet when it is added: it is
            // polished before it is first shown.
            if (auto *dock = qobject_cast<QDockWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(dock);
            break;
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::Resize:
            // Once the layout has done what it is doing (growing the window
            // to what its docks need, maybe in this very event), not within.
            if (!pending_) {
                pending_ = true;
                QMetaObject::invokeMethod(this, [this] { fitNow(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fitNow()
    {
        pending_ = false;
        if (window_->isWindow() && !window_->isHidden()) {
            if (QScreen *screen = window_->screen())
                ScreenFit::fitMainWindow(window_, screen->availableGeometry(), frameAllowance(window_));
        }
    }

    void watch(QDockWidget *dock)
    {
        dock->removeEventFilter(this);
        dock->installEventFilter(this);
    }

    QMainWindow *window_;
    bool pending_ = false;
};

}

namespace ScreenFit {

void fitOnShow(QDialog *dialog)
{
    dialog->installEventFilter(new ShowWatcher(dialog));
}

bool fit(QDialog *dialog, const QRect &available, const QSize &frame)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QSize wanted = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
    wanted = wanted.expandedTo(dialog->minimumSizeHint()).expandedTo(dialog->minimumSize());
    if (wanted.width() <= room.width() && wanted.height() <= room.height()) {
        // Grown where it stood (details shown near the bottom): back within the area.
        const QRect outer(dialog->frameGeometry().topLeft(), dialog->size() + frame);
        if (!dialog->isVisible() || available.contains(outer))
            return false;
        dialog->move(within(available, outer));
        return true;
    }

    const QSize contentMinimum = dialog->minimumSizeHint();
    if ((contentMinimum.width() > room.width() || contentMinimum.height() > room.height())
        && !dialog->findChild<QScrollArea *>(QLatin1String(kScrollAreaName), Qt::FindDirectChildrenOnly))
        wrapInScrollArea(dialog);

    // Where the toolkit placed it (centred on its parent), as far as the
    // smaller frame still lies within the area.
    const QPoint centre = dialog->frameGeometry().center();
    const bool moved = dialog->testAttribute(Qt::WA_Moved);
    if (dialog->minimumWidth() > room.width() || dialog->minimumHeight() > room.height())
        dialog->setMinimumSize(dialog->minimumSize().boundedTo(room));
    const QSize size = wanted.boundedTo(room);
    dialog->resize(size);
    const QSize outer = size + frame;
    dialog->move(within(available, QRect(centre - QPoint(outer.width() / 2, outer.height() / 2), outer)));
    // The toolkit centres a dialog it has not been told where to put.
    dialog->setAttribute(Qt::WA_Moved, moved);
    return true;
}

void keepOnScreen(QMainWindow *window)
{
    window->installEventFilter(new MainWindowWatcher(window));
}

bool fitMainWindow(QMainWindow *window, const QRect &available, const QSize &frame)
{
    // Maximised or full screen, the window system sizes it.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    bool changed = false;
    QList<QDockWidget *> docks = window->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    fitting = true;
    // Each round leaves one tab group fewer or a smaller one: bounded.
    for (int round = 0; round < 2 * docks.size(); ++round) {
        const QSize minimum = window->minimumSizeHint();
        if (minimum.width() <= room.width() && minimum.height() <= room.height())
            break;
        if (!tabifyOne(window))
            break;
        changed = true;
    }
    if (changed) {
        // The dock opened last in front of those it shares its place with.
        docks.erase(std::remove_if(docks.begin(), docks.end(), [](QDockWidget *d) { return d->isHidden(); }),
                    docks.end());
        auto last = std::max_element(docks.begin(), docks.end(),
                                     [](QDockWidget *a, QDockWidget *b) { return openedAt(a) < openedAt(b); });
        if (last != docks.end())
            (*last)->raise();

    }
    fitting = false;
    if (changed && window->layout()) {
        // The window may be small again.
        window->layout()->invalidate();
        window->layout()->activate();
    }
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        window->resize(size.boundedTo(room));
        changed = true;
    }

    const QRect outer(window->frameGeometry().topLeft(), window->size() + frame);
    if (window->isVisible() && !available.contains(outer)) {
        window->move(within(available, outer));
        changed = true;
    }
    return changed;
}

}
