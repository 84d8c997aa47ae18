/*
 * Shows one camera as a "cNN" label beside a disabled field holding "a/b". update_status shows the
 * text given to storeNewInfo once, if there is any; otherwise it queries the detected and used
 * counts for camera index+1. mea_stopped resets the field to " - / - ".
 */
#include "CamStatusWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "IOManager.h"

CamStatusWidget::CamStatusWidget(IOManager *link, int index, QWidget *parent)
    : QWidget(parent),
      link(link),
      index(index),
      valueField(nullptr),
      hasNewText(false)
{
    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // The index is padded to two digits with '0': index 0 gives "c01", and index 11 gives "c12".
    QLabel *label = new QLabel(QStringLiteral("c%1").arg(index + 1, 2, 10, QLatin1Char('0')), this);
    label->setObjectName(QStringLiteral("cameraLabel"));
    layout->addWidget(label);

    valueField = new QLineEdit(this);
    valueField->setObjectName(QStringLiteral("valueField"));
    valueField->setFixedSize(60, 16);
    valueField->setAlignment(Qt::AlignHCenter);
    valueField->setEnabled(false);
    // Starts as " - / - ", the text for unknown values.
    valueField->setText(buildInfoString(-1, -1));
    layout->addWidget(valueField);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWhatsThis(tr("<b>'a/b'</b><br>a: number of detected 2DOF markers <br>b: number of used 2DOF markers"));
}

void CamStatusWidget::update_status()
{
    // Stored text is shown for a single update only; the next call queries the link again.
    if (hasNewText) {
        valueField->setText(storedText);
        hasNewText = false;
        return;
    }

    // A failed query shows 1 for that value, so two failures show "1/1".
    int detected = 1;
    int used = 1;
    // The queries use camera numbers from 1, so "c%02d" becomes c01 for index 0.
    const int camera = index + 1;
    if (link->get_par_i(&detected, "status number_of_rays c%02d", camera) != 0)
        detected = 1;
    if (link->get_par_i(&used, "status number_of_used_rays c%02d", camera) != 0)
        used = 1;
    valueField->setText(buildInfoString(detected, used));
}

void CamStatusWidget::mea_stopped()
{
    valueField->setText(buildInfoString(-1, -1));
}

void CamStatusWidget::storeNewInfo(QString text)
{
    storedText = text;
    hasNewText = true;
}

QString CamStatusWidget::buildInfoString(int detected, int used)
{
    // Only -1 means unknown; (5, 3) gives "5/3", and (-1, 3) gives " - /3".
    QString info = detected == -1 ? QStringLiteral(" - /") : QStringLiteral("%1/").arg(detected);
    info += used == -1 ? QStringLiteral(" - ") : QStringLiteral("%1").arg(used);
    return info;
}
