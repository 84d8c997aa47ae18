// Build tool: writes the shipped default window layout "orvena.layout".
// It lays out a window with the main window's own tool bars and event dock
// (same object names) the way a first start should look, and saves it in the
// layout file format. Plug-in docks and tool bars are not known here; the
// main window places them itself when the layout does not mention them.

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QSaveFile>
#include <QTextEdit>
#include <QToolBar>

#include <cstdio>

#include "LayoutFile.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvena2-layoutgen <output file>\n");
        return 2;
    }

    QMainWindow w;
    w.setObjectName(QStringLiteral("MainWindow"));
    const char *bars[] = {"MainToolBar", "QuickStatusToolBar", "FrequencyStatusToolBar",
                          "TrackingStatusToolBar", "RadioStatusToolBar"};
    for (const char *name : bars) {
        QToolBar *tb = new QToolBar(QString::fromLatin1(name), &w);
        tb->setObjectName(QString::fromLatin1(name));
        tb->setMinimumHeight(27);
        w.addToolBar(Qt::TopToolBarArea, tb);
    }
    QDockWidget *dock = new QDockWidget(QStringLiteral("Event Display"), &w);
    dock->setObjectName(QStringLiteral("DisplayEvent"));
    dock->setWidget(new QTextEdit(dock));
    w.addDockWidget(Qt::RightDockWidgetArea, dock);
    QTextEdit *central = new QTextEdit(&w);
    central->setMaximumSize(1, 1);
    w.setCentralWidget(central);
    central->hide();

    w.resize(LayoutFile::defaultWindowSize());
    w.move(40, 40);
    w.show();
    dock->show();
    app.processEvents();

    QByteArray bytes;
    if (!LayoutFile::encode(w.saveGeometry(), w.saveState(0), &bytes)) {
        std::fprintf(stderr, "orvena2-layoutgen: geometry block too long\n");
        return 1;
    }
    QSaveFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        std::fprintf(stderr, "orvena2-layoutgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
