#include "ScreenFit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDataStream>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>
#include <QVector>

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

// Whether the frame lies wholly on the desktop.
bool lies(const QRegion &desktop, const QRect &outer)
{
    return QRegion(outer).subtracted(desktop).isEmpty();
}

// The rectangles that lie wholly on the desktop and are not part of a larger
// one: each screen's area, or where screens meet edge to edge, the rectangles
// they make together. Their edges are edges of the screens' areas.
QVector<QRect> wholeRects(const QRegion &desktop)
{
    QVector<int> xs, ys;
    for (const QRect &r : desktop) {
        xs << r.left() << r.left() + r.width();
        ys << r.top() << r.top() + r.height();
    }
    for (QVector<int> *v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    QVector<QRect> found;
    for (int l = 0; l < xs.size(); ++l) {
        for (int r = l + 1; r < xs.size(); ++r) {
            for (int t = 0; t < ys.size(); ++t) {
                for (int b = t + 1; b < ys.size(); ++b) {
                    const QRect rect(xs[l], ys[t], xs[r] - xs[l], ys[b] - ys[t]);
                    if (lies(desktop, rect))
                        found << rect;
                }
            }
        }
    }
    QVector<QRect> out;
    for (const QRect &rect : found) {
        const bool inLarger = std::any_of(found.begin(), found.end(), [&rect](const QRect &other) {
            return other != rect && other.contains(rect);
        });
        if (!inLarger)
            out << rect;
    }
    return out;
}

// Where a frame lies within the rectangle, moved as little as may be.
QPoint placedWithin(const QRect &area, const QRect &outer)
{
    return QPoint(qBound(area.left(), outer.left(), area.left() + area.width() - outer.width()),
                  qBound(area.top(), outer.top(), area.top() + area.height() - outer.height()));
}

// The rectangle of the desktop a frame is fitted into (see the header); a
// null one when there is no screen.
QRect areaFor(const QRegion &desktop, const QRect &outer)
{
    QRect best;
    int bestMove = 0;
    qint64 bestShown = -1;
    bool bestHolds = false;
    for (const QRect &area : wholeRects(desktop)) {
        if (area.contains(outer))
            return area;
        const bool holds = outer.width() <= area.width() && outer.height() <= area.height();
        const int move = (placedWithin(area, outer) - outer.topLeft()).manhattanLength();
        const QRect shownRect = area.intersected(outer);
        const qint64 shown = qint64(shownRect.width()) * shownRect.height();
        const bool better = best.isNull() || (holds != bestHolds ? holds
                                              : holds ? move < bestMove
                                                      : shown > bestShown);
        if (better) {
            best = area;
            bestHolds = holds;
            bestMove = move;
            bestShown = shown;
        }
    }
    return best;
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

// What the window manager's frame adds to a window (its size, and where the
// window lies within it): known once the window or its parent window has been
// shown with one.
struct Frame {
    QSize size;
    QPoint offset;
};

bool knownFrame(const QWidget *window, Frame *frame)
{
    const QWidget *parentWindow = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    for (const QWidget *w : {window, parentWindow}) {
        if (!w || !w->testAttribute(Qt::WA_WState_Created))
            continue;
        const QSize extra = w->frameGeometry().size() - w->geometry().size();
        if (extra.width() > 0 || extra.height() > 0) {
            frame->size = extra;
            frame->offset = w->geometry().topLeft() - w->frameGeometry().topLeft();
            return true;
        }
    }
    return false;
}

// Else the allowance the toolkit itself makes when it places a dialog.
QSize frameAllowance(const QWidget *window)
{
    Frame frame;
    return knownFrame(window, &frame) ? frame.size : QSize(10, 40);
}

// Growth of a window that the program made (a layout that grew it, a size
// set by code); the window system's own resizes arrive as spontaneous events
// and are the operator's or its own choice.
bool grownByProgram(QEvent *event)
{
    if (event->type() != QEvent::Resize || event->spontaneous())
        return false;
    auto *resize = static_cast<QResizeEvent *>(event);
    return resize->size().width() > resize->oldSize().width()
           || resize->size().height() > resize->oldSize().height();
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
        if (event->type() == QEvent::Show && !event->spontaneous())
            fitNow();
        // The layout has grown the dialog to what its form now needs
        // (details shown on request): it may no longer fit. Once the layout
        // has done what it is doing, not within.
        if (grownByProgram(event) && dialog_->isVisible() && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] {
                pending_ = false;
                if (dialog_->isVisible())
                    fitNow();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void fitNow() { ScreenFit::fit(dialog_, ScreenFit::availableDesktop(dialog_), frameAllowance(dialog_)); }

    QDialog *dialog_;
    bool pending_ = false;
};

// The order in which the docks were opened, kept on each dock; what the
// fitting itself does to the docks does not count.
const char kOpenedProperty[] = "_screenFitOpened";
// Set on a main window whose minimum size the fitting holds below what its
// docks and tool bars need.
const char kHeldMinimumProperty[] = "_screenFitHeldMinimum";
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

bool fits(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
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
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            // Shown by the program, or grown by its layout (docks opened)
            // or by code; or a minimum held below what the docks need, which
            // may be theirs again (docks closed). Once the layout has done
            // what it is doing, not within.
            if (!pending_
                && (event->type() == QEvent::Show       ? !event->spontaneous()
                    : event->type() == QEvent::Resize ? grownByProgram(event)
                                                      : window_->property(kHeldMinimumProperty).toBool())) {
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
        if (window_->isWindow() && !window_->isHidden())
            ScreenFit::fitMainWindow(window_, ScreenFit::availableDesktop(window_), frameAllowance(window_));
    }

    void watch(QDockWidget *dock)
    {
        dock->removeEventFilter(this);
        dock->installEventFilter(this);
    }

    QMainWindow *window_;
    bool pending_ = false;
};

// A window geometry block as QWidget::saveGeometry writes it (versions 1 to 3).
struct SavedGeometry {
    QRect frame;
    QRect normal;
    QRect geometry;   // the window's own geometry; from version 3 on
    bool maximized = false;
    bool fullScreen = false;
};

bool decodeGeometry(const QByteArray &block, SavedGeometry *out)
{
    QDataStream stream(block);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1 || major > 3)
        return false;
    qint32 screen = 0, screenWidth = 0;
    quint8 maximized = 0, fullScreen = 0;
    stream >> out->frame >> out->normal >> screen >> maximized >> fullScreen;
    // The width of the screen it was saved on: where it was saved does not
    // matter here, only where it is restored.
    if (major > 1)
        stream >> screenWidth;
    if (major > 2)
        stream >> out->geometry;
    else
        out->geometry = out->normal;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Edges no desktop has (a damaged file): the sums that place the window
    // would overflow.
    const int limit = 1 << 20;
    for (const QRect &r : {out->frame, out->normal, out->geometry}) {
        for (int edge : {r.left(), r.top(), r.right(), r.bottom()}) {
            if (edge < -limit || edge > limit)
                return false;
        }
    }
    out->maximized = maximized != 0;
    out->fullScreen = fullScreen != 0;
    return true;
}

// The frame fitted into the desktop, where it does not lie on it.
QRect fitted(const QRegion &desktop, const QRect &outer)
{
    if (lies(desktop, outer))
        return outer;
    const QRect area = areaFor(desktop, outer);
    if (area.isNull())
        return outer;
    QRect out(outer.topLeft(), outer.size().boundedTo(area.size()));
    out.moveTopLeft(placedWithin(area, out));
    return out;
}

}

namespace ScreenFit {

QRegion availableDesktop(const QWidget *window)
{
    QRegion desktop;
    if (QScreen *screen = window->screen()) {
        for (QScreen *s : screen->virtualSiblings())
            desktop += s->availableGeometry();
    }
    return desktop;
}

void fitOnShow(QDialog *dialog)
{
    dialog->installEventFilter(new ShowWatcher(dialog));
}

bool fit(QDialog *dialog, const QRegion &desktop, const QSize &frame)
{
    QSize wanted = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
    wanted = wanted.expandedTo(dialog->minimumSizeHint()).expandedTo(dialog->minimumSize());
    const QRect outerNow(dialog->frameGeometry().topLeft(), dialog->size() + frame);
    // Where the toolkit placed it (centred on its parent), at the size it wants.
    const QPoint centre = dialog->frameGeometry().center();
    const QSize wantedOuter = wanted + frame;
    const QRect area = areaFor(desktop, dialog->isVisible() ? outerNow
                                        : QRect(centre - QPoint(wantedOuter.width() / 2, wantedOuter.height() / 2),
                                                wantedOuter));
    if (area.isNull())
        return false;
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    if (fits(wanted, room)) {
        // Grown where it stood (details shown near the bottom): back within the desktop.
        if (!dialog->isVisible() || lies(desktop, outerNow))
            return false;
        dialog->move(placedWithin(area, outerNow));
        return true;
    }

    const QSize contentMinimum = dialog->minimumSizeHint();
    if (!fits(contentMinimum, room)
        && !dialog->findChild<QScrollArea *>(QLatin1String(kScrollAreaName), Qt::FindDirectChildrenOnly))
        wrapInScrollArea(dialog);

    // Where the toolkit placed it, as far as the smaller frame still lies
    // within the area.
    const bool moved = dialog->testAttribute(Qt::WA_Moved);
    if (!fits(dialog->minimumSize(), room))
        dialog->setMinimumSize(dialog->minimumSize().boundedTo(room));
    const QSize size = wanted.boundedTo(room);
    dialog->resize(size);
    const QSize outer = size + frame;
    dialog->move(placedWithin(area, QRect(centre - QPoint(outer.width() / 2, outer.height() / 2), outer)));
    // The toolkit centres a dialog it has not been told where to put.
    dialog->setAttribute(Qt::WA_Moved, moved);
    return true;
}

void keepOnScreen(QMainWindow *window)
{
    window->installEventFilter(new MainWindowWatcher(window));
}

bool fitMainWindow(QMainWindow *window, const QRegion &desktop, const QSize &frame)
{
    const QRect area = areaFor(desktop, QRect(window->frameGeometry().topLeft(), window->size() + frame));
    if (area.isNull())
        return false;
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    bool changed = false;
    QList<QDockWidget *> docks = window->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    fitting = true;
    // Each round leaves one tab group fewer or a smaller one: bounded.
    for (int round = 0; round < 2 * docks.size(); ++round) {
        if (fits(window->minimumSizeHint(), room) || !tabifyOne(window))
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

    // What the docks and tool bars need may still not fit (a dock larger than
    // the screen): the window may then be smaller than that, its status bar
    // and edges on the desktop, rather than reach past it. Its layout sets
    // its minimum again once what it needs fits.
    bool relayout = changed;
    const QSize needed = window->minimumSizeHint();
    if (!fits(needed, room)) {
        const QSize held = needed.boundedTo(room);
        if (window->minimumSize() != held) {
            window->setMinimumSize(held);
            changed = relayout = true;
        }
        window->setProperty(kHeldMinimumProperty, true);
    } else if (window->property(kHeldMinimumProperty).toBool()) {
        window->setProperty(kHeldMinimumProperty, false);
        window->setMinimumSize(0, 0);
        relayout = true;
    }
    if (relayout && window->layout()) {
        // The window may be small again.
        window->layout()->invalidate();
        window->layout()->activate();
    }

    const QSize size = window->size();
    // Maximised or full screen, the window system sizes and places it; its
    // layout may have grown it past that (docks opened), then the window
    // system sizes it again.
    const Qt::WindowStates state = window->windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        if (fits(size, room))
            return changed;
        window->resize(size.boundedTo(room));
        window->setWindowState(state);
        return true;
    }
    const QRect outer(window->frameGeometry().topLeft(), size + frame);
    if (lies(desktop, outer))
        return changed;
    const QRect place = fitted(desktop, outer);
    if (place.size() != outer.size()) {
        window->resize(place.size() - frame);
        changed = true;
    }
    // Before it is shown, the window system places it.
    if (window->isVisible()) {
        window->move(place.topLeft());
        changed = true;
    }
    return changed;
}

bool restoreGeometry(QWidget *window, const QByteArray &geometry, const QRegion &desktop)
{
    SavedGeometry saved;
    if (!decodeGeometry(geometry, &saved))
        return false;
    // The frame the window has here; else the one it had where it was saved.
    Frame frame;
    if (!knownFrame(window, &frame)) {
        frame.size = (saved.frame.size() - saved.geometry.size()).expandedTo(QSize(0, 0));
        frame.offset = saved.geometry.topLeft() - saved.frame.topLeft();
        frame.offset = QPoint(qBound(0, frame.offset.x(), frame.size.width()),
                              qBound(0, frame.offset.y(), frame.size.height()));
    }
    const bool maximized = saved.maximized || saved.fullScreen;
    QRect client = maximized ? saved.normal : saved.geometry;
    if (!client.isValid())
        client = QRect(frame.offset, window->sizeHint());
    const QRect outer = fitted(desktop, QRect(client.topLeft() - frame.offset, client.size() + frame.size));
    client = QRect(outer.topLeft() + frame.offset, outer.size() - frame.size);

    // Normal first, so that the geometry is its normal one; then maximised
    // where it was, on the screen it was on.
    const Qt::WindowStates state = window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    window->setWindowState(state);
    window->setGeometry(client);
    if (maximized)
        window->setWindowState(state | (saved.maximized ? Qt::WindowMaximized : Qt::WindowNoState)
                               | (saved.fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState));
    return true;
}

}
