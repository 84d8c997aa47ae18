#include "ScreenFit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QScreen>
#include <QScrollArea>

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
QSize frameAllowance(const QDialog *dialog)
{
    const QWidget *parentWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    for (const QWidget *w : {static_cast<const QWidget *>(dialog), parentWindow}) {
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
        // Not when the window system shows it again (de-iconified): the
        // operator may have made it larger on purpose.
        if (watched == dialog_ && event->type() == QEvent::Show && !event->spontaneous()
            && dialog_->isWindow()) {
            if (QScreen *screen = dialog_->screen())
                ScreenFit::fit(dialog_, screen->availableGeometry(), frameAllowance(dialog_));
        }
        return false;
    }

private:
    QDialog *dialog_;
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
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return false;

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
    const int x = qBound(available.left(), centre.x() - outer.width() / 2,
                         available.left() + available.width() - outer.width());
    const int y = qBound(available.top(), centre.y() - outer.height() / 2,
                         available.top() + available.height() - outer.height());
    dialog->move(x, y);
    // The toolkit centres a dialog it has not been told where to put.
    dialog->setAttribute(Qt::WA_Moved, moved);
    return true;
}

}
