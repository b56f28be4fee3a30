#pragma once

#include "logicmodul.h"
#include "smtp.h"

#include <QList>

// The mail settings shared by all mail blocks, read anew for every mail.
struct MailSettings
{
    static const char *const defaultServer;   // also the default login name
    static const char *const defaultPassword;

    SMTP::ENCRYP_TYPE type = SMTP::ENCRYP_NONE;
    QString server;
    int port = 25;
    QString username;
    QString password;
    QString from;

    static MailSettings read(const QString &path);
};

// Sends a mail on each rising edge of input 1: recipient, subject and text
// from the options, {IN1}..{IN4} in the text replaced by inputs 2 to 5.
class LogicModul_MAIL : public LogicModul
{
    Q_OBJECT
public:
    static constexpr int maxPending = 5;

    LogicModul_MAIL(QString id, int a, int b);
    ~LogicModul_MAIL() override;

    void execute() override;

    // The text with the placeholders filled in from the inputs.
    QString body() const;
    const QList<SMTP *> &senders() const { return m_pending; }

private:
    QList<SMTP *> m_pending;
    bool m_lastTrigger = false;
};
