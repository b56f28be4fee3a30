#pragma once

#include "modalhelper.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// What a controller dialog showed when the test closed it.
struct DialogView
{
    QString label;
    int progress = -1;
};

inline DialogView viewOf(QWidget *dialog)
{
    DialogView view;
    view.label = dialog->findChild<QLabel *>(QStringLiteral("labelState"))->text();
    view.progress = dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value();
    return view;
}

// Leaves the next modal dialog running until `ready` holds for it (5 s at
// most), gives it a few more poll steps by hand, records what it shows and
// presses its "Abbrechen".
inline void cancelWhen(ModalHelper &modal, std::function<bool(QWidget *)> ready, DialogView *view)
{
    modal.handle([ready, view](QWidget *dialog) {
        auto *watch = new QTimer(dialog);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(watch, &QTimer::timeout, dialog, [=] {
            if (!ready(dialog) && clock->elapsed() < 5000)
                return;
            watch->stop();
            // Nothing may change after the outcome: neither what has arrived
            // meanwhile nor the next polls of the dialog.
            for (int step = 0; step < 3; ++step) {
                QCoreApplication::processEvents();
                QMetaObject::invokeMethod(dialog, "onTimeout");
            }
            *view = viewOf(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->click();
        });
        watch->start(5);
    });
}

inline void cancelWhenLabel(ModalHelper &modal, const QString &label, DialogView *view)
{
    cancelWhen(
        modal, [label](QWidget *dialog) { return viewOf(dialog).label == label; }, view);
}

// Leaves the next modal dialog to itself: it ends on its own (a dialog still
// open after 10 s is rejected, so that a fault cannot hang the test).
inline void leaveRunning(ModalHelper &modal)
{
    modal.handle([](QWidget *dialog) {
        QTimer::singleShot(10000, dialog, [dialog] {
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->reject();
        });
    });
}

// Presses the OK of the next message box once the work queued before it has run.
inline void pressOkLater(ModalHelper &modal)
{
    modal.handle([](QWidget *widget) {
        QTimer::singleShot(0, widget, [widget] {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->button(QMessageBox::Ok)->click();
        });
    });
}
