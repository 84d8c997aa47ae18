/*
 * Builds the plug-in's menu entry and dialog on the first call and returns the same list
 * afterwards. Nothing is offered in observer mode or on the system versions checked below, and at
 * exit the dialog drops its requester registration.
 */
#include "MeasureModule.h"

#include "MeasureDialog.h"

QList<_GuiElement *> MeasureModule::get_gui_elements()
{
    if (!guiElements.isEmpty())
        return guiElements;
    // Old all-in-one systems (model "VELOQUBE" up to system 2.9.3) have no measurement tools.
    bool offered = true;
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE")) {
        const VersionInfo &v = backendVersions->system_version;
        // For the checked model, only versions above 2.9.3 are offered: 2.9.3 is not, while 2.9.4,
        // 2.10.0 and 3.0.0 are.
        offered = v.major > 2 || (v.major == 2 && (v.minor > 9 || (v.minor == 9 && v.patch > 3)));
    }
    // The empty list is returned uncached, so every later call runs the check again.
    if (!offered || observerMode)
        return guiElements;
    auto *dlg = new MeasureDialog(ioManager, moduleParent, backendVersions);
    QAction *action = newMenuAction(this, tr("&Measurement Tool demo"), tr("Open the Measurement Tool dialog"),
                                    tr("Perform the point collecting by using Measurement Tool"));
    guiElements.append(fillDialogElement(element, action, 210, tr("&Tools"), 500, dlg));
    return guiElements;
}

void MeasureModule::about_to_exit_module()
{
    // The cast gives null when no dialog was created, and nothing is done then.
    if (auto *dlg = qobject_cast<MeasureDialog *>(element.widget))
        dlg->about_to_exit();
}
