/*
 * A QTextEdit whose context menu adds a Clear action that empties the document. The one action is
 * created once and reused for every menu.
 */
#include "TextBrowser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

TextBrowser::TextBrowser(QWidget *parent)
    : QTextEdit(parent)
{
    // Not parented: the menus built in contextMenuEvent only borrow it.
    clearAction = new QAction(tr("Clear"), nullptr);
    clearAction->setObjectName(QStringLiteral("clearAction"));
    connect(clearAction, &QAction::triggered, this, &QTextEdit::clear);
}

TextBrowser::~TextBrowser()
{
    // It has no parent, so it is released here.
    clearAction->deleteLater();
}

void TextBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(clearAction);
    // Clear is enabled only when there is text.
    clearAction->setEnabled(!document()->isEmpty());
    menu->exec(event->globalPos());
    delete menu;
}
