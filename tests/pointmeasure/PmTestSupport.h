// The point measurement dialog in-process against orvena2-sim, run modally
// with the test's steps inside its loop.
#pragma once

#include "DialogRun.h"
#include "MeasureDialog.h"
#include "ModalAnswerer.h"
#include "MtTestSupport.h"
#include "TableWidget.h"

#include <QTimer>

#include <functional>
#include <memory>

using Params = QList<QPair<QString, QString>>;

struct PmRig {
    MtRig rig;
    std::unique_ptr<MeasureDialog> dlg;

    bool start(int minor, const Params &params = {}, double scale = 1.0)
    {
        if (!rig.start(minor, params, scale))
            return false;
        dlg = std::make_unique<MeasureDialog>(rig.io.get(), nullptr, &rig.versions);
        return true;
    }
    Ui_MeasureDialogClass &ui() { return dlg->form(); }

    // Opens the dialog as its menu action does, runs `body` inside its modal
    // loop, then exits it (answering Yes to the question about unsaved points).
    // The dialog's result.
    int run(const std::function<void()> &body)
    {
        return runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, [&] {
            body();
            if (dlg->isVisible()) {
                ModalAnswerer answerer;
                answerer.setFallback("Yes");
                ui().exit_button->click();
            }
        });
    }

    QStringList points(int tool, int column = 1)
    {
        QStringList out;
        TableWidget *t = dlg->tableList().value(tool);
        for (int r = 0; t && r < t->tableWidget_data->rowCount(); ++r)
            out << cellText(t->tableWidget_data, r, column);
        return out;
    }
};

inline const char *identityRotation()
{
    return "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";
}

// One "6dmt2" tool block: id, quality, button 1 held or not, tip position.
inline QByteArray toolBlock(int id, double quality, bool button, double x, double y, double z)
{
    return " [" + QByteArray::number(id) + ' ' + QByteArray::number(quality, 'f', 3) + " 2 0.000]["
        + QByteArray::number(x, 'f', 3) + ' ' + QByteArray::number(y, 'f', 3) + ' ' + QByteArray::number(z, 'f', 3)
        + ']' + identityRotation() + '[' + (button ? "1" : "2") + "][0 0 0 0 0 0]";
}
