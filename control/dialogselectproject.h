#pragma once

#include <QDialog>
#include <QFile>
#include <QFont>
#include <QHostAddress>
#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include "projecttransfer.h"

namespace Ui {
class DialogSelectProject;
}

// Lists the project packages kept in the viewer's "projects" folder and
// downloads more from a designer that serves its open project over UDP: it
// asks "START", then for every chunk by the number of bytes it holds so far,
// until the announced size has arrived; a request left unanswered for a while
// is sent again, and a datagram that may be a copy of an earlier one is not
// written. One download runs at a time. A click on a row chooses that
// package. A transfer that fails says so in a box and leaves the stored
// packages alone.
class DialogSelectProject : public QDialog
{
    Q_OBJECT
public:
    static const quint16 clientPort = 64401;
    static const int maxDatagramSize = 4096;

    // programDir: the folder that holds "projects"; empty means the folder of
    // the running program.
    explicit DialogSelectProject(QWidget *parent = nullptr, const QString &programDir = QString());
    ~DialogSelectProject() override;

    // The chosen package; empty when no row is current.
    QString selectedFile() const;

    QString projectName() const { return m_projectName; }
    QString projectsFolder() const { return m_projectsFolder; }
    bool headerExpected() const { return m_download.awaitingStartReply(); }
    qint32 announcedSize() const { return m_announcedSize; }
    // Tests wait for repeated requests without a clock (repeatRequest()):
    // the timer then runs at ms, whatever the download measured.
    void setRepeatInterval(int ms)
    {
        m_fixedInterval = ms;
        if (m_repeatTimer.isActive())
            m_repeatTimer.start(ms);
    }
    // The round trips are measured on this clock (milliseconds).
    void setClock(ProjectDownload::Clock clock) { m_download.setClock(std::move(clock)); }
    // Datagrams of the typed designer read so far: a test sees by it that
    // the dialog has read what it sent.
    int datagramsRead() const { return m_datagramsRead; }
    // How long the download now waits for an answer before it asks again.
    int repeatInterval() const { return m_download.repeatInterval(); }

public slots:
    void readReady();
    void on_pushButtonDownload_clicked();
    void on_listWidget_clicked(QModelIndex index);
    // The outstanding request got no answer: it is sent again or, once the
    // designer has been silent for ProjectDownload::maxSilence, the download
    // fails.
    void repeatRequest();

private:
    bool typedPeer(QHostAddress *address, quint16 *port) const;
    bool takeStartReply();
    bool take(const QByteArray &datagram);
    void showChunk(int bytes);
    bool finishTransfer();
    void stopTransfer(const char *why);
    void endTransfer();
    void dropPartFile();
    void sendToPeer(const QByteArray &datagram);
    void sendRequest();
    void addRow(const QString &text);

    Ui::DialogSelectProject *ui;
    QString m_projectName;
    QString m_projectsFolder;
    QFont m_listFont;
    QUdpSocket m_socket;
    ProjectDownload m_download;
    QTimer m_repeatTimer;
    int m_fixedInterval = 0;
    int m_datagramsRead = 0;
    qint32 m_announcedSize = 0;
    // The package arrives in m_part, a file beside the target, and takes the
    // target's place only when it is complete: a failed transfer leaves a
    // package stored before untouched.
    QString m_targetPath;
    QFile m_part;
};
