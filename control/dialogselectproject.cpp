#include "dialogselectproject.h"
#include "ui_dialogselectproject.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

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

bool DialogSelectProject::isPlainProjectName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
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
        m_socket.writeDatagram(QByteArray::number(m_target.size()), address, port);
}

// Ends a transfer that cannot go on; the partial package is not kept, so it
// never shows up in the list as a project that does not open.
void DialogSelectProject::stopTransfer(const char *why)
{
    qDebug() << "Transfer stopped:" << why;
    m_target.close();
    m_target.remove();
}

bool DialogSelectProject::takeStartReply(const QByteArray &datagram)
{
    QByteArray bytes = datagram;
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QString text = QString::fromLatin1(bytes);
    qDebug() << "First Data" << text;

    const QStringList parts = text.split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (parts.size() < 2) {
        qDebug() << "Start reply without a size dropped";
        return false;
    }
    bool ok = false;
    const int size = parts.at(1).toInt(&ok, 10);
    if (!ok || size <= 0) {
        qDebug() << "Start reply without a usable size dropped";
        return false;
    }
    const QString name = parts.at(0);
    if (!isPlainProjectName(name)) {
        qDebug() << "Start reply with a name that is no plain file name dropped";
        return false;
    }

    ui->progressBarState->setMaximum(100);
    m_announcedSize = size;
    m_projectName = name;
    m_target.close();
    m_target.setFileName(m_projectsFolder + name + QStringLiteral(".kvod"));
    qDebug() << "Filename set to " << m_target.fileName();
    m_headerExpected = false;
    if (!m_target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Nothing is asked for, so the designer sends nothing more.
        qDebug() << "ERROR: File can not open!";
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
    // Whatever would make the file longer than announced is not written.
    const QByteArray bytes = datagram.left(int(m_announcedSize - m_target.size()));
    if (m_target.write(bytes) != bytes.size() || !m_target.flush()) {
        stopTransfer("the package cannot be written");
        return;
    }
    const qint64 length = m_target.size();
    qDebug() << "Bytes to end:" << m_announcedSize << "Bytes this time" << datagram.size();
    ui->progressBarState->setValue(int(length * 100 / m_announcedSize));
    if (length == m_announcedSize) {
        m_target.close();
        addRow(m_projectName + QStringLiteral(".kvod"));
        *completed = true;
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
        if (!m_target.isOpen())
            continue; // no transfer under way
        bool completed = false;
        takeChunk(datagram, &completed);
        if (completed)
            return; // datagrams still waiting are read at the next signal
    }
    qDebug() << "End Receive";
}
