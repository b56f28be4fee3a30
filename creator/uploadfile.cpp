#include "uploadfile.h"

#include <QDebug>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QUrl>

namespace {

// Query values may hold "&", "=", "#", blanks or line breaks: encoded, each
// stays inside its own value.
QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void warningBox(const QString &text)
{
    QMessageBox::warning(nullptr, QStringLiteral("Fehler"), text, QMessageBox::Ok);
}

// The controller refuses a login with a reply that begins with "ERROR".
bool isRefusal(const QString &body)
{
    return body.startsWith(QLatin1String("ERROR"));
}

const QString uploadPath = QStringLiteral("/admin.html?action=simulation&mini=true&filename=sim.kvox");
const QString startPath = QStringLiteral("/admin.html?action=simulation&mini=true&start=1");

} // namespace

UploadFile::UploadFile(QObject *parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &UploadFile::onTimer);
    state.hide();
}

UploadFile::~UploadFile() = default;

void UploadFile::upload(const QString &newProject, const QString &newHost, quint16 newPort,
                        const QString &newUsername, const QString &newPassword)
{
    state.show();
    state.setProgress(10);
    state.setText(QStringLiteral("Projekt Upload"));

    project = newProject;
    host = newHost;
    port = newPort;
    username = newUsername;
    password = newPassword;
    loginPending = true;
    uploadPending = false;

    http.reset();
    // The login path carries the password: it is never written to the log.
    if (!send(http.get(host, port,
                       QStringLiteral("/index.html?action=login&mini=1&username=") + queryValue(username) +
                           QStringLiteral("&password=") + queryValue(password))))
        return;
    timer.start(pollMs);
}

// Each request starts its own count of polls.
bool UploadFile::send(bool sent)
{
    pollsThisRequest = 0;
    if (!sent)
        connectionFailed();
    return sent;
}

// A failed or lost request ends the upload. So does a request that the
// client refuses to send (a host with blanks, say): waiting for its reply
// would keep the progress window up for good.
void UploadFile::connectionFailed()
{
    http.reset();
    timer.stop();
    warningBox(QStringLiteral("Fehler bei der Verbindung zur Kalvo-MCU."));
    state.hide();
}

void UploadFile::onTimer()
{
    // The progress window lets timers run while it repaints; a tick that
    // comes in meanwhile must not handle the same reply twice.
    if (polling)
        return;
    QScopedValueRollback<bool> guard(polling, true);

    qDebug() << "Uplaod Takt" << http.state();
    const int current = http.state();
    if (current == Http::Failed) {
        connectionFailed();
        return;
    }
    if (current != Http::Done) {
        if (++pollsThisRequest >= maxPollsPerRequest)
            connectionFailed();
        return;
    }

    const QString body = http.body();
    const QString reply = body.trimmed();
    if (loginPending) {
        qDebug() << "Login Data" << reply;
        if (reply == QLatin1String("OK")) {
            state.setProgress(60);
            qDebug() << "Upload Simulation";
            uploadPending = true;
            http.reset();
            loginPending = false;
            send(http.post(host, port, uploadPath, project.toUtf8()));
        } else {
            timer.stop();
            if (isRefusal(body))
                emit loginRefused();
            warningBox(QStringLiteral("Fehler beim Login zur MCU. [") + body + QLatin1Char(']'));
            state.hide();
            http.reset();
        }
    } else if (uploadPending) {
        if (reply == QLatin1String("STOP")) {
            state.setProgress(80);
            http.reset();
            uploadPending = false;
            send(http.get(host, port, startPath));
        } else {
            timer.stop();
            warningBox(QStringLiteral("Fehler beim Upload zur MCU. [") + body + QLatin1Char(']'));
            http.reset();
            state.hide();
        }
    } else {
        qDebug() << "Logik State" << reply;
        if (reply == QLatin1String("PAUSE")) {
            state.setProgress(80);
            timer.stop();
            QMessageBox::information(nullptr, QStringLiteral("Upload"),
                                     QStringLiteral("Upload zur MCU erfolgreich. [") + body + QLatin1Char(']'),
                                     QMessageBox::Ok);
            http.reset();
            state.hide();
        } else {
            timer.stop();
            warningBox(QStringLiteral("Fehler beim Upload zur MCU. [") + body + QLatin1Char(']'));
            state.hide();
            http.reset();
        }
    }
}
