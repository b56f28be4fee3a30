#pragma once
// Answers the modal message boxes that the code under test opens (with their
// default button) and records them; other modal windows go to a handler.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class MessageBoxWatcher : public QObject {
    Q_OBJECT
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    explicit MessageBoxWatcher(QObject *parent = nullptr);

    // Called for a modal window that is no message box; it must close it
    // (or change it) to let the code under test go on.
    std::function<void(QWidget *)> onOtherModal;

    QList<Box> boxes;
    QStringList texts() const;

private:
    void poll();
    QTimer m_timer;
};
