#ifndef SLIDERCALCULATOR_H
#define SLIDERCALCULATOR_H

#include <QList>

struct BackendVersions;
class IOManager;

namespace SliderPosTable {
// The flash intensity of one slot at slider positions 0 .. 99.
using FlashValues = QList<int>;
}

// Maps the one flash slider of the Navrod settings to one intensity per
// device slot (the devices differ in their maximum) and finds the slider
// position that matches the devices' current intensities.
class SliderCalculator
{
public:
    static constexpr int kPositions = 100;

    SliderCalculator(IOManager *manager, BackendVersions *versions);
    ~SliderCalculator();
    SliderCalculator(const SliderCalculator &) = delete;
    SliderCalculator &operator=(const SliderCalculator &) = delete;

    void setup_initial_status(int count);
    void update_current_values(int count);
    bool calculate_current_slider_position(int count, int &position);
    bool vectorFlashValues_equals_vectorSliderPosTableI(int position, int count) const;
    int get_flash_intensity(int slot, int position) const;
    int get_initial_slider_position() const { return initialSliderPosition; }
    int get_initial_flash_value(int slot) const;

    int slotCount() const { return maxFlash.size(); }
    int maxFlashOf(int slot) const { return maxFlash.value(slot, 0); }
    int currentFlashOf(int slot) const { return currentFlash.value(slot, 0); }

private:
    bool protocolAtLeast13() const;
    void readSlot(int slot);
    void buildRows(int count);
    int bounded(int count) const;

    IOManager *manager;
    BackendVersions *versions;
    QList<int> initialFlash;
    QList<SliderPosTable::FlashValues *> positionTable;
    QList<int> maxFlash;
    QList<int> currentFlash;
    int initialSliderPosition = 0;
};

#endif
