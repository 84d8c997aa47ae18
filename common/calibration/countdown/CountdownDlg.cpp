#include "CountdownDlg.h"
#include "ui_CountdownDlg.h"

#include <QApplication>
#include <QFontDatabase>

#include <limits>

// The designed face; many Linux desktops lack it, and the default family
// then reads better than whatever fontconfig substitutes for it.
static const char *const kDesignedFamily = "Microsoft Sans Serif";

CountdownDlg::CountdownDlg(QWidget *parent)
    : QDialog(parent), ui(new Ui_CountdownDialog)
{
    ui->setupUi(this);

    QFont f = font();
    if (QFontDatabase().families().contains(QLatin1String(kDesignedFamily)))
        f.setFamily(QLatin1String(kDesignedFamily));
    else
        f.setFamily(QApplication::font().family());
    setFont(f);

    timer.setInterval(1000);
    timer.setSingleShot(false);
    connect(&timer, &QTimer::timeout, this, &CountdownDlg::updateCountdown);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
}

CountdownDlg::~CountdownDlg()
{
    timer.stop();
    delete ui;
}

void CountdownDlg::setMessage(QString text, int seconds)
{
    ui->msg->setText(text);
    remaining = seconds;
    ui->lcdNumber->display(remaining);
    timer.start(1000);
}

void CountdownDlg::updateCountdown()
{
    if (remaining > std::numeric_limits<int>::min())
        --remaining;
    // A one-digit display keeps its old figure while the count does not fit.
    ui->lcdNumber->display(remaining);
    if (remaining <= 0)
        accept();
}
