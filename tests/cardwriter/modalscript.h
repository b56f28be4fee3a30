#pragma once

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <functional>

class QFileDialog;

// Answers the modal boxes that the code under test opens and records them. A zero
// timer looks for the active modal widget on every pass of the event loop, so it also
// runs inside the card writer's own event processing between chunks.
class ModalScript : public QObject
{
    Q_OBJECT
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    ModalScript();

    // The next box with this title gets this answer; boxes without a scripted answer
    // get their default button (No for the questions), or OK.
    void answer(const QString &title, QMessageBox::StandardButton button);
    QStringList titles() const;
    bool shown(const QString &title) const { return titles().contains(title); }

    QList<Box> boxes;
    // Runs on every pass while no modal widget is open.
    std::function<void()> onTick;
    // Gets an open file dialog and settles it.
    std::function<void(QFileDialog *)> fileDialog;

private:
    void tick();

    QTimer m_timer;
    bool m_tickPending = false;
    QMap<QString, QList<QMessageBox::StandardButton>> m_answers;
};
