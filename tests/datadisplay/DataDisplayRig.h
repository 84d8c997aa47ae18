// The tracking data display in-process against a fresh orvena2-sim: the
// shared sim link rig, a temporary home for the preferences and the display
// itself, built as the module builds it.
#pragma once

#include "BackendVersions.h"
#include "BexTableWidget.h"
#include "DataDisplay.h"
#include "SimLinkRig.h"
#include "TempHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTableWidget>
#include <QTest>

#include <memory>

class DataDisplayRig : public SimLinkRig
{
public:
    TempHome home;
    std::unique_ptr<DataDisplay> display;
    QString error;

    DataDisplayRig() = default;
    DataDisplayRig(const DataDisplayRig &) = delete;
    DataDisplayRig &operator=(const DataDisplayRig &) = delete;
    ~DataDisplayRig() override { display.reset(); }

    // Starts the sim with the parameters ("parameter = value") set, connects,
    // and builds the display unless `build` is false. Event display messages
    // are in `events`.
    bool start(int protocolMinor = 12, const QStringList &params = {}, bool build = true)
    {
        // The one-sensor system these tests were written for: the default system has more.
        QList<QPair<QString, QString>> pairs = {{"inertial number_of_sensors", "1"},
                                                {"body inertial_sensor standard b03", "none"}};
        for (const QString &p : params) {
            const int sep = p.indexOf(QLatin1String(" = "));
            if (sep < 0) {
                error = QStringLiteral("bad parameter ") + p;
                return false;
            }
            pairs.append({p.left(sep), p.mid(sep + 3)});
        }
        if (!startLink(1, protocolMinor, pairs)) {
            error = QStringLiteral("no sim or link: ") + sim.lastError();
            return false;
        }
        versions.system_version = VersionInfo(2, 14, 1);
        if (build)
            buildDisplay();
        return true;
    }

    void buildDisplay()
    {
        display = std::make_unique<DataDisplay>(io.get(), nullptr, &versions, QStringLiteral("v2.2.2"));
    }

    QTableWidget *bodies() const { return display->findChild<QTableWidget *>(QStringLiteral("tableWidget6d")); }
    BexTableWidget *bexTable() const { return display->findChild<BexTableWidget *>(QStringLiteral("tableWidget6d")); }
    QTableWidget *markers() const { return display->findChild<QTableWidget *>(QStringLiteral("tableWidget3d")); }

    QString text(int row, int column) const
    {
        QTableWidgetItem *item = bodies()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QColor colour(int row, int column = 0) const
    {
        QTableWidgetItem *item = bodies()->item(row, column);
        return item ? item->background().color() : QColor();
    }
    QStringList markerRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < 4; ++c) {
            QTableWidgetItem *item = markers()->item(row, c);
            out << (item ? item->text() : QStringLiteral("<none>"));
        }
        return out;
    }

    // Feeds one line as the dispatch thread would.
    int feed(const QByteArray &line)
    {
        const QByteArray key = line.left(line.indexOf(' '));
        return display->set_ascii_data(key.constData(), line.constData());
    }

    // The view timer's and the inertial timer's slots, as the timers call them.
    void redraw6d() { QMetaObject::invokeMethod(display.get(), "updateView6d", Qt::DirectConnection); }
    void redraw3d() { QMetaObject::invokeMethod(display.get(), "updateView3d", Qt::DirectConnection); }
    void poll() { QMetaObject::invokeMethod(display.get(), "timerUpdateInertialSensorInfo", Qt::DirectConnection); }

    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};

// Processes events until `condition` holds or `ms` have passed.
template <typename F>
bool waitFor(F condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// A "6d" body block with the identity rotation, or the given one.
inline QByteArray body6d(int id, double x, double y, double z, const char *rotation = "1 0 0 0 1 0 0 0 1")
{
    return " [" + QByteArray::number(id) + " 1.000][" + QByteArray::number(x, 'f', 3) + ' '
           + QByteArray::number(y, 'f', 3) + ' ' + QByteArray::number(z, 'f', 3) + " 0 0 0][" + rotation + ']';
}

inline QByteArray body6di(int id, int state, double x, double y, double z, const char *rotation = "1 0 0 0 1 0 0 0 1")
{
    return " [" + QByteArray::number(id) + ' ' + QByteArray::number(state) + " 1.000]["
           + QByteArray::number(x, 'f', 3) + ' ' + QByteArray::number(y, 'f', 3) + ' ' + QByteArray::number(z, 'f', 3)
           + "][" + rotation + ']';
}
