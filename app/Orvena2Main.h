#ifndef ORVENA2MAIN_H
#define ORVENA2MAIN_H

#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;

namespace Orvena2Main {

// The command-line text: arguments 1 to 5 joined by one blank each.
QString commandLineText(const QStringList &arguments);

// Installs a translator for every "*_de.qm" file in "lang" below the working
// directory; returns how many were installed.
int installTranslations();

// The restart loop: creates the main window with the command line, runs the
// event loop and deletes the window; exit code 42 starts again with
// "-directstart". Returns the last exit code. onWindow, when given, is called
// with every window after it was shown (tests drive the windows with it).
int run(const QString &cmdline, const std::function<void(MainWindow *)> &onWindow = {});

}

#endif
