/*
 * Keeps three axis combo boxes consistent and reports the operator's choice. The axis to set is
 * picked freely, the axis to preserve is offered from the other two, and the disabled third box
 * shows the axis that remains. Changing the set axis refills the preserve list and then recomputes
 * the third axis. Changing the preserved axis recomputes only the third. OK closes the dialog and
 * then emits setAxis, but only if the two choices are valid and different axes.
 */
#include "SetAxisDialog.h"

namespace {

// Maps an item label to its axis number. "Y" gives 1 and "Z" gives 2; "X" and any other text,
// including the empty text of a missing item, give 0.
int axisOf(const QString &text)
{
    if (text == QLatin1String("Y"))
        return 1;
    if (text == QLatin1String("Z"))
        return 2;
    return 0;
}

} // namespace

SetAxisDialog::SetAxisDialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    // X to set, Y kept, Z calculated; set before the slots are connected.
    ui.axisToSetComboBox->setCurrentIndex(0);
    ui.axisToPreserveComboBox->setCurrentIndex(1);
    // Removing X shifts Y to index 0. Y stays the current item, so the preserve list offers Y and
    // Z with Y chosen.
    ui.axisToPreserveComboBox->removeItem(0);
    ui.axisToCalculateComboBox->setCurrentIndex(2);
    ui.axisToCalculateComboBox->setEnabled(false);

    // accept() first: OK closes the dialog, then reports the choice.
    connect(ui.pushButton_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.pushButton_ok, &QPushButton::clicked, this, &SetAxisDialog::validateSetAxis);
    connect(ui.pushButton_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.axisToSetComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetAxisDialog::onAxisToSetChoice);
    connect(ui.axisToPreserveComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetAxisDialog::onAxisToPreserveChoice);
}

void SetAxisDialog::onAxisToSetChoice(int index)
{
    static const char *const names[] = {"X", "Y", "Z"};
    QComboBox *preserve = ui.axisToPreserveComboBox;
    // Without the blocker, clear() and addItem() would call onAxisToPreserveChoice with passing
    // indices while the list is half built; the direct call below runs once on the finished list.
    const QSignalBlocker blocker(preserve);
    preserve->clear();
    for (int a = 0; a < 3; ++a)
        if (a != index)
            preserve->addItem(QLatin1String(names[a]));
    preserve->setCurrentIndex(0);
    // Example: set axis Y (index 1) leaves items X, Z. X is current, so the third axis becomes 3 -
    // 0 - 1 = 2, Z.
    onAxisToPreserveChoice(0);
}

void SetAxisDialog::onAxisToPreserveChoice(int index)
{
    const int keep = axisOf(ui.axisToPreserveComboBox->itemText(index));
    // The axes 0, 1 and 2 sum to 3, so this gives the one left over. If set and kept are both X,
    // the result is 3; if nothing is selected, the set index is -1 and the result can be 3 or 4.
    // The range check skips these cases.
    const int third = 3 - keep - ui.axisToSetComboBox->currentIndex();
    if (third >= 0 && third < 3)
        ui.axisToCalculateComboBox->setCurrentIndex(third);
}

void SetAxisDialog::validateSetAxis()
{
    const int set = ui.axisToSetComboBox->currentIndex();
    const int keep = axisOf(ui.axisToPreserveComboBox->currentText());
    // An unselected set box (-1) or a kept axis equal to the set axis ends here without emitting,
    // even though accept() has already closed the dialog.
    if (set < 0 || set > 2 || set == keep)
        return;
    emit setAxis(abcAxis(set), abcAxis(keep));
}
