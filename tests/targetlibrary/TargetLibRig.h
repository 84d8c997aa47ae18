// The target library page on its own against a fresh sim: the default seed
// joined with the 100-target library seed, a stand-in of the dialog frame that
// records the services the page calls, and small accessors of the page.
#pragma once

#include "SimLinkRig.h"
#include "TargetLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

using Params = QList<QPair<QString, QString>>;

// The frame's services, as slots of the page's parent.
class FrameStub : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void try_stop_tracking() { calls << QStringLiteral("stop"); }
    void try_start_tracking() { calls << QStringLiteral("start"); }
    void set_pushButton_exit_enabled(bool b) { calls << QStringLiteral("exit %1").arg(b); }
    void set_only_tab_with_index_enabled(int index, bool b)
    {
        calls << QStringLiteral("tabs %1 %2").arg(index).arg(b);
    }
};

class TargetLibRig : public SimLinkRig
{
public:
    FrameStub frame;
    std::unique_ptr<TargetLibrary> page;

    // The sim with the 100-target library (or the default one), protocol
    // major.minor and the overrides; the log starts empty.
    bool start(int major, int minor, const Params &params = {}, bool hundred = true)
    {
        if (hundred) {
            const QByteArray seed = joinedSeed();
            QFile out(dir_.filePath(QStringLiteral("seed.txt")));
            if (seed.isEmpty() || !dir_.isValid() || !out.open(QIODevice::WriteOnly) || out.write(seed) != seed.size())
                return false;
            out.close();
            simArgs = QStringList{QStringLiteral("--seed"), out.fileName()};
        }
        // The one-sensor system these tests were written for: the default system has more.
        Params all = {{QStringLiteral("inertial number_of_sensors"), QStringLiteral("1")},
                      {QStringLiteral("body inertial_sensor standard b03"), QStringLiteral("none")}};
        all << params;
        return startLink(major, minor, all);
    }

    // The page inside the frame, as the dialog holds it and as an opening
    // makes it ready (not locked, enabled); show the frame to show it.
    TargetLibrary *make()
    {
        page = std::make_unique<TargetLibrary>(io.get(), &frame, &versions);
        page->set_locked(false);
        page->enableDialog(true);
        if (!frame.layout())
            new QVBoxLayout(&frame);
        frame.layout()->addWidget(page.get());
        frame.resize(720, 520);
        return page.get();
    }

    QTableWidget *table() const { return page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    QComboBox *groups() const { return page->findChild<QComboBox *>(QStringLiteral("comboBox_group")); }
    QCheckBox *selectAll() const { return page->findChild<QCheckBox *>(QStringLiteral("checkBox_selectAll")); }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(QLatin1String(name)); }
    QLabel *label(const char *name) const { return page->findChild<QLabel *>(QLatin1String(name)); }
    QProgressBar *progress() const { return page->findChild<QProgressBar *>(QStringLiteral("progressBar")); }

    void refresh() { QMetaObject::invokeMethod(page.get(), "updateTrackedAndAcceptStatus"); }
    void selectGroup(const QString &name) { groups()->setCurrentIndex(groups()->findText(name)); }

    // The row of a target id, or -1.
    int row(const QString &id) const
    {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (table()->item(r, 0) && table()->item(r, 0)->text() == id)
                return r;
        return -1;
    }
    QStringList shownIds() const
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r)
            if (!table()->isRowHidden(r) && table()->item(r, 0))
                out << table()->item(r, 0)->text();
        return out;
    }
    QTableWidgetItem *cell(const QString &id, int column) const
    {
        const int r = row(id);
        return r < 0 ? nullptr : table()->item(r, column);
    }
    bool acceptEnabled(const QString &id) const
    {
        const QTableWidgetItem *c = cell(id, 5);
        return c && (c->flags() & Qt::ItemIsEnabled);
    }
    bool acceptChecked(const QString &id) const
    {
        const QTableWidgetItem *c = cell(id, 5);
        return c && c->checkState() == Qt::Checked;
    }
    void setTracked(const QString &id, const QString &value)
    {
        sim.setParam(QStringLiteral("targetlib target_status_tracked ") + id, value);
    }

private:
    static QByteArray parameterName(const QByteArray &line)
    {
        const int sep = line.indexOf(" = ");
        const QByteArray name = (sep >= 0 ? line.left(sep) : line).trimmed();
        return name.startsWith('!') ? name.mid(1) : name;
    }
    // The default seed less what the library seed gives anew, then the library seed.
    static QByteArray joinedSeed()
    {
        QFile base(QStringLiteral(SIM_SEED_DIR "/default.txt"));
        QFile library(QStringLiteral(SIM_SEED_DIR "/targetlib-test.txt"));
        if (!base.open(QIODevice::ReadOnly) || !library.open(QIODevice::ReadOnly))
            return QByteArray();
        const QList<QByteArray> extra = library.readAll().split('\n');
        QSet<QByteArray> names;
        for (const QByteArray &l : extra)
            if (l.contains(" = "))
                names.insert(parameterName(l));
        QByteArray out;
        for (const QByteArray &l : base.readAll().split('\n'))
            if (!l.contains(" = ") || !names.contains(parameterName(l)))
                out += l + '\n';
        out += "[global]\n";
        for (const QByteArray &l : extra)
            out += l + '\n';
        return out;
    }

    QTemporaryDir dir_;
};
