// The three settings plug-ins as the program loads them: their entries in
// "&Settings", placed by their keys, and disabled while a measurement runs.
#include <QtTest>

#include <QAction>
#include <QMenu>

#include "AppTestSupport.h"
#include "MainWindow.h"
#include "SimFixture.h"
#include "TempHome.h"

class TestSettingsPlugins : public QObject
{
    Q_OBJECT
private slots:
    void entriesFollowTheMeasurement();
};

void TestSettingsPlugins::entriesFollowTheMeasurement()
{
    TempHome home;
    MainWindow::status_active_err_counter = 0;
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    for (const char *name : {"libcascade_plugin.so", "libsynccard_plugin.so", "libradio_plugin.so"})
        QVERIFY(QFile::copy(QStringLiteral(ORVENA_BUILT_PLUGIN_DIR "/") + name, app.pluginsPath() + '/' + name));
    std::unique_ptr<MainWindow> w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    QMenu *settings = w->menuByName("&Settings");
    QVERIFY(settings);
    QStringList texts;
    QList<QAction *> ours;
    for (QAction *a : settings->actions()) {
        texts << a->text();
        if (a->text() == "&Synccard" || a->text() == "BEX &Radio info" || a->text() == "&Cascaded System")
            ours << a;
    }
    QCOMPARE(ours.size(), 3);
    // Placed by their keys 520, 525 and 750.
    QVERIFY(texts.indexOf("&Synccard") < texts.indexOf("BEX &Radio info"));
    QVERIFY(texts.indexOf("BEX &Radio info") < texts.indexOf("&Cascaded System"));
    for (QAction *a : ours)
        QVERIFY(a->isEnabled());
    QVERIFY(sim.setMeasurementState("mea"));
    for (QAction *a : ours)
        QTRY_VERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(sim.setMeasurementState("none"));
    for (QAction *a : ours)
        QTRY_VERIFY2(a->isEnabled(), qPrintable(a->text()));
    w->close();
    w.reset();
}

QTEST_MAIN(TestSettingsPlugins)
#include "tst_settingsplugins.moc"
