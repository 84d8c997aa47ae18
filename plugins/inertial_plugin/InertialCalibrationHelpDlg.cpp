/*
 * Builds the parentless help dialog's widgets from its generated form.
 */
#include "InertialCalibrationHelpDlg.h"

InertialCalibrationHelpDlg::InertialCalibrationHelpDlg() : QDialog(nullptr)
{
    ui.setupUi(this);
}
