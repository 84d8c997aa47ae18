/*
 * Sets the window icon and translations, then exits with the result of run on the command-line
 * text.
 */
#include <QApplication>
#include <QIcon>

#include "Orvena2Main.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icons/orvena_16x16.png")));
    Orvena2Main::installTranslations();
    return Orvena2Main::run(Orvena2Main::commandLineText(QApplication::arguments()));
}
