/*
 * Shows the numbers of tracked 6DOF bodies and 3DOF markers, each behind a 16x16 icon that shares
 * its help text with the label beside it. update_status queries both counts from the link only for
 * the status "cal" or "mea". Any other status, including null, shows "-" in both labels. The
 * widget keeps no state between calls, so each call replaces both texts.
 */
#include "ShortStatusWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include <cstring>

#include "IOManager.h"

ShortStatusWidget::ShortStatusWidget(IOManager *link, QWidget *parent)
    : QWidget(parent),
      link(link),
      bodiesLabel(nullptr),
      markersLabel(nullptr)
{
    QHBoxLayout *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Each text is set on both the icon and its count label, so help appears wherever the user
    // points.
    const QString bodyHelp = tr("This shows the number of currently tracked 6DOF bodies including all module bodies.");
    const QString markerHelp = tr("This shows the number of currently tracked 3DOF marker.");

    QLabel *bodyIcon = new QLabel(this);
    bodyIcon->setObjectName(QStringLiteral("bodyIcon"));
    bodyIcon->setFixedSize(16, 16);
    bodyIcon->setPixmap(QPixmap(QStringLiteral(":/images/icons/body.png")));
    // The pixmap is scaled to the fixed 16x16 size.
    bodyIcon->setScaledContents(true);
    bodyIcon->setWhatsThis(bodyHelp);
    layout->addWidget(bodyIcon);

    bodiesLabel = new QLabel(this);
    bodiesLabel->setObjectName(QStringLiteral("bodiesLabel"));
    bodiesLabel->setMinimumWidth(15);
    bodiesLabel->setWhatsThis(bodyHelp);
    layout->addWidget(bodiesLabel);

    QLabel *markerIcon = new QLabel(this);
    markerIcon->setObjectName(QStringLiteral("markerIcon"));
    markerIcon->setFixedSize(16, 16);
    markerIcon->setPixmap(QPixmap(QStringLiteral(":/images/icons/marker.png")));
    markerIcon->setScaledContents(true);
    markerIcon->setWhatsThis(markerHelp);
    layout->addWidget(markerIcon);

    markersLabel = new QLabel(this);
    markersLabel->setObjectName(QStringLiteral("markersLabel"));
    markersLabel->setMinimumWidth(15);
    markersLabel->setWhatsThis(markerHelp);
    layout->addWidget(markersLabel);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShortStatusWidget::update_status(const char *status)
{
    // A null status falls through to the dashes.
    if (status != nullptr && (std::strcmp(status, "cal") == 0 || std::strcmp(status, "mea") == 0)) {
        int bodies = -1;
        int markers = -1;
        // A failed query shows "-1", which differs from the "-" shown when not measuring.
        if (link->get_par_i(&bodies, "status number_of_bodies") != 0)
            bodies = -1;
        if (link->get_par_i(&markers, "status number_of_marker") != 0)
            markers = -1;
        bodiesLabel->setText(QString::number(bodies));
        markersLabel->setText(QString::number(markers));
        return;
    }
    bodiesLabel->setText(QStringLiteral("-"));
    markersLabel->setText(QStringLiteral("-"));
}
