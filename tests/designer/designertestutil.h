#pragma once

#include <QApplication>
#include <QErrorMessage>
#include <QStringList>
#include <QTextEdit>

// The texts of the error-message dialogs that are open; closes them.
inline QStringList takeErrorMessages()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QErrorMessage *>(widget);
        if (!box || !box->isVisible())
            continue;
        if (auto *edit = box->findChild<QTextEdit *>())
            texts << edit->toPlainText();
        box->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

#include <QPointer>
#include <QTimer>
#include <functional>

// Answers the modal dialogs that the code under test runs, one queued answer
// per dialog in order; records the class and title of each.
class ModalAnswers : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;
    ModalAnswers()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last || m_answers.isEmpty())
                return;
            m_last = modal;
            seen << QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char('|') + modal->windowTitle();
            m_answers.takeFirst()(modal);
        });
        m_timer.start();
    }
    void add(Answer answer) { m_answers.append(std::move(answer)); }
    int pending() const { return m_answers.size(); }
    QStringList seen;

private:
    QTimer m_timer;
    QList<Answer> m_answers;
    QPointer<QWidget> m_last;
};
