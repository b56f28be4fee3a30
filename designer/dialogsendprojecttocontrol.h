#pragma once

#include "projecttransfer.h"

#include <QDialog>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <QUdpSocket>

class QLabel;
class QProgressBar;

// Serves a saved project package over UDP to the phone app and to the viewer
// while the dialog is open. Every request is answered from the package file
// alone, so any number of clients can fetch at the same time:
//   "START"          -> "<project name>=<package size>"
//   "<offset>"       -> up to 2048 bytes of the package from that offset on
//                       (empty at or after the end, and for a negative offset)
// Anything else counts as offset 0.
class DialogSendProjectToControl : public QDialog
{
    Q_OBJECT
public:
    static const quint16 serverPort = 64402;
    static const int chunkSize = projectChunkSize;
    static const int maxRequestSize = projectDatagramLimit;

    explicit DialogSendProjectToControl(QWidget *parent = nullptr);
    ~DialogSendProjectToControl() override;

    void setProject(QString projectName, QString filePath);

    // The package holds the controller login, so only loopback senders and
    // senders inside a subnet of one of the PC's own interfaces are answered.
    static bool isLocalPeer(const QHostAddress &sender, const QList<QNetworkAddressEntry> &entries);

public slots:
    void readReady();

private:
    struct Form
    {
        QLabel *label;
        QProgressBar *progressBar;
        QLabel *label_2;
    };
    void buildForm();
    QString addressText() const;
    QByteArray answer(const ProjectRequest &request);

    Form *form;
    QUdpSocket socket;
    QString projectName;
    QFile packageFile;
};
