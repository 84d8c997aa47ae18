#include "TargetLibrary.h"

#include "BackendVersions.h"
#include "IOManager.h"

#include <QHideEvent>
#include <QShowEvent>

const char *const TargetLibrary::kFoundTargetsGroup = "- Found Targets -";

TargetLibrary::TargetLibrary(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), m_iom(iom), m_versions(versions), m_frame(parent)
{
    ui.setupUi(this);
    m_greenIcon = QIcon(QStringLiteral(":/images/green.png"));
    m_redIcon = QIcon(QStringLiteral(":/images/red.png"));
    m_nextTrackingLibrary = isNextTrackingLibrary();
}

TargetLibrary::~TargetLibrary() = default;

bool TargetLibrary::protocolAtLeast(int major, int minor) const
{
    return m_versions && m_versions->protocol_version >= VersionInfo(major, minor, -1);
}

void TargetLibrary::set_locked(bool locked) { m_locked = locked; }
void TargetLibrary::enableDialog(bool enable) { Q_UNUSED(enable); }
void TargetLibrary::update_content() {}
bool TargetLibrary::isNextTrackingLibrary() const { return protocolAtLeast(1, 7); }
void TargetLibrary::enableCalibrateButton(bool enable) { Q_UNUSED(enable); }
void TargetLibrary::enable_if_possible_pushButton_apply(bool enable) { Q_UNUSED(enable); }
void TargetLibrary::setup_content_table() {}
void TargetLibrary::setup_combobox_group() {}
void TargetLibrary::fillTargetList() {}
void TargetLibrary::fillTargetGroups() {}
void TargetLibrary::updateAvailableBodyTypes() {}
QString TargetLibrary::getAlias(const QString &id) { Q_UNUSED(id); return QString(); }
void TargetLibrary::showMessageFoundTargets() {}
bool TargetLibrary::calibrateTheBodies(const QVector<QString> &, const QStringList &) { return false; }
bool TargetLibrary::checkNumberForNew(const QVector<QString> &, int, int &, int &) { return false; }
int TargetLibrary::getNumberOfFreeSlots(const QVector<QString> &, int &count) { count = 0; return 0; }
void TargetLibrary::deleteOldCalibrations(const QList<int> &, const QString &) {}
void TargetLibrary::showEvent(QShowEvent *event) { QWidget::showEvent(event); }
void TargetLibrary::hideEvent(QHideEvent *event) { QWidget::hideEvent(event); }
void TargetLibrary::on_comboBox_group_currentIndexChanged(int) {}
void TargetLibrary::update_content_table(int) {}
void TargetLibrary::on_checkBox_selectAll_stateChanged(int) {}
void TargetLibrary::on_tableWidget_cellClicked(int, int) {}
void TargetLibrary::on_pushButton_calibrate_clicked() {}
void TargetLibrary::on_pushButton_apply_clicked() {}
void TargetLibrary::on_pushButton_cancel_clicked() {}
void TargetLibrary::doMeasurement() {}
void TargetLibrary::updateTrackedAndAcceptStatus() {}
void TargetLibrary::updateStatusCalibrated() {}
void TargetLibrary::report(const QString &) {}
void TargetLibrary::callFrame(const char *) {}
void TargetLibrary::callFrame(const char *, bool) {}
void TargetLibrary::callFrame(const char *, int, bool) {}
int TargetLibrary::currentGroupIndex() const { return -1; }
bool TargetLibrary::query(QString &, const char *, const QString &, const QString &) { return false; }
bool TargetLibrary::queryInt(int &, const char *, const QString &, const QString &) { return false; }
