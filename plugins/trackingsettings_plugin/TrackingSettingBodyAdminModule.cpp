/*
 * Builds the two settings dialogs on the first call to get_gui_elements and caches their elements
 * for later calls. The tracking dialog goes in as one element and the body administration dialog
 * as another, each with its own menu action. On exit, only the body administration dialog is
 * notified.
 */
#include "TrackingSettingBodyAdminModule.h"

#include "BodyAdministrationDlg.h"
#include "TrackingDlg.h"

QList<_GuiElement *> TrackingSettingBodyAdminModule::get_gui_elements()
{
    // A non-empty list means the dialogs already exist, so later calls return the same elements
    // and create no second set of dialogs.
    if (!guiElements.isEmpty())
        return guiElements;
    auto *tracking = new TrackingDlg(ioManager, moduleParent, backendVersions, get_module_version());
    const QString trackingHelp =
        tr("Change settings of the 6DOF standard bodies and the 3DOF markers and body administration");
    QAction *trackingAction = newMenuAction(this, tr("&Tracking"), trackingHelp, trackingHelp);
    guiElements.append(fillDialogElement(trackingElement, trackingAction, 535, tr("&Settings"), 200, tracking));

    auto *admin = new BodyAdministrationDlg(ioManager, moduleParent, backendVersions);
    QAction *adminAction = newMenuAction(this, tr("&Body administration"), tr("Settings of all bodies"),
                                         tr("Settings of all bodies"), QKeySequence(tr("F8")));
    guiElements.append(fillDialogElement(bodyAdminElement, adminAction, 537, tr("&Settings"), 200, admin));
    return guiElements;
}

void TrackingSettingBodyAdminModule::about_to_exit_module()
{
    // qobject_cast yields null unless the element's widget is a BodyAdministrationDlg, so no other
    // widget gets the exit call.
    if (auto *admin = qobject_cast<BodyAdministrationDlg *>(bodyAdminElement.widget))
        admin->about_to_exit();
}
