// The report's device sections.
#include "ExportConfiguration.h"

#include "ReportText.h"

using namespace report;

void ExportConfiguration::exportCameraSettings() {}
void ExportConfiguration::exportSynccardSettings() {}
void ExportConfiguration::exportBexRadioInfo() {}
void ExportConfiguration::exportTrackingSettings() {}
void ExportConfiguration::exportOutputSettings() {}
void ExportConfiguration::exportNavrodSettings() {}
void ExportConfiguration::exportMeasurementToolSettings() {}
void ExportConfiguration::exportRoomCalibration() {}
void ExportConfiguration::exportRoomAdjustment() {}
void ExportConfiguration::exportFingerTrackingSettings() {}
void ExportConfiguration::exportTactileSettings() {}
void ExportConfiguration::exportInertialSettings() {}
