#ifndef TESTMODULE_H
#define TESTMODULE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ModuleInterface.h"

class QAction;
class QWidget;

// A module whose name, version and elements come from the test that loads
// it: the test puts a description under the application property
// "testplugin.cfg.<file name>" before the plug-ins are loaded. Every call
// the main window makes is appended to the application property
// "testplugin.log" as "<file name> <call> [details]".
//
// Description: "name=<module name>;version=<text>;elements=<e>|<e>|..."
// with each element "kind:menu:position:order:text:enabled", kind one of
// action, dock (a dock whose show/hide action is the element's action),
// namedock (the same with the object name "TestDock"), toolbar, empty
// (neither action nor widget).
class TestModule : public QObject, public ModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "bex.orvena2.gui.Module/0.2.0")
    Q_INTERFACES(ModuleInterface)
public:
    TestModule();
    ~TestModule() override;

    void about_to_exit_module() override;
    void exit_module() override;
    QString get_module_name() const override;
    QString get_module_version() const override;
    QList<_GuiElement *> get_gui_elements() override;
    void set_param(QString name, QVariant value) override;

private:
    void log(const QString &entry) const;
    QString fileName() const;
    QString config(const QString &key) const;

    QList<_GuiElement *> elements;
    QList<QPointer<QObject>> owned; // a test may delete one itself
    QWidget *parentWidget = nullptr;
};

#endif
