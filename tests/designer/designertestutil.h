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

#include "modalhelper.h"

// "class|title" of every modal widget the helper answered, in order.
inline QStringList seenModals(const ModalHelper &modal)
{
    QStringList list;
    for (const ModalHelper::Seen &seen : modal.seen())
        list << seen.className + QLatin1Char('|') + seen.title;
    return list;
}
