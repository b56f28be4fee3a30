#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>

// A real SMTP server (aiosmtpd under Debian's python3) on 127.0.0.1 with
// AUTH LOGIN, run for one test. Its reports (EHLO, AUTH, accepted mails)
// arrive as JSON objects.
class SmtpPeer : public QObject
{
    Q_OBJECT
public:
    ~SmtpPeer() override;

    // mode: "plain", "starttls" or "tls"; cert/key for the TLS modes.
    bool start(const QString &mode, const QString &user, const QString &password, const QString &cert = QString(),
               const QString &key = QString());
    quint16 port() const { return m_port; }
    QList<QJsonObject> events(const QString &kind) const;

private:
    void readOutput();

    QProcess m_process;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
    quint16 m_port = 0;
};

// A self-signed server certificate for 127.0.0.1, made by openssl into dir
// as NAME.pem and NAME.key.
bool makeCertificate(const QString &dir, const QString &name);
// Adds a certificate to the trusted ones of every socket made afterwards.
void trustCertificate(const QString &pemPath);
