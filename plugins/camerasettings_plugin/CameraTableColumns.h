#ifndef CAMERATABLECOLUMNS_H
#define CAMERATABLECOLUMNS_H

// Columns of the camera table: one row per camera, present cameras first,
// then the lost ones.
enum CameraTableColumn {
    col_camera = 0,
    col_model,
    col_serial,
    col_flashIntensity,
    col_maxFlash,
    col_hasModFlash,
    col_modFlashActive,
    col_staticReflexSuppr,
    col_dynReflexSuppr,
    col_cameraOrientation,
    col_hasStaticReflexSuppr,
    col_hasDynReflexSuppr,
    col_markerMode,
    col_markerMaxNumber,
    col_markerMaxSizeRaw,
    col_markerMaxSize,
    col_markerMinSize,
    col_syncGroup,
    col_cascade,
    col_markerSizeLimitRaw,
    col_markerSizeLimit,
    col_chipsize,
    col_hasCameraMode,
    col_cameraModeData,
    col_cameraMode,
    col_hasDisplayIntensity,
    col_displayIntensity,
    col_hasDisplayMode,
    col_displayMode,
    col_hasRoomcal,
    col_missing,
    col_count
};

#endif
