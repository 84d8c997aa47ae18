#ifndef GUIELEMENTFILL_H
#define GUIELEMENTFILL_H

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "ModuleInterface.h"

// Fills a record, in the field order of _GuiElement, and hands it back for
// the module's list.
inline _GuiElement *fillGuiElement(_GuiElement &element, QAction *action, int menuPosition, const QString &menuName,
                                   int menuOrder, QWidget *widget, int enabledDuringMeasurement)
{
    element.action = action;
    element.menu_position = menuPosition;
    element.menu_name = menuName;
    element.menu_order = menuOrder;
    element.widget = widget;
    element.enabled_during_measurement = enabledDuringMeasurement;
    return &element;
}

// A menu entry that opens a dialog, which cannot be used while measuring;
// update_and_exec() refreshes the dialog before it shows.
template <class Dialog>
_GuiElement *fillDialogElement(_GuiElement &element, QAction *action, int menuPosition, const QString &menuName,
                               int menuOrder, Dialog *dialog)
{
    QObject::connect(action, &QAction::triggered, dialog, &Dialog::update_and_exec);
    return fillGuiElement(element, action, menuPosition, menuName, menuOrder, dialog, 0);
}

// Gives a menu entry its texts; an empty shortcut leaves the action's own.
inline QAction *describeAction(QAction *action, const QString &text, const QString &statusTip,
                               const QString &whatsThis, const QKeySequence &shortcut = QKeySequence())
{
    action->setText(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setStatusTip(statusTip);
    action->setWhatsThis(whatsThis);
    return action;
}

// A menu action the module owns; it outlives exit_module() with the module.
inline QAction *newMenuAction(QObject *owner, const QString &text, const QString &statusTip,
                              const QString &whatsThis, const QKeySequence &shortcut = QKeySequence())
{
    return describeAction(new QAction(owner), text, statusTip, whatsThis, shortcut);
}

// A dock around a display; its toggle action is the display's menu entry.
inline QDockWidget *newDisplayDock(const QString &title, QWidget *parent, QWidget *view,
                                   const QString &objectName = QString())
{
    auto *dock = new QDockWidget(title, parent);
    if (!objectName.isEmpty())
        dock->setObjectName(objectName);
    dock->setWidget(view);
    return dock;
}

// Deletes the widgets the listed records show and empties the list. An
// action that belonged to such a widget (a dock's toggle) goes with it, so
// its record forgets it; the module's own actions stay.
inline void releaseGuiElements(QList<_GuiElement *> &elements)
{
    for (_GuiElement *element : elements) {
        if (element->action && element->widget && element->action->parent() == element->widget)
            element->action = nullptr;
        delete element->widget;
        element->widget = nullptr;
    }
    elements.clear();
}

#endif
