/*
 * Answers modal dialogs from a timer while the code under test is blocked inside them. Each tick
 * looks at the active modal widget: a message box is recorded and clicked, a file dialog goes to a
 * callback, and with no modal open onTick is posted.
 */
#include "modalscript.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QFileDialog>

ModalScript::ModalScript()
{
    // Interval 0 fires whenever the event loop has nothing else to do, including the nested loop
    // of an open dialog.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::tick);
    m_timer.start();
}

// Answers for one title queue up and are used one per box, in order.
void ModalScript::answer(const QString &title, QMessageBox::StandardButton button)
{
    m_answers[title].append(button);
}

QStringList ModalScript::titles() const
{
    QStringList result;
    for (const Box &b : boxes)
        result << b.title;
    return result;
}

void ModalScript::tick()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // A box not yet shown is left for a later tick.
        if (!box->isVisible())
            return;
        boxes.append(Box{box->icon(), box->windowTitle(), box->text()});
        // A scripted answer wins, then the box's default button, then Ok. If the box lacks the
        // chosen button it is rejected, so it cannot block the test.
        QMessageBox::StandardButton button = QMessageBox::Ok;
        if (!m_answers.value(box->windowTitle()).isEmpty())
            button = m_answers[box->windowTitle()].takeFirst();
        else if (box->defaultButton())
            button = box->standardButton(static_cast<QAbstractButton *>(box->defaultButton()));
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
        return;
    }
    if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        if (dialog->isVisible()) {
            if (fileDialog)
                fileDialog(dialog);
            else
                QMetaObject::invokeMethod(dialog, "reject");
        }
        return;
    }
    // Posted, not called: an action that opens a box of its own must not run inside this
    // timer's handler, or the timer could not fire again to answer it.
    if (!modal && onTick && !m_tickPending) {
        // Stops further ticks from piling up calls before the posted one runs. It is cleared
        // before onTick, which may be unset by then and is checked again.
        m_tickPending = true;
        QMetaObject::invokeMethod(this, [this] {
            m_tickPending = false;
            if (onTick)
                onTick();
        }, Qt::QueuedConnection);
    }
}
