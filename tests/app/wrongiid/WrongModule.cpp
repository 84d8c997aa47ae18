/*
 * Implements a plugin whose every call only records itself in a string-list property on the
 * application, each entry prefixed "wrongiid ", so a test can read which calls were made on it.
 * Its name and version are fixed strings, and it offers no GUI elements.
 */
#include "WrongModule.h"

#include <QCoreApplication>
#include <QStringList>

WrongModule::WrongModule()
{
    log(QStringLiteral("created"));
}

WrongModule::~WrongModule()
{
    log(QStringLiteral("destroyed"));
}

void WrongModule::log(const QString &entry) const
{
    // Modules the main window keeps but never deletes go at program exit.
    if (!qApp)
        return;
    // An unset property gives an empty list, so the first entry starts the list.
    QStringList l = qApp->property("testplugin.log").toStringList();
    l << QStringLiteral("wrongiid ") + entry;
    qApp->setProperty("testplugin.log", l);
}

void WrongModule::about_to_exit_module()
{
    log(QStringLiteral("about_to_exit_module"));
}

void WrongModule::exit_module()
{
    log(QStringLiteral("exit_module"));
}

QString WrongModule::get_module_name() const
{
    return QStringLiteral("GUI Old Contract");
}

QString WrongModule::get_module_version() const
{
    return QStringLiteral("v0.1.0");
}

QList<OldGuiElement *> WrongModule::get_gui_elements()
{
    log(QStringLiteral("get_gui_elements"));
    return {};
}

void WrongModule::set_param(QString name, QVariant)
{
    log(QStringLiteral("set_param ") + name);
}
