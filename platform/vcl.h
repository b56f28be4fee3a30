#pragma once
// The little the launcher and the flasher need of a desktop class library:
// the application title, the simple message box, exceptions and the default
// error box that reports an exception which leaves an event handler.
#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

class Exception : public std::exception {
public:
    explicit Exception(const QString &message);
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A file that cannot be opened for reading.
class EFOpenError : public Exception {
public:
    EFOpenError(const QString &fileName, const QString &reason);
};

// A file that cannot be created or written.
class EFCreateError : public Exception {
public:
    EFCreateError(const QString &fileName, const QString &reason);
};

// A failing system call.
class EOSError : public Exception {
public:
    EOSError(int errorCode, const QString &systemText);
    int ErrorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

// The system's text for an errno value.
QString SysErrorMessage(int errorCode);

void SetApplicationTitle(const QString &title);
QString ApplicationTitle();

// Ends the program: leaves the running event loop, or keeps the program from
// entering it when no loop runs yet.
void ApplicationTerminate();
bool ApplicationTerminated();

// A modal box with the text, an OK button and the application title as caption.
void ShowMessage(const QString &text);

// The default error box: a critical box with the application title as caption
// and the exception's message (a final full stop added where it lacks one).
void ShowException(const std::exception &e);

// The look of the launcher's and the flasher's forms: white text on black,
// in Tahoma 8 (Liberation Sans where Tahoma is missing).
void SetFormLook(QWidget *form);

// Runs an event handler; an exception that leaves it is shown in the default
// error box and never crosses the event loop.
template <typename Handler>
void HandleExceptions(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unbekannte Ausnahme")));
    }
}
