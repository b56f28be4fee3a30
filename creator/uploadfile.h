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

public slots:
    void onTimer();

signals:
    // The controller refused the login; emitted before the box that says so.
    void loginRefused();

private:
    void connectionFailed();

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
    bool polling = false;
};
