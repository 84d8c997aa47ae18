/*
 * Precomputes each camera's flash value at every global slider position from the maxima in the
 * model. It can then map the model's current flash values back to a position, or write one
 * position's values into the model. initValues must run first, because it sizes the vectors that
 * the other calls index.
 */
#include "GlobalFlashIntensityCalculator.h"

#include "CameraTableColumns.h"

#include <QStandardItemModel>

GlobalFlashIntensityCalculator::GlobalFlashIntensityCalculator() : numberOfCameras(0)
{
}

int GlobalFlashIntensityCalculator::flashValue(int position, int maxFlash)
{
    // Example: position 100 with maxFlash 50 gives 100/201*50 = 24.88, plus 0.5, truncated to 25.
    // Position 200 gives 50 here, but only 995 for a maximum of 1000.
    return static_cast<int>(position / 201.0 * maxFlash + 0.5);
}

int GlobalFlashIntensityCalculator::tableValue(int position, int camera) const
{
    if (position < 0 || position >= kPositions || camera < 0
        || camera >= static_cast<int>(vectorSliderPosTable[position].size()))
        return 0;
    return vectorSliderPosTable[position][camera];
}

void GlobalFlashIntensityCalculator::initValues(QStandardItemModel *model)
{
    const int n = model ? model->rowCount() : 0;
    numberOfCameras = n;
    vectorFlashValues.assign(n, 0);
    vectorMaxFlashValues.assign(n, 0);
    for (int r = 0; r < n; ++r)
        vectorMaxFlashValues[r] = model->index(r, col_maxFlash).data().toInt();
    for (int p = 0; p < kPositions; ++p) {
        vectorSliderPosTable[p].assign(n, 0);
        for (int c = 0; c < n; ++c)
            vectorSliderPosTable[p][c] = flashValue(p, vectorMaxFlashValues[c]);
    }
}

int GlobalFlashIntensityCalculator::getSliderPosition(QStandardItemModel *model)
{
    // Reads only the first numberOfCameras rows, so rows added after initValues are ignored. When
    // neighbouring positions round to the same values, the lowest one wins, and -1 means the
    // cameras were set individually.
    for (int r = 0; r < numberOfCameras; ++r)
        vectorFlashValues[r] = model ? model->index(r, col_flashIntensity).data().toInt() : 0;
    for (int p = 0; p < kPositions; ++p) {
        if (vectorFlashValues_equals_vectorSliderPosTable(vectorFlashValues, p))
            return p;
    }
    return -1;
}

bool GlobalFlashIntensityCalculator::vectorFlashValues_equals_vectorSliderPosTable(std::vector<int> &values,
                                                                                   int position)
{
    // With no cameras, every position matches, so getSliderPosition returns 0.
    if (numberOfCameras <= 0)
        return true;
    if (position < 0 || position >= kPositions || static_cast<int>(values.size()) < numberOfCameras)
        return false;
    for (int c = 0; c < numberOfCameras; ++c) {
        if (values[c] != vectorSliderPosTable[position][c])
            return false;
    }
    return true;
}

void GlobalFlashIntensityCalculator::setCamFlashValues(int position, QStandardItemModel *model)
{
    if (position > 200)
        position = 200;
    // The slider never goes below 0; a negative position means no flash.
    if (position < 0)
        position = 0;
    if (numberOfCameras <= 0 || !model)
        return;
    for (int c = 0; c < numberOfCameras; ++c)
        model->setData(model->index(c, col_flashIntensity), vectorSliderPosTable[position][c], Qt::EditRole);
}
