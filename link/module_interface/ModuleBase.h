#ifndef MODULEBASE_H
#define MODULEBASE_H

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include "GuiElementFill.h"
#include "ModuleInterface.h"
#include "ModuleParams.h"

// The members most modules share: name, version, the four values of
// set_param and the release of what the records show. A module derives from
// QObject first and from this class second, and fills guiElements in its
// get_gui_elements().
class ModuleBase : public ModuleInterface
{
public:
    QString get_module_name() const override
    {
        return nameContext ? nameContext->tr(nameText, nullptr) : QString::fromLatin1(nameText);
    }

    QString get_module_version() const override
    {
        return QStringLiteral("v%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
    }

    void set_param(QString name, QVariant value) override
    {
        storeModuleParam(name, value, ioManager, moduleParent, backendVersions, observerMode, observerFlag);
    }

    void about_to_exit_module() override {}

    void exit_module() override { releaseGuiElements(guiElements); }

    QWidget *moduleParent = nullptr;
    QList<_GuiElement *> guiElements;
    IOManager *ioManager = nullptr;
    BackendVersions *backendVersions = nullptr;
    bool observerMode = false;

protected:
    // nameContext: the module's own meta object, so that the name is
    // translated as its tr() would; none leaves the name as written.
    ModuleBase(const QMetaObject *nameContext, const char *name, int major, int minor, int patch,
               ObserverFlag observerFlag = ObserverFlag::Converted)
        : nameContext(nameContext),
          nameText(name),
          versionMajor(major),
          versionMinor(minor),
          versionPatch(patch),
          observerFlag(observerFlag)
    {
    }

private:
    const QMetaObject *nameContext;
    const char *nameText;
    int versionMajor;
    int versionMinor;
    int versionPatch;
    ObserverFlag observerFlag;
};

#endif
