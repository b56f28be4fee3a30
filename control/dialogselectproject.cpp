#include "dialogselectproject.h"
#include "ui_dialogselectproject.h"

#include "projecttransfer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

// Shown for every download that did not end in a stored package.
static const char downloadFailedText[] = "Herunterladen fehlgeschlagen!";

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

bool DialogSelectProject::typedPeer(QHostAddress *address, quint16 *port) const
{
    bool ok = false;
    *port = ui->lineEditPort->text().trimmed().toUShort(&ok, 10);
    return address->setAddress(ui->lineEditHost->text().trimmed()) && ok && *port != 0;
}

void DialogSelectProject::on_pushButtonDownload_clicked()
{
    if (m_socket.state() != QAbstractSocket::BoundState)
        m_socket.bind(QHostAddress::Any, clientPort);
    m_headerExpected = true;
    QHostAddress address;
    quint16 port = 0;
    if (typedPeer(&address, &port))
        m_socket.writeDatagram(QByteArray("START"), address, port);
}

void DialogSelectProject::on_listWidget_clicked(QModelIndex index)
{
    if (index.isValid())
        accept();
}

void DialogSelectProject::acknowledge()
{
    QHostAddress address;
    quint16 port = 0;
    if (typedPeer(&address, &port))
        m_socket.writeDatagram(QByteArray::number(m_part.size()), address, port);
}

void DialogSelectProject::dropPartFile()
{
    if (m_part.fileName().isEmpty())
        return;
    m_part.close();
    m_part.remove();
}

// Ends a transfer that cannot go on: the partial package goes, a package
// stored under that name before stays, and the user learns of it once the
// datagrams waiting now are read.
void DialogSelectProject::stopTransfer(const char *why)
{
    qDebug() << "Transfer stopped:" << why;
    dropPartFile();
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMessageBox box(this);
            box.setText(QString::fromUtf8(downloadFailedText));
            box.exec();
        },
        Qt::QueuedConnection);
}

bool DialogSelectProject::takeStartReply(const QByteArray &datagram)
{
    qDebug() << "First Data" << projectDatagramText(datagram);
    QString name;
    qint32 size = 0;
    if (!parseStartReply(datagram, &name, &size)) {
        qDebug() << "Start reply without a plain name and a usable size dropped";
        return false;
    }

    ui->progressBarState->setMaximum(100);
    m_announcedSize = size;
    m_projectName = name;
    dropPartFile(); // a transfer still under way is given up
    m_targetPath = m_projectsFolder + name + QStringLiteral(".kvod");
    m_part.setFileName(m_targetPath + QStringLiteral(".~part"));
    qDebug() << "Filename set to " << m_targetPath;
    m_headerExpected = false;
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "ERROR: File can not open!";
        stopTransfer("the package cannot be written");
        return false;
    }
    return true;
}

// The complete package replaces the target; false when it does not read as a
// package or cannot take the target's place.
bool DialogSelectProject::finishTransfer()
{
    m_part.close();
    if (!isProjectPackage(m_part.fileName())) {
        stopTransfer("the received bytes are no package");
        return false;
    }
    if (std::rename(QFile::encodeName(m_part.fileName()).constData(), QFile::encodeName(m_targetPath).constData())
        != 0) {
        stopTransfer("the package cannot take the place of the stored one");
        return false;
    }
    return true;
}

void DialogSelectProject::takeChunk(const QByteArray &datagram, bool *completed)
{
    *completed = false;
    if (datagram.isEmpty()) {
        // The designer has nothing at this offset: its package is shorter
        // than it announced, and asking again would get the same answer.
        stopTransfer("no data before the announced size");
        return;
    }
    // The replies carry no offsets: more bytes than announced means a chunk
    // came twice or belongs to another transfer.
    if (datagram.size() > m_announcedSize - m_part.size()) {
        stopTransfer("more data than announced");
        return;
    }
    if (m_part.write(datagram) != datagram.size() || !m_part.flush()) {
        stopTransfer("the package cannot be written");
        return;
    }
    const qint64 length = m_part.size();
    qDebug() << "Bytes to end:" << m_announcedSize << "Bytes this time" << datagram.size();
    ui->progressBarState->setValue(int(length * 100 / m_announcedSize));
    if (length == m_announcedSize) {
        *completed = true;
        if (finishTransfer())
            addRow(m_projectName + QStringLiteral(".kvod"));
        return;
    }
    acknowledge();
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

        QHostAddress peer;
        quint16 peerPort = 0;
        if (!typedPeer(&peer, &peerPort) || plainAddress(sender) != plainAddress(peer)
            || senderPort != peerPort)
            continue;

        if (m_headerExpected) {
            if (takeStartReply(datagram))
                acknowledge();
            continue;
        }
        if (!m_part.isOpen())
            continue; // no transfer under way
        bool completed = false;
        takeChunk(datagram, &completed);
        if (completed)
            return; // datagrams still waiting are read at the next signal
    }
    qDebug() << "End Receive";
}
