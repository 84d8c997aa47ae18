/*
 * Maps a flash-intensity slider onto per-slot flash values. For each slot it keeps the initial,
 * maximum and current flash intensity read from the devices, plus a row giving the value for each
 * slider position j as j/100 of the maximum, rounded half up. The slider position for the devices
 * is the lowest position whose row values all equal the current values. Device reads happen only
 * with protocol 1.3 or later: setup_initial_status records the initial values, and
 * update_current_values refreshes the current ones.
 */
#include "SliderCalculator.h"

#include "BackendVersions.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QString>

#include <cstring>

namespace {
constexpr int kMinSlots = 50;
}

SliderCalculator::SliderCalculator(IOManager *manager, BackendVersions *versions)
    : manager(manager), versions(versions)
{
    // The slot count comes from the device. It is raised to 50 when the read fails or reports
    // fewer, and cut to 99: a reply of 120 gives 99, and a reply of 10 gives 50.
    int count = 0;
    if (!manager || manager->get_par_i(&count, "navrod max_number_of_devices") != 0 || count < kMinSlots)
        count = kMinSlots;
    // Slot numbers are two digits on the wire.
    if (count > 99)
        count = 99;
    for (int i = 0; i < count; ++i) {
        initialFlash << 0;
        maxFlash << 0;
        currentFlash << 0;
        positionTable << new SliderPosTable::FlashValues(QList<int>());
        for (int j = 0; j < kPositions; ++j)
            positionTable.last()->append(0);
    }
}

SliderCalculator::~SliderCalculator()
{
    qDeleteAll(positionTable);
}

bool SliderCalculator::protocolAtLeast13() const
{
    return versions && versions->protocol_version >= VersionInfo(1, 3, -1);
}

int SliderCalculator::bounded(int count) const
{
    return count < 0 ? 0 : (count > slotCount() ? slotCount() : count);
}

// Slots without target parameters get maximum and current 0, which makes their row all zeros. A
// failed maximum read falls back to 4, and a failed current read falls back to 0.
void SliderCalculator::readSlot(int i)
{
    char reply[256] = {0};
    if (manager->get_par(reply, "navrod has_target_parameter b%2.2d", i + 1) == 0
        && std::strcmp(reply, "yes") == 0) {
        int value = 0;
        if (manager->get_par_i(&value, "navrod target_max_flash_intensity b%2.2d", i + 1) != 0) {
            sendEventLine(manager, QStringLiteral("Error: Unable to get maximum flash intensity from Navrod %1").arg(i + 1));
            value = 4;
        }
        maxFlash[i] = value;
        value = 0;
        if (manager->get_par_i(&value, "navrod target_flash_intensity b%2.2d", i + 1) != 0) {
            sendEventLine(manager, QStringLiteral("Error: Unable to get flash intensity from Navrod %1").arg(i + 1));
            value = 0;
        }
        currentFlash[i] = value;
    } else {
        maxFlash[i] = 0;
        currentFlash[i] = 0;
    }
}

void SliderCalculator::buildRows(int count)
{
    // Only the first count rows are rebuilt; rows beyond that keep their earlier values.
    for (int e = 0; e < count; ++e) {
        SliderPosTable::FlashValues &row = *positionTable[e];
        for (int j = 0; j < kPositions; ++j)
            row[j] = static_cast<int>((j / 100.0) * maxFlash[e] + 0.5);
    }
}

void SliderCalculator::setup_initial_status(int count)
{
    if (!protocolAtLeast13() || !manager)
        return;
    count = bounded(count);
    for (int i = 0; i < count; ++i) {
        readSlot(i);
        initialFlash[i] = currentFlash[i];
    }
    buildRows(count);
    int position = 0;
    // initialSliderPosition keeps its earlier value when no position matches.
    if (calculate_current_slider_position(count, position))
        initialSliderPosition = position;
}

void SliderCalculator::update_current_values(int count)
{
    if (!protocolAtLeast13() || !manager || count < 1)
        return;
    count = bounded(count);
    for (int i = 0; i < count; ++i)
        readSlot(i);
    buildRows(count);
}

bool SliderCalculator::vectorFlashValues_equals_vectorSliderPosTableI(int position, int count) const
{
    // With no slots every position matches, so position 0 is chosen.
    if (count <= 0)
        return true;
    if (position < 0 || position >= kPositions)
        return false;
    count = bounded(count);
    for (int i = 0; i < count; ++i)
        if (currentFlash[i] != positionTable[i]->at(position))
            return false;
    return true;
}

bool SliderCalculator::calculate_current_slider_position(int count, int &position)
{
    // The lowest match wins. With maximum 4, positions 38 to 62 all round to 2, so a current value
    // of 2 matches first at 38.
    for (int j = 0; j < kPositions; ++j) {
        if (vectorFlashValues_equals_vectorSliderPosTableI(j, count)) {
            position = j;
            return true;
        }
    }
    position = 0;
    return false;
}

// An out-of-range slot or position gives 0.
int SliderCalculator::get_flash_intensity(int slot, int position) const
{
    if (slot < 0 || slot >= slotCount() || position < 0 || position >= kPositions)
        return 0;
    return positionTable[slot]->at(position);
}

// QList::value returns 0 for a slot outside the list.
int SliderCalculator::get_initial_flash_value(int slot) const
{
    return initialFlash.value(slot, 0);
}
