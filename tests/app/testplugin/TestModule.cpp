/*
 * A configurable test module. Each loaded copy finds its own library file name through dladdr,
 * reads its description from an application property keyed by that name, and appends every call it
 * receives to another application property. set_param logs what arrived and keeps the parent
 * widget; get_gui_elements later builds actions, docks and toolbars from the description under
 * that parent, so ModuleParent has to come first for them to get one. The created objects are kept
 * in elements and owned, which exit_module deletes.
 */
#include "TestModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>
#include <QVariant>

#include <dlfcn.h>

#include "BackendVersions.h"
#include "IOManager.h"
#include "ModuleTypes.h"

namespace {
// A function inside this library whose address dladdr maps back to the library file that contains
// it.
void anchor() {}
}

TestModule::TestModule()
{
    registerModuleTypes();
}

TestModule::~TestModule()
{
    // The last entry a copy logs; log drops it when the application object is already gone.
    log(QStringLiteral("destroyed"));
}

QString TestModule::fileName() const
{
    // Several copies of this library are loaded under different names; the
    // name tells each copy which module to play.
    Dl_info info;
    // dli_fname is the path the library was loaded from, and only its last component is used:
    // /tmp/x/plugins/libfoo.so gives libfoo.so.
    if (dladdr(reinterpret_cast<void *>(&anchor), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    return QString();
}

QString TestModule::config(const QString &key) const
{
    // The property is named, for example, testplugin.cfg.libfoo.so; when it is unset it reads as
    // an empty string, and every key then comes back empty.
    const QString cfg =
        qApp->property(("testplugin.cfg." + fileName()).toUtf8().constData()).toString();
    const QStringList parts = cfg.split(QLatin1Char(';'));
    for (const QString &p : parts) {
        // The first matching part wins, and the "=" keeps the key "name" from matching "names=x";
        // for "name=Foo;version=1" the key version gives "1".
        if (p.startsWith(key + QLatin1Char('=')))
            return p.mid(key.size() + 1);
    }
    return QString();
}

void TestModule::log(const QString &entry) const
{
    // Modules the main window keeps but never deletes go at program exit.
    if (!qApp)
        return;
    // A read-modify-write of a string-list property; an entry reads, for example, "libfoo.so
    // set_param ModuleParent MainWindow".
    QStringList l = qApp->property("testplugin.log").toStringList();
    l << fileName() + QLatin1Char(' ') + entry;
    qApp->setProperty("testplugin.log", l);
}

void TestModule::about_to_exit_module()
{
    log(QStringLiteral("about_to_exit_module"));
}

void TestModule::exit_module()
{
    log(QStringLiteral("exit_module"));
    // Deletes the element structs; the objects they point to are deleted through owned, where a
    // QPointer reads null if a test already deleted its object, and deleting null does nothing.
    qDeleteAll(elements);
    elements.clear();
    for (const QPointer<QObject> &o : owned)
        delete o.data();
    owned.clear();
}

QString TestModule::get_module_name() const
{
    return config(QStringLiteral("name"));
}

QString TestModule::get_module_version() const
{
    return config(QStringLiteral("version"));
}

void TestModule::set_param(QString name, QVariant value)
{
    QString detail;
    if (name == QLatin1String("CommandManager")) {
        IOManager *iom = value.value<IOManager *>();
        detail = iom ? QStringLiteral("link") : QStringLiteral("null");
    } else if (name == QLatin1String("ModuleParent")) {
        // Kept as the parent of the docks and toolbars built later.
        parentWidget = value.value<QWidget *>();
        detail = parentWidget ? parentWidget->objectName() : QStringLiteral("null");
    } else if (name == QLatin1String("BackendVersions")) {
        BackendVersions *bv = value.value<BackendVersions *>();
        detail = bv ? bv->system_version.toString() : QStringLiteral("null");
    } else if (name == QLatin1String("ObserverMode")) {
        detail = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    log(QStringLiteral("set_param %1 %2").arg(name, detail));
}

QList<_GuiElement *> TestModule::get_gui_elements()
{
    log(QStringLiteral("get_gui_elements"));
    const QString spec = config(QStringLiteral("elements"));
    // Without an elements key the list is returned as it stands, which is empty on the first call.
    if (spec.isEmpty())
        return elements;
    // Each call appends newly built elements to those already kept, so a second call returns both
    // sets.
    for (const QString &item : spec.split(QLatin1Char('|'))) {
        const QStringList f = item.split(QLatin1Char(':'));
        // Items with fewer than six colon-separated fields are skipped; a ":" inside the text
        // shifts all fields after it.
        if (f.size() < 6)
            continue;
        _GuiElement *e = new _GuiElement;
        const QString kind = f.at(0);
        e->menu_name = f.at(1);
        e->menu_position = f.at(2).toInt();
        e->menu_order = f.at(3).toInt();
        // "action:&Tools:2:5:Run:1" gives menu &Tools, position 2, order 5, text Run and enabled
        // during measurement 1.
        e->enabled_during_measurement = f.at(5).toInt();
        if (kind == QLatin1String("action")) {
            e->action = new QAction(f.at(4), nullptr);
            owned << e->action;
        } else if (kind == QLatin1String("dock") || kind == QLatin1String("namedock")) {
            QDockWidget *dock = new QDockWidget(f.at(4), parentWidget);
            if (kind == QLatin1String("namedock"))
                dock->setObjectName(QStringLiteral("TestDock"));
            dock->setWidget(new QLabel(f.at(4), dock));
            e->widget = dock;
            // The menu gets the dock's own show/hide action, relabelled with the element text; it
            // belongs to the dock, so it is not added to owned.
            e->action = dock->toggleViewAction();
            e->action->setText(f.at(4));
            owned << dock;
        } else if (kind == QLatin1String("toolbar")) {
            QToolBar *tb = new QToolBar(f.at(4), parentWidget);
            tb->setObjectName(f.at(4));
            e->widget = tb;
            owned << tb;
        }
        // Any other kind, empty included, sets neither action nor widget here but is still added
        // to the list.
        elements << e;
    }
    return elements;
}
