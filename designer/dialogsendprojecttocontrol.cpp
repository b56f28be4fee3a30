/*
 * Hands out a package file to clients over UDP and shows the port and addresses they need. The
 * constructor builds the form, binds the socket and fills the label; setProject then opens the
 * package that the answers are read from. After that the socket's readyRead signal drives the
 * work: readReady takes each waiting datagram, drops it if isLocalPeer rejects the sender, and
 * otherwise sends back what answer returns.
 */
#include "dialogsendprojecttocontrol.h"

#include <QDebug>
#include <QLabel>
#include <QNetworkInterface>
#include <QProgressBar>

// The bearer classes are deprecated in Qt 5.15 but still the way to ask for
// the interface of the system's default network configuration.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfigurationManager>
#include <QNetworkSession>

DialogSendProjectToControl::DialogSendProjectToControl(QWidget *parent)
    : QDialog(parent), form(new Form)
{
    // Must come first, since it creates the label that is filled below.
    buildForm();
    // Any covers IPv4 and IPv6 with one socket, so an IPv4 sender can arrive as a mapped IPv6
    // address; isLocalPeer converts it back.
    socket.bind(QHostAddress::Any, serverPort);
    connect(&socket, &QUdpSocket::readyRead, this, &DialogSendProjectToControl::readReady);
    form->label->setText(addressText());
}

QString DialogSendProjectToControl::addressText() const
{
    QNetworkConfigurationManager manager;
    QNetworkSession session(manager.defaultConfiguration());
    const QNetworkInterface iface = session.interface();
    const QList<QNetworkAddressEntry> entries = iface.addressEntries();
    qDebug() << iface.name();
    qDebug() << QNetworkInterface::allAddresses();
    QString list;
    for (const QNetworkAddressEntry &entry : entries) {
        const QString ip = entry.ip().toString();
        qDebug() << ip;
        // A colon marks an IPv6 address, which is left out of the text shown to the user.
        if (ip.contains(QLatin1Char(':')))
            continue;
        list += ip + QStringLiteral(", ");
    }
    return QStringLiteral("<b>Upload zu einem Control:</b><br />Port: ") + QString::number(serverPort)
        + QStringLiteral("<br />IP:") + list;
}
QT_WARNING_POP

DialogSendProjectToControl::~DialogSendProjectToControl()
{
    delete form;
}

void DialogSendProjectToControl::buildForm()
{
    // A name that was set earlier is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DialogSendProjectToControl"));
    resize(439, 191);
    setWindowTitle(QStringLiteral("Dialog"));

    form->label = new QLabel(this);
    form->label->setObjectName(QStringLiteral("label"));
    form->label->setGeometry(10, 10, 421, 71);
    form->label->setText(QStringLiteral("TextLabel"));

    form->progressBar = new QProgressBar(this);
    form->progressBar->setObjectName(QStringLiteral("progressBar"));
    form->progressBar->setGeometry(10, 80, 421, 23);
    form->progressBar->setRange(0, 100);
    form->progressBar->setValue(0);
    form->progressBar->setTextVisible(false);
    form->progressBar->setInvertedAppearance(false);

    form->label_2 = new QLabel(this);
    form->label_2->setObjectName(QStringLiteral("label_2"));
    form->label_2->setGeometry(10, 110, 421, 71);
    form->label_2->setWordWrap(true);
    form->label_2->setScaledContents(false);
    form->label_2->setText(QString::fromUtf8(
        "<html><head/><body><p>Zur Übertragung muss auf dem Smartphone (Android) die "
        "Kalvo-VANT-Control App gestartet werden. Danach muss dort die IP und der Port "
        "eingetragen werden (siehe oben). Danach wird auf Herunterladen geklickt und das "
        "Projekt wird auf das Smartphone übertragen.</p></body></html>"));
}

void DialogSendProjectToControl::setProject(QString name, QString filePath)
{
    projectName = name;
    // A QFile must not get a new name while it is open, so the package of an earlier call is
    // closed first. The new one stays open for the requests that follow.
    packageFile.close();
    packageFile.setFileName(filePath);
    packageFile.open(QIODevice::ReadOnly);
}

bool DialogSendProjectToControl::isLocalPeer(const QHostAddress &sender,
                                             const QList<QNetworkAddressEntry> &entries)
{
    QHostAddress peer = sender;
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4); // an IPv4-mapped IPv6 sender is its IPv4 address
    if (peer.isLoopback())
        return true;
    for (const QNetworkAddressEntry &entry : entries) {
        // An entry without an address, or with an unknown netmask (prefix length -1), describes no
        // subnet to compare with.
        if (entry.ip().isNull() || entry.prefixLength() < 0)
            continue;
        if (entry.ip().protocol() != peer.protocol())
            continue;
        QHostAddress net = entry.ip();
        // The scope id names an interface and is no part of the address bits, so it is cleared on
        // both sides before the comparison.
        net.setScopeId(QString());
        QHostAddress p = peer;
        p.setScopeId(QString());
        // With a prefix length of 24, the first three bytes of an IPv4 address must agree and the
        // last may differ.
        if (p.isInSubnet(net, entry.prefixLength()))
            return true;
    }
    return false;
}

QByteArray DialogSendProjectToControl::answer(const ProjectRequest &request)
{
    // The bar itself holds the progress between requests: its value goes in, may be changed
    // through the pointer and is written back. All clients share this one bar.
    int shared = form->progressBar->value();
    const QByteArray reply = answerProjectRequest(request, projectName, &packageFile, &shared);
    form->progressBar->setValue(shared);
    return reply;
}

void DialogSendProjectToControl::readReady()
{
    // One signal can stand for several datagrams, so the loop runs until none is waiting.
    while (socket.hasPendingDatagrams()) {
        QByteArray datagram(maxRequestSize, Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        // Bytes beyond maxRequestSize are discarded by this call.
        const qint64 got = socket.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (got < 0)
            continue;
        // The buffer was not initialised; only the bytes received may reach the parser.
        datagram.truncate(int(got));

        // Read anew for each datagram, so a network joined while the dialog is open counts at
        // once.
        QList<QNetworkAddressEntry> entries;
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
            entries += iface.addressEntries();
        if (!isLocalPeer(sender, entries)) {
            // The sender gets no reply; the request is not even parsed.
            qDebug() << "Request from" << sender.toString() << "dropped: not on a local network";
            continue;
        }
        socket.writeDatagram(answer(parseProjectRequest(datagram)), sender, senderPort);
    }
}
