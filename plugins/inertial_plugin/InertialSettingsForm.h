#ifndef INERTIALSETTINGSFORM_H
#define INERTIALSETTINGSFORM_H

// The inertial settings dialog's generated form (Ui_InertialSettingsDlg),
// built here so that the dialog and its checks share one form.
#include "ui_InertialSettingsDlg.h"

#endif
