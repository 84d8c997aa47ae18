/*
 * Starts the application: builds the command-line text, installs the German translations found
 * under "lang", and runs the main window in a loop. The loop rebuilds the window whenever the
 * event loop ends with code 42. A constructor throwing StartupAborted ends everything with that
 * exception's exit code.
 */
#include "Orvena2Main.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <clocale>

#include "MainWindow.h"

namespace Orvena2Main {

QString commandLineText(const QStringList &arguments)
{
    // mid(1, 5) skips the program name and takes at most five arguments. For example, "app -a -b"
    // gives "-a -b".
    return arguments.mid(1, 5).join(QLatin1Char(' '));
}

int installTranslations()
{
    int installed = 0;
    const QStringList entries = QDir(QStringLiteral("lang")).entryList();
    for (const QString &entry : entries) {
        if (!entry.endsWith(QLatin1String("_de.qm")))
            continue;
        QString name = entry;
        // chop(3) drops ".qm", so "app_de.qm" is loaded as "lang/app_de". Translators that load
        // stay owned by qApp; those that fail are deleted.
        name.chop(3);
        QTranslator *translator = new QTranslator(qApp);
        if (translator->load(QStringLiteral("lang/") + name)) {
            QCoreApplication::installTranslator(translator);
            ++installed;
        } else {
            delete translator;
        }
    }
    return installed;
}

int run(const QString &firstCmdline, const std::function<void(MainWindow *)> &onWindow)
{
    QString cmdline = firstCmdline;
    int code = 0;
    for (;;) {
        // Numbers on the wire need the "C" numeric locale from the first
        // command on, and the window's constructor already talks to the
        // Controller.
        std::setlocale(LC_NUMERIC, "C");
        MainWindow *window = nullptr;
        try {
            window = new MainWindow(cmdline, nullptr, Qt::WindowFlags());
        } catch (const StartupAborted &aborted) {
            return aborted.exitCode;
        }
        // The numeric locale is set again after construction, before the window is shown and the
        // event loop runs.
        std::setlocale(LC_NUMERIC, "C");
        window->show();
        if (onWindow)
            onWindow(window);
        code = QApplication::exec();
        delete window;
        // Every window after the first is created with "-directstart" instead of the user's
        // command line.
        cmdline = QStringLiteral("-directstart");
        if (code != 42)
            break;
    }
    return code;
}

}
