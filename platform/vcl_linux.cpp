/*
 * Keeps the application title and the termination flag as state shared by the whole program, and
 * shows messages and exceptions in modal boxes that use the title as caption.
 */
#include "vcl.h"

#include <QCoreApplication>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>
#include <cstring>

namespace {
QString g_title;
bool g_terminated = false;
}

// The UTF-8 copy is made here so that the pointer what() returns stays valid as long as the
// exception.
Exception::Exception(const QString &message) : m_message(message), m_what(message.toUtf8()) {}

EFOpenError::EFOpenError(const QString &fileName, const QString &reason)
    : Exception(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(fileName, reason))
{
}

EFCreateError::EFCreateError(const QString &fileName, const QString &reason)
    : Exception(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(fileName, reason))
{
}

EOSError::EOSError(int errorCode, const QString &systemText)
    : Exception(QStringLiteral("Systemfehler. Code: %1.\n%2").arg(errorCode).arg(systemText)),
      m_errorCode(errorCode)
{
}

QString SysErrorMessage(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

void SetApplicationTitle(const QString &title) { g_title = title; }

QString ApplicationTitle() { return g_title; }

void ApplicationTerminate()
{
    // quit() has no effect while no event loop runs, so the flag has to tell later code not to
    // enter one.
    g_terminated = true;
    QCoreApplication::quit();
}

bool ApplicationTerminated() { return g_terminated; }

void ShowMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, g_title, text, QMessageBox::Ok);
    box.exec();
}

void ShowException(const std::exception &e)
{
    // Exceptions of this family give their QString directly, since their what() is UTF-8, while
    // others are read in the local encoding.
    auto *own = dynamic_cast<const Exception *>(&e);
    QString text = own ? own->Message() : QString::fromLocal8Bit(e.what());
    // Compares character codes: a final letter or digit lies above '.' (46) and gets the full
    // stop, while '.' itself or '!' (33) does not.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, g_title, text, QMessageBox::Ok);
    box.exec();
}

void SetFormLook(QWidget *form)
{
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    QFont tahoma(QStringLiteral("Tahoma"), 8);
    tahoma.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
    form->setFont(tahoma);
}
