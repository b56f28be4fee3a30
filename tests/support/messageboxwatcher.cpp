/*
 * Polls for the active modal window every 10 ms, which works while a dialog blocks its caller
 * because its nested event loop still runs timers.
 */
#include "messageboxwatcher.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>

MessageBoxWatcher::MessageBoxWatcher(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::poll);
    m_timer.start(10);
}

QStringList MessageBoxWatcher::texts() const
{
    QStringList result;
    for (const Box &box : boxes)
        result << box.text;
    return result;
}

void MessageBoxWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // Recorded before the click, which may close the box.
        boxes.append({box->windowTitle(), box->text(), box->icon()});
        QAbstractButton *button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->done(0);
        return;
    }
    // Called again on each poll while the window stays open, so the handler must cope with
    // repeats.
    if (onOtherModal)
        onOtherModal(modal);
}
