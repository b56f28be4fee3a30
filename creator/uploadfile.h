#pragma once

#include "http.h"
#include "statedialog.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Sends a logic project to its controller and starts it there: a login, the
// upload of the project file and the start, one request after the other. A
// timer polls the HTTP client once a second; a progress window shows how far
// the upload has come and a message box reports its end.
class UploadFile : public QObject
{
    Q_OBJECT
public:
    explicit UploadFile(QObject *parent = nullptr);
    ~UploadFile() override;

    // Starts an upload and returns at once; the rest happens in onTimer.
    void upload(const QString &project, const QString &host, quint16 port, const QString &username,
                const QString &password);

    // The progress window, the poll length (1000 ms) and the tick of the
    // HTTP client's time-out (1000 ms); tests read the one and shorten the
    // others.
    StateDialog &stateDialog() { return state; }
    void setPollInterval(int ms) { pollMs = ms; }
    void setTickInterval(int ms) { http.setTickInterval(ms); }
    bool isRunning() const { return timer.isActive(); }
    // The client of the request under way; tests watch its progress.
    const Http &client() const { return http; }

    // The client's own time-out counts from the last byte, so a controller
    // that drips its reply would hold the progress window, which has no
    // button, for good: each request gets this many polls (a minute at the
    // one-second poll) to complete.
    static constexpr int maxPollsPerRequest = 60;

public slots:
    void onTimer();

signals:
    // The controller refused the login (its reply begins with "ERROR");
    // emitted before the box that says so. Other replies to the login, an
    // error page or an empty one, say nothing about the password.
    void loginRefused();

private:
    void connectionFailed();
    bool send(bool sent);

    QTimer timer;
    Http http;
    bool loginPending = false;
    bool uploadPending = false;
    QString project;
    QString host;
    quint16 port = 0;
    QString username;
    QString password;
    StateDialog state;
    int pollMs = 1000;
    int pollsThisRequest = 0;
    bool polling = false;
};
