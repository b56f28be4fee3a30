#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the modal boxes, dialogs and popup menus that code under test
// opens. A short timer looks for the active modal widget (or popup menu),
// records what it showed and answers it with the next queued answer; with
// nothing queued a box gets its escape/default button, a dialog is
// rejected and a menu is closed.
//
//   ModalHelper modal;
//   modal.pressButton(QMessageBox::Yes);
//   window.closeProject();               // runs box.exec()
//   QCOMPARE(modal.last().text, "Projekt wirklich schließen?");
class ModalHelper : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString className;     // e.g. "QMessageBox", "RaspberryConfigDialog", "QMenu"
        QString objectName;
        QString title;         // window title
        QString text;          // a box's text; empty for other widgets
        QStringList buttons;   // a box's button texts, or a menu's entry texts
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool hasParent = false;
        QString answer;        // what the helper did
    };
    using Handler = std::function<void(QWidget *)>;

    explicit ModalHelper(QObject *parent = nullptr);
    ~ModalHelper() override;

    // Queued answers, used one per modal widget in order.
    void pressButton(QMessageBox::StandardButton button);
    void pressButtonText(const QString &text);   // a button (or menu entry) by its text
    void accept();
    void reject();
    void handle(Handler handler);                // anything else: fill fields, then close it

    // Modal windows that are shown without a loop of their own (progress
    // windows) are left alone.
    QStringList ignoredClasses{QStringLiteral("StateDialog")};

    const QList<Seen> &seen() const { return m_seen; }
    int count() const { return m_seen.size(); }
    Seen last() const { return m_seen.isEmpty() ? Seen() : m_seen.last(); }
    void clear() { m_seen.clear(); }
    int pending() const { return m_answers.size(); }
    // Spins the event loop until `n` widgets were seen; false on time-out.
    bool waitFor(int n, int timeoutMs = 5000);
    // Runs what is queued, instead of waiting a while to see that no box
    // opens: a box shown with exec() meanwhile has been answered and counted
    // when this returns. True when no box or menu is left open.
    bool settle();

private slots:
    void poll();

private:
    struct Answer
    {
        QString label;
        Handler run;
    };
    void answer(QWidget *widget);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QTimer m_timer;
    QList<Answer> m_answers;
    QList<Seen> m_seen;
    // Widgets answered and not hidden since: a dialog that becomes the active
    // modal widget again when a box it opened closes is not answered twice.
    QList<QPointer<QWidget>> m_answered;
};
