// Marker detail controls of the overview page. Lost cameras have no marker
// settings: they are left out of every common value and every write.
#include "OverviewWdg.h"

#include "CameraTableColumns.h"
#include "ChangeTrackingStandardItemModel.h"
#include "IOManager.h"

#include <cstring>

// Always offers "default" with data 0. "accurate" (data 1) and "fast" (data 2) are added only when
// no present camera's query fails and none answers "no". Any other reply counts as support, and
// with no present rows both are added.
void OverviewWdg::fillComboBoxGlobalMarkerMode()
{
    comboBox_globalMarkerMode->clear();
    comboBox_globalMarkerMode->addItem(QStringLiteral("default"), 0);
    if (!ioManager)
        return;
    const char *const params[] = {"camera has_marker_mode_accurate c%02d", "camera has_marker_mode_fast c%02d"};
    const char *const names[] = {"accurate", "fast"};
    for (int k = 0; k < 2; ++k) {
        bool failed = false;
        bool refused = false;
        for (int r = 0; r < rowCount(); ++r) {
            if (isMissing(r))
                continue;
            char value[IOManager::kReplySize] = {0};
            // A failure still lets the remaining cameras be asked, but keeps this mode off the
            // list.
            if (ioManager->get_par(value, params[k], r + 1) != 0) {
                failed = true;
                continue;
            }
            if (std::strcmp(value, "no") == 0) {
                refused = true;
                // One refusal is enough to drop the mode.
                break;
            }
        }
        if (!failed && !refused)
            comboBox_globalMarkerMode->addItem(QString::fromLatin1(names[k]), k + 1);
    }
}

// Values other than 1 and 2 count as default. Shared values select their entry; mixed values show
// default in a disabled combo. findData gives -1 when the shared mode isn't in the box, which
// leaves it blank.
void OverviewWdg::enableDisableGlobalMarkerMode()
{
    // setChecked fires the checkbox slot, which would otherwise copy the combo's old entry into
    // every row before setCurrentIndex below runs.
    HandlersOff off(this);
    int common = 0;
    bool first = true;
    bool equal = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (isMissing(r))
            continue;
        int v = cell(r, col_markerMode).toInt();
        if (v != 1 && v != 2)
            v = 0;
        if (first) {
            common = v;
            first = false;
        } else if (v != common) {
            equal = false;
        }
    }
    checkBox_globalMarkerMode->setChecked(equal);
    comboBox_globalMarkerMode->setEnabled(equal);
    comboBox_globalMarkerMode->setCurrentIndex(comboBox_globalMarkerMode->findData(equal ? common : 0));
}

// When handlers are on, checking applies the current entry to all present rows at once. Unchecking
// only disables the combo and leaves the cells as they are.
void OverviewWdg::on_checkBox_globalMarkerMode_stateChanged(int state)
{
    if (state != Qt::Checked) {
        comboBox_globalMarkerMode->setEnabled(false);
        return;
    }
    comboBox_globalMarkerMode->setEnabled(true);
    if (handlersEnabled && comboBox_globalMarkerMode->currentIndex() >= 0)
        on_comboBox_globalMarkerMode_activated(comboBox_globalMarkerMode->currentIndex());
}

void OverviewWdg::on_comboBox_globalMarkerMode_activated(int index)
{
    const QString text = comboBox_globalMarkerMode->itemText(index);
    // Maps by item text, not item data; any other text, such as "default", becomes 0.
    const int mode = text == QLatin1String("accurate") ? 1 : text == QLatin1String("fast") ? 2 : 0;
    for (int r = 0; r < rowCount(); ++r)
        if (!isMissing(r))
            writeCell(r, col_markerMode, mode);
}

// Mixed counts leave the spin box disabled and showing the largest, so 20, 35 and 30 show 35. The
// guard keeps setChecked and setValue from writing that value back into the rows.
void OverviewWdg::enableDisableGlobalMarkerMaxNumber()
{
    HandlersOff off(this);
    int common = 0;
    int greatest = 0;
    bool first = true;
    bool equal = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (isMissing(r))
            continue;
        const int v = cell(r, col_markerMaxNumber).toInt();
        if (first) {
            common = greatest = v;
            first = false;
        } else {
            if (v != common)
                equal = false;
            greatest = qMax(greatest, v);
        }
    }
    checkBox_globalMaximumNumberOfMarkers->setChecked(equal);
    spinBox_globalMaximumNumberOfMarkers->setEnabled(equal);
    spinBox_globalMaximumNumberOfMarkers->setValue(equal ? common : greatest);
}

// Checking writes the spin box's current value into every present row.
void OverviewWdg::on_checkBox_globalMaximumNumberOfMarkers_stateChanged(int state)
{
    spinBox_globalMaximumNumberOfMarkers->setEnabled(state == Qt::Checked);
    if (state == Qt::Checked)
        on_spinBox_globalMaximumNumberOfMarkers_valueChanged(spinBox_globalMaximumNumberOfMarkers->value());
}

void OverviewWdg::on_spinBox_globalMaximumNumberOfMarkers_valueChanged(int val)
{
    if (!handlersEnabled)
        return;
    for (int r = 0; r < rowCount(); ++r)
        if (!isMissing(r))
            writeCell(r, col_markerMaxNumber, val);
}

// Sets the size boxes' maximums from the present rows. The max box gets the smallest
// col_markerSizeLimit. The min box gets the smallest limit times its own row's chip size. Limits
// 0.5 and 0.4 on chips 1000 and 2000 give 0.4 and min(500, 800) = 500, so the two caps can come
// from different rows. No present rows gives 0 for both.
void OverviewWdg::update_global_marker_size_limit()
{
    // setMaximum clamps a larger current value, which fires valueChanged; the guard keeps that
    // from writing cells.
    HandlersOff off(this);
    double limitPercent = 0;
    double limitPixel = 0;
    bool first = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (isMissing(r))
            continue;
        const double percent = cell(r, col_markerSizeLimit).toDouble();
        const double pixel = percent * cell(r, col_chipsize).toDouble();
        if (first) {
            limitPercent = percent;
            limitPixel = pixel;
            first = false;
        } else {
            limitPercent = qMin(limitPercent, percent);
            limitPixel = qMin(limitPixel, pixel);
        }
    }
    doubleSpinBox_globalMaximumSizeOfMarkers->setMaximum(limitPercent);
    doubleSpinBox_globalMinimumSizeOfMarkers->setMaximum(limitPixel);
}

// Shared sizes are shown as they are; mixed sizes disable the box and show the largest, starting
// from 0.
void OverviewWdg::enableDisableGlobalMarkerMaxSize()
{
    HandlersOff off(this);
    double common = 0;
    double greatest = 0;
    bool first = true;
    bool equal = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (isMissing(r))
            continue;
        const double v = cell(r, col_markerMaxSize).toDouble();
        if (first) {
            common = v;
            first = false;
        } else if (v != common) {
            equal = false;
        }
        greatest = qMax(greatest, v);
    }
    checkBox_globalMaximumSizeOfMarker->setChecked(equal);
    doubleSpinBox_globalMaximumSizeOfMarkers->setEnabled(equal);
    doubleSpinBox_globalMaximumSizeOfMarkers->setValue(equal ? common : greatest);
}

void OverviewWdg::enableDisableGlobalMarkerMinSize()
{
    HandlersOff off(this);
    double common = 0;
    // Seed for the minimum: when rows differ and all exceed 10000, the box shows 10000.
    double smallest = 10000;
    bool first = true;
    bool equal = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (isMissing(r))
            continue;
        const double v = cell(r, col_markerMinSize).toDouble();
        if (first) {
            common = v;
            first = false;
        } else if (v != common) {
            equal = false;
        }
        smallest = qMin(smallest, v);
    }
    checkBox_globalMinimumSizeOfMarker->setChecked(equal);
    doubleSpinBox_globalMinimumSizeOfMarkers->setEnabled(equal);
    doubleSpinBox_globalMinimumSizeOfMarkers->setValue(equal ? common : smallest);
}

void OverviewWdg::on_checkBox_globalMaximumSizeOfMarker_stateChanged(int state)
{
    doubleSpinBox_globalMaximumSizeOfMarkers->setEnabled(state == Qt::Checked);
    if (state == Qt::Checked)
        on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(doubleSpinBox_globalMaximumSizeOfMarkers->value());
}

void OverviewWdg::on_checkBox_globalMinimumSizeOfMarker_stateChanged(int state)
{
    doubleSpinBox_globalMinimumSizeOfMarkers->setEnabled(state == Qt::Checked);
    if (state == Qt::Checked)
        on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(doubleSpinBox_globalMinimumSizeOfMarkers->value());
}

// Keeps the minimum at or below the maximum in pixels, using the first present row's chip. With x
// = 0.02 and chip 1000, p is 20, so a minimum of 25 is lowered to 20 in the box and in every
// present row before the maximum is written. Without a positive chip size the minimum is left
// alone.
void OverviewWdg::on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(double x)
{
    if (!handlersEnabled)
        return;
    // The first present camera's chip converts between percent and pixels.
    const int first = firstPresentRow();
    const double chip = first >= 0 ? cell(first, col_chipsize).toDouble() : 0;
    if (chip > 0) {
        const double p = x * chip;
        if (doubleSpinBox_globalMinimumSizeOfMarkers->value() > p) {
            doubleSpinBox_globalMinimumSizeOfMarkers->setValue(p);
            for (int r = 0; r < rowCount(); ++r)
                if (!isMissing(r))
                    writeCell(r, col_markerMinSize, p);
        }
    }
    for (int r = 0; r < rowCount(); ++r)
        if (!isMissing(r))
            writeCell(r, col_markerMaxSize, x);
}

// Mirror rule: a minimum above the maximum times the first present chip raises the max box to d /
// chip, while each row's cell uses its own chip. With d = 30, max 0.02 and chip 1000, 30 > 20, so
// the box becomes 0.03, and a row on chip 1500 gets 0.02.
void OverviewWdg::on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(double d)
{
    if (!handlersEnabled)
        return;
    const int first = firstPresentRow();
    const double chip = first >= 0 ? cell(first, col_chipsize).toDouble() : 0;
    if (chip > 0 && d > doubleSpinBox_globalMaximumSizeOfMarkers->value() * chip) {
        doubleSpinBox_globalMaximumSizeOfMarkers->setValue(d / chip);
        for (int r = 0; r < rowCount(); ++r) {
            const double rowChip = cell(r, col_chipsize).toDouble();
            // A camera without a known chip size keeps its maximum.
            if (!isMissing(r) && rowChip > 0)
                writeCell(r, col_markerMaxSize, d / rowChip);
        }
    }
    for (int r = 0; r < rowCount(); ++r)
        if (!isMissing(r))
            writeCell(r, col_markerMinSize, d);
}
