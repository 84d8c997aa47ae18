#ifndef GLOBALFLASHINTENSITYCALCULATOR_H
#define GLOBALFLASHINTENSITYCALCULATOR_H

#include <vector>

class QStandardItemModel;

// The flash value of every camera at each of the global slider's 201
// positions: position p gives a camera p/201 of its maximum, rounded.
class GlobalFlashIntensityCalculator
{
public:
    static const int kPositions = 201;

    GlobalFlashIntensityCalculator();

    void initValues(QStandardItemModel *model);
    int getSliderPosition(QStandardItemModel *model);
    void setCamFlashValues(int position, QStandardItemModel *model);
    bool vectorFlashValues_equals_vectorSliderPosTable(std::vector<int> &values, int position);

    // The flash value of a camera with maximum `maxFlash` at `position`.
    static int flashValue(int position, int maxFlash);
    // The table's value of camera `camera` at `position` (0 outside the table).
    int tableValue(int position, int camera) const;
    int cameraCount() const { return numberOfCameras; }

private:
    int numberOfCameras;
    std::vector<int> vectorMaxFlashValues;
    std::vector<int> vectorFlashValues;
    std::vector<int> vectorSliderPosTable[kPositions];
};

#endif
