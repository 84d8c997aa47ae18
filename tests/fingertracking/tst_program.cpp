// The finger tracking plug-in in the Orvena2 program against the stand-in:
// loaded from the plug-ins folder, its "&Display" entry shows the dock, a
// measurement shows the two hands moving and coloured; both other entries
// open the administration dialog on their pages.

#include "AppTestSupport.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QtTest>

namespace {

QAction *menuAction(MainWindow *w, const QString &menu, const QString &text)
{
    for (QAction *m : w->menuBar()->actions()) {
        if (m->text() != menu || !m->menu())
            continue;
        for (QAction *a : m->menu()->actions())
            if (a->text() == text)
                return a;
    }
    return nullptr;
}

} // namespace

class TestFingertrackingProgram : public QObject
{
    Q_OBJECT
private slots:
    void handsInTheProgram()
    {
        TempHome home;
        SimFixture sim;
        QVERIFY(sim.start());
        QVERIFY(sim.setStreamRate(50));
        QVERIFY(sim.setParam("sim stream hand_quality b02", "0.2"));
        AppDir app;
        QVERIFY(QFile::copy(qEnvironmentVariable("ORVENA_BIN_DIR") + "/plugins/libfingertracking_plugin.so",
                            app.pluginsPath() + "/libfingertracking_plugin.so"));
        auto w = startMainWindow(QStringLiteral("-host ") + sim.address());
        QVERIFY(w);

        QAction *display = menuAction(w.get(), "&Display", "F&ingertracking");
        QVERIFY(display);
        display->trigger();
        QDockWidget *dock = nullptr;
        for (QDockWidget *d : w->findChildren<QDockWidget *>())
            if (d->windowTitle() == QLatin1String("Fingertracking Display"))
                dock = d;
        QVERIFY(dock && dock->isVisible());
        auto *tree = dock->findChild<QTreeWidget *>("treeWidget");
        QVERIFY(tree);

        w->measurementActionObject()->trigger();
        QCOMPARE(sim.measurementState(), QStringLiteral("mea"));
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 2, 5000);
        QTreeWidgetItem *h1 = tree->topLevelItem(0);
        QTRY_VERIFY_WITH_TIMEOUT(h1->text(2) != QLatin1String("-") && !h1->text(2).isEmpty(), 5000);
        QCOMPARE(h1->text(1), QStringLiteral("Anna left"));
        QCOMPARE(h1->background(0).color(), QColor(Qt::green));
        const QString x = h1->text(2);
        QTRY_VERIFY_WITH_TIMEOUT(h1->text(2) != x, 5000);   // moving
        // Hand 2 has no geometry in the default system: no colour, no values.
        QCOMPARE(tree->topLevelItem(1)->text(2), QString());
        w->measurementActionObject()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 0, 5000);

        // Settings and Calibration both open the administration dialog, on their pages.
        for (const auto &entry : {qMakePair(QStringLiteral("&Settings"), 0), qMakePair(QStringLiteral("&Calibration"), 2)}) {
            QAction *a = menuAction(w.get(), entry.first, "F&ingertracking");
            QVERIFY(a);
            int page = -1;
            QTimer::singleShot(300, [&] {
                QWidget *dlg = QApplication::activeModalWidget();
                if (!dlg)
                    return;
                if (auto *box = dlg->findChild<QToolBox *>("toolBox"))
                    page = box->currentIndex();
                QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
            });
            a->trigger();
            QCOMPARE(page, entry.second);
        }
    }
};

QTEST_MAIN(TestFingertrackingProgram)
#include "tst_program.moc"
