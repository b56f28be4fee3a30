/*
 * A 10 ms timer drives the answering: each tick looks for an open menu or else the active modal
 * widget, and hands one that was not answered yet to answer(). The queueing methods merely append
 * a labelled closure to m_answers; answer() takes the first one, records the widget in m_seen and
 * then runs it. The ticks also arrive inside the nested event loop of an exec() call, so an answer
 * has to be queued before the call that opens the box. m_answered, shared by poll(), answer() and
 * eventFilter(), keeps a widget from being answered twice while it stays open.
 */
#include "modalhelper.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>

ModalHelper::ModalHelper(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalHelper::poll);
    m_timer.start();
}

ModalHelper::~ModalHelper() = default;

void ModalHelper::pressButton(QMessageBox::StandardButton button)
{
    // The label carries the enum's number, so QMessageBox::Yes (0x4000) is recorded as "button
    // 16384".
    m_answers.append({QStringLiteral("button %1").arg(int(button)), [button](QWidget *w) {
                          if (auto *box = qobject_cast<QMessageBox *>(w)) {
                              if (QAbstractButton *b = box->button(button)) {
                                  b->click();
                                  return;
                              }
                          }
                          // Reached when the widget is no message box or the box lacks this
                          // button. Rejecting ends the exec() loop, so the test goes on to its
                          // checks instead of hanging.
                          if (auto *d = qobject_cast<QDialog *>(w))
                              d->reject();
                      }});
}

void ModalHelper::pressButtonText(const QString &text)
{
    // Texts are compared exactly, so a mnemonic's "&" is part of the text to pass.
    m_answers.append({QStringLiteral("button \"%1\"").arg(text), [text](QWidget *w) {
                          if (auto *menu = qobject_cast<QMenu *>(w)) {
                              for (QAction *a : menu->actions()) {
                                  if (a->text() == text && a->isEnabled()) {
                                      // The Return key goes through the menu's own handling, which
                                      // closes the menu and lets exec() return the action;
                                      // a->trigger() would leave the menu open.
                                      menu->setActiveAction(a);
                                      QTest::keyClick(menu, Qt::Key_Return);
                                      return;
                                  }
                              }
                              menu->close();
                              return;
                          }
                          // The search is recursive, so buttons inside a nested button box are
                          // found too; the first match is clicked.
                          for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                              if (b->text() == text) {
                                  b->click();
                                  return;
                              }
                          }
                          if (auto *d = qobject_cast<QDialog *>(w))
                              d->reject();
                      }});
}

void ModalHelper::accept()
{
    m_answers.append({QStringLiteral("accept"), [](QWidget *w) {
                          if (auto *d = qobject_cast<QDialog *>(w))
                              d->accept();
                          else
                              w->close();
                      }});
}

void ModalHelper::reject()
{
    m_answers.append({QStringLiteral("reject"), [](QWidget *w) {
                          if (auto *d = qobject_cast<QDialog *>(w))
                              d->reject();
                          else
                              w->close();
                      }});
}

void ModalHelper::handle(Handler handler)
{
    m_answers.append({QStringLiteral("handler"), std::move(handler)});
}

bool ModalHelper::waitFor(int n, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // qWait() runs the event loop, which is what lets poll() fire here. The size is compared once
    // more after the loop, so a widget seen during the last wait still counts.
    while (m_seen.size() < n && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return m_seen.size() >= n;
}

bool ModalHelper::settle()
{
    // An exec() started by one of these events returns only after poll() has had its box answered,
    // so the check below sees the state after that.
    QCoreApplication::processEvents();
    return !QApplication::activeModalWidget() && !qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void ModalHelper::poll()
{
    // A menu comes first because it may be open above a modal dialog. Other popups, such as a
    // combo box list, fall through to the modal widget.
    QWidget *widget = QApplication::activePopupWidget();
    if (!qobject_cast<QMenu *>(widget))
        widget = QApplication::activeModalWidget();
    // QPointer turns null when its widget dies, so a new widget at the same address is not taken
    // for an answered one.
    m_answered.removeAll(nullptr); // destroyed
    if (!widget || !widget->isVisible() || m_answered.contains(widget))
        return;
    // This compares the exact class name; a subclass of an ignored class is still answered.
    if (ignoredClasses.contains(QString::fromLatin1(widget->metaObject()->className())))
        return;
    answer(widget);
}

bool ModalHelper::eventFilter(QObject *watched, QEvent *event)
{
    // answer() installs this filter on widgets alone, which makes the static_cast below valid.
    if (event->type() == QEvent::Hide) {
        // Closed: the same object may be shown again and is answered again.
        m_answered.removeAll(static_cast<QWidget *>(watched));
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void ModalHelper::answer(QWidget *widget)
{
    // Marked before the answer runs: a click may open another box, and poll() then fires while
    // this call is still on the stack.
    m_answered.append(widget);
    widget->installEventFilter(this);
    Seen s;
    s.className = QString::fromLatin1(widget->metaObject()->className());
    s.objectName = widget->objectName();
    s.title = widget->windowTitle();
    s.hasParent = widget->parentWidget() != nullptr;
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        s.text = box->text();
        s.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            s.buttons << b->text();
    } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
        for (QAction *a : menu->actions())
            s.buttons << a->text();
    }

    if (!m_answers.isEmpty()) {
        // Taken off the queue before it runs, so a box opened by this answer gets the next one.
        // The record is appended first as well, which keeps m_seen in the order of opening.
        const Answer a = m_answers.takeFirst();
        s.answer = a.label;
        m_seen.append(s);
        a.run(widget);
        return;
    }
    s.answer = QStringLiteral("default");
    m_seen.append(s);
    if (auto *box = qobject_cast<QMessageBox *>(widget)) {
        // Escape button, then default button, then the first one; a box without buttons is
        // rejected further down.
        QAbstractButton *b = box->escapeButton();
        if (!b)
            b = box->defaultButton();
        if (!b && !box->buttons().isEmpty())
            b = box->buttons().first();
        if (b) {
            b->click();
            return;
        }
    }
    if (auto *d = qobject_cast<QDialog *>(widget))
        d->reject();
    else
        widget->close();
}
