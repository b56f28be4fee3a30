/*
 * Runs a Python SMTP server as a child process and turns what it prints, one JSON object per line,
 * into a port number and a list of events. start() blocks until the port is known; after that
 * readOutput() adds events whenever the event loop runs, so a test has to wait with an event loop
 * before it asks events(). The two free functions prepare a certificate and make it trusted.
 */
#include "smtppeer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtTest>

SmtpPeer::~SmtpPeer()
{
    // Closing the write channel gives the child an end of file on its stdin and 3 s to exit by
    // itself before it is killed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool SmtpPeer::start(const QString &mode, const QString &user, const QString &password, const QString &cert,
                     const QString &key)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SmtpPeer::readOutput);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    QStringList args{QStringLiteral(KALVO_TEST_SOURCE_DIR "/tests/mail/smtpserver.py"), mode, user, password};
    if (!cert.isEmpty())
        args << cert << key;
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop, through which readOutput() sets m_port. A child that exits early
    // ends the wait before the 20 s are over.
    while (m_port == 0 && t.elapsed() < 20000 && m_process.state() == QProcess::Running)
        QTest::qWait(20);
    return m_port != 0;
}

QList<QJsonObject> SmtpPeer::events(const QString &kind) const
{
    QList<QJsonObject> list;
    for (const QJsonObject &e : m_events) {
        if (e.value(QStringLiteral("event")).toString() == kind)
            list << e;
    }
    return list;
}

void SmtpPeer::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    int nl;
    // Output can arrive cut at any byte, so an unfinished line stays in m_pending until its
    // newline comes.
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        const QJsonObject e = QJsonDocument::fromJson(m_pending.left(nl)).object();
        m_pending.remove(0, nl + 1);
        if (e.value(QStringLiteral("event")).toString() == QLatin1String("ready"))
            m_port = quint16(e.value(QStringLiteral("port")).toInt());
        else
            m_events << e;
    }
}

bool makeCertificate(const QString &dir, const QString &name)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem", "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // waitForFinished is also false when openssl could not be started.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        qWarning() << openssl.readAll();
        return false;
    }
    return true;
}

void trustCertificate(const QString &pemPath)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = conf.caCertificates();
    cas += QSslCertificate::fromPath(pemPath);
    conf.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(conf);
}
