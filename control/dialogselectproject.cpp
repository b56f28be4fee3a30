/*
 * Lists the stored packages and drives a download from the event loop. The button sends the first
 * request; from then on readReady() passes each datagram of the typed peer to take(), which lets
 * m_download judge it and sends the next request, while m_repeatTimer calls repeatRequest() when
 * no answer comes. The start reply opens the part file, the last chunk turns it into the stored
 * package, and failures go through stopTransfer(). m_download holds the state of the exchange;
 * this class sends, names and moves the file, and updates the display.
 */
#include "dialogselectproject.h"
#include "ui_dialogselectproject.h"

#include "packagecheck.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

// Shown for every download that did not end in a stored package.
static const char downloadFailedText[] = "Herunterladen fehlgeschlagen!";

// Turns an IPv4 address in its IPv6-mapped form into the plain one. The socket is bound to Any and
// may report a sender as mapped, while the user types the plain form; without this the two could
// compare as different.
static QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

DialogSelectProject::DialogSelectProject(QWidget *parent, const QString &programDir)
    : QDialog(parent), ui(new Ui::DialogSelectProject), m_listFont(QStringLiteral("Arial"), 20)
{
    ui->setupUi(this);

    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    m_projectsFolder = dir + QStringLiteral("/projects/");
    QDir().mkpath(m_projectsFolder);
    qDebug() << "mkpath: " << m_projectsFolder;

    connect(&m_socket, &QUdpSocket::readyRead, this, &DialogSelectProject::readReady);
    // Single shot: each sendRequest() starts the wait anew, and after a timeout nothing more is
    // sent unless repeatRequest() decides so.
    m_repeatTimer.setSingleShot(true);
    connect(&m_repeatTimer, &QTimer::timeout, this, &DialogSelectProject::repeatRequest);

    qDebug() << "Insert Project To List";
    const QStringList names = QDir(m_projectsFolder)
                                  .entryList({QStringLiteral("*.kvod")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        addRow(name);
    qDebug() << "Insert Project To List FNISHED";
}

DialogSelectProject::~DialogSelectProject()
{
    if (m_part.isOpen())
        dropPartFile();
    delete ui;
}

QString DialogSelectProject::selectedFile() const
{
    const QListWidgetItem *row = ui->listWidget->currentItem();
    return row ? m_projectsFolder + row->text() : QString();
}

void DialogSelectProject::addRow(const QString &text)
{
    auto *row = new QListWidgetItem(text, ui->listWidget);
    row->setFont(m_listFont);
}

// Reads the peer from the two fields, afresh for each datagram sent or received. False for a host
// that is no literal IP address, as names are not looked up, and for a port that is no number from
// 1 to 65535.
bool DialogSelectProject::typedPeer(QHostAddress *address, quint16 *port) const
{
    bool ok = false;
    *port = ui->lineEditPort->text().trimmed().toUShort(&ok, 10);
    return address->setAddress(ui->lineEditHost->text().trimmed()) && ok && *port != 0;
}

void DialogSelectProject::on_pushButtonDownload_clicked()
{
    // One download at a time: the replies carry no mark of the download they
    // belong to, so a second would be written into the first.
    if (m_download.running())
        return;
    QHostAddress address;
    quint16 port = 0;
    if (!typedPeer(&address, &port))
        return; // nowhere to ask
    // The socket stays bound after a download, so a later one must not bind it again.
    if (m_socket.state() != QAbstractSocket::BoundState)
        m_socket.bind(QHostAddress::Any, clientPort);
    m_download.start();
    ui->pushButtonDownload->setEnabled(false);
    sendRequest();
}

void DialogSelectProject::on_listWidget_clicked(QModelIndex index)
{
    if (index.isValid())
        accept();
}

// When the fields hold no usable peer, nothing is sent and nothing reported; sendRequest() still
// starts the timer, so repeatRequest() gets its turn.
void DialogSelectProject::sendToPeer(const QByteArray &datagram)
{
    QHostAddress address;
    quint16 port = 0;
    if (typedPeer(&address, &port))
        m_socket.writeDatagram(datagram, address, port);
}

void DialogSelectProject::sendRequest()
{
    sendToPeer(m_download.request());
    m_repeatTimer.start(m_fixedInterval > 0 ? m_fixedInterval : m_download.repeatInterval());
}

void DialogSelectProject::repeatRequest()
{
    switch (m_download.repeat()) {
    case ProjectDownload::Step::Send:
        qDebug() << "No answer, asking again:" << m_download.request();
        sendRequest();
        break;
    case ProjectDownload::Step::Probe:
        qDebug() << "No answer, asking again:" << m_download.probe() << m_download.request();
        sendToPeer(m_download.probe());
        sendRequest();
        break;
    case ProjectDownload::Step::Failed:
        stopTransfer(m_download.failure());
        break;
    default:
        break;
    }
}

void DialogSelectProject::dropPartFile()
{
    // No name means that no start reply has been taken yet, so there is no file to remove.
    if (m_part.fileName().isEmpty())
        return;
    m_part.close();
    m_part.remove();
}

void DialogSelectProject::endTransfer()
{
    m_repeatTimer.stop();
    m_download.stop();
    ui->pushButtonDownload->setEnabled(true);
}

// Ends a transfer that cannot go on: the partial package goes, a package
// stored under that name before stays, and the user learns of it once the
// datagrams waiting now are read.
void DialogSelectProject::stopTransfer(const char *why)
{
    qDebug() << "Transfer stopped:" << why;
    endTransfer();
    dropPartFile();
    // box.exec() runs an event loop of its own; queued, it starts only after the calling slot has
    // returned, not in the middle of readReady().
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMessageBox box(this);
            box.setText(QString::fromUtf8(downloadFailedText));
            box.exec();
        },
        Qt::QueuedConnection);
}

// The start reply has been taken: the package goes into the part file.
bool DialogSelectProject::takeStartReply()
{
    ui->progressBarState->setMaximum(100);
    m_announcedSize = m_download.announcedSize();
    m_projectName = m_download.projectName();
    m_targetPath = m_projectsFolder + m_projectName + QStringLiteral(".kvod");
    // A project named demo arrives in demo.kvod.~part, which the constructor's *.kvod filter does
    // not list.
    m_part.setFileName(m_targetPath + QStringLiteral(".~part"));
    qDebug() << "Filename set to " << m_targetPath;
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "ERROR: File can not open!";
        stopTransfer("the package cannot be written");
        return false;
    }
    m_download.receiveInto(&m_part);
    return true;
}

// The complete package replaces the target; false when it is no whole
// package or cannot take the target's place.
bool DialogSelectProject::finishTransfer()
{
    // flush() tells whether the buffered rest could be written, so its result is kept before the
    // file is closed and isWholePackage() looks at it by name.
    const bool written = m_part.flush();
    m_part.close();
    if (!written || !isWholePackage(m_part.fileName())) {
        stopTransfer("the received bytes are no whole package");
        return false;
    }
    // QFile::rename() refuses a target that exists, while std::rename() on POSIX systems replaces
    // it in one step.
    if (std::rename(QFile::encodeName(m_part.fileName()).constData(), QFile::encodeName(m_targetPath).constData())
        != 0) {
        stopTransfer("the package cannot take the place of the stored one");
        return false;
    }
    return true;
}

void DialogSelectProject::showChunk(int bytes)
{
    qDebug() << "Bytes to end:" << m_announcedSize << "Bytes this time" << bytes;
    // Whole percent, to match the maximum of 100 set with the start reply: 50000 of 200000 bytes
    // give 25.
    ui->progressBarState->setValue(int(m_download.received() * 100 / m_announcedSize));
}

// Hands a datagram of the typed designer to the download; true when the
// download has just ended with its last chunk.
bool DialogSelectProject::take(const QByteArray &datagram)
{
    if (m_download.awaitingStartReply())
        qDebug() << "First Data" << projectDatagramText(datagram);
    // A Probe step can come with a chunk that was taken or with a datagram that was not; only a
    // change in the byte count tells them apart.
    const qint64 before = m_download.received();
    switch (m_download.take(datagram)) {
    case ProjectDownload::Step::Announced:
        if (takeStartReply())
            sendRequest();
        return false;
    case ProjectDownload::Step::Send:
        showChunk(datagram.size());
        sendRequest();
        return false;
    case ProjectDownload::Step::Probe:
        if (m_download.received() != before)
            showChunk(datagram.size());
        else
            qDebug() << "Maybe a copy, probing" << m_download.probe() << "before asking again";
        sendToPeer(m_download.probe());
        sendRequest();
        return false;
    case ProjectDownload::Step::Complete:
        showChunk(datagram.size());
        // A failed finishTransfer() has already gone through stopTransfer(), so endTransfer() then
        // runs a second time below and must bear that.
        if (finishTransfer())
            addRow(m_projectName + QStringLiteral(".kvod"));
        endTransfer();
        return true;
    case ProjectDownload::Step::Failed:
        stopTransfer(m_download.failure());
        return false;
    case ProjectDownload::Step::Wait:
        return false;
    }
    return false;
}

void DialogSelectProject::readReady()
{
    qDebug() << "Begin Receive";
    while (m_socket.hasPendingDatagrams()) {
        QByteArray datagram(maxDatagramSize, Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 got = m_socket.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (got < 0)
            continue;
        datagram.truncate(int(got));

        // Datagrams from elsewhere than the typed address and port are read and dropped, so that a
        // stray one is not taken for a reply.
        QHostAddress peer;
        quint16 peerPort = 0;
        if (!typedPeer(&peer, &peerPort) || plainAddress(sender) != plainAddress(peer)
            || senderPort != peerPort)
            continue;

        const bool ended = take(datagram);
        ++m_datagramsRead;
        if (ended)
            return; // datagrams still waiting are read at the next signal
    }
    qDebug() << "End Receive";
}
