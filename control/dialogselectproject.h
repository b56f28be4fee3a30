#pragma once

#include <QDialog>
#include <QFile>
#include <QFont>
#include <QHostAddress>
#include <QModelIndex>
#include <QString>
#include <QUdpSocket>

namespace Ui {
class DialogSelectProject;
}

// Lists the project packages kept in the viewer's "projects" folder and
// downloads more from a designer that serves its open project over UDP: it
// asks "START", then for every chunk by the number of bytes it holds so far,
// until the announced size has arrived. A click on a row chooses that package.
// A transfer that fails says so in a box and leaves the stored packages alone.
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
    bool headerExpected() const { return m_headerExpected; }
    qint32 announcedSize() const { return m_announcedSize; }

public slots:
    void readReady();
    void on_pushButtonDownload_clicked();
    void on_listWidget_clicked(QModelIndex index);

private:
    bool typedPeer(QHostAddress *address, quint16 *port) const;
    bool takeStartReply(const QByteArray &datagram);
    void takeChunk(const QByteArray &datagram, bool *completed);
    bool finishTransfer();
    void stopTransfer(const char *why);
    void dropPartFile();
    void acknowledge();
    void addRow(const QString &text);

    Ui::DialogSelectProject *ui;
    QString m_projectName;
    QString m_projectsFolder;
    QFont m_listFont;
    QUdpSocket m_socket;
    bool m_headerExpected = false;
    qint32 m_announcedSize = 0;
    // The package arrives in m_part, a file beside the target, and takes the
    // target's place only when it is complete: a failed transfer leaves a
    // package stored before untouched.
    QString m_targetPath;
    QFile m_part;
};
