#include "debugcapture.h"
#include "dialogselectproject.h"
#include "udppeer.h"

#include <QListWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The viewer's project selection and download dialog against a scripted
// designer on loopback.
class TestProjectClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsStoredPackages();
    void createsTheFolder();
    void clickChoosesARow();
    void downloads_data();
    void downloads();
    void badStartReplies_data();
    void badStartReplies();
    void chunkPastTheAnnouncedSize();
    void emptyChunkStopsTheTransfer();
    void targetThatCannotBeOpened();

private:
    void startDownload();
    // Sends a datagram as the designer and waits until the dialog has read
    // it: whatever the dialog answers to it has been sent by then, and
    // datagrams on 127.0.0.1 are there once sent.
    bool dialogReads(const QByteArray &datagram);
    // The designer's next request; empty on time-out.
    QByteArray request();
    QStringList rows() const;
    QByteArray stored(const QString &name) const;
    void store(const QString &name, const QByteArray &bytes) const;

    TransferPortLock m_portLock;
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<DialogSelectProject> m_dialog;
    QScopedPointer<UdpPeer> m_designer;
};

static QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + i / 512) & 0xff);
    return bytes;
}

void TestProjectClient::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath("projects")));
    m_designer.reset(new UdpPeer);
    QVERIFY(m_designer->bind());
}

void TestProjectClient::cleanup()
{
    m_dialog.reset();
    m_designer.reset();
}

QStringList TestProjectClient::rows() const
{
    QStringList texts;
    auto *list = m_dialog->findChild<QListWidget *>("listWidget");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QByteArray TestProjectClient::stored(const QString &name) const
{
    QFile f(m_dir->filePath("projects/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TestProjectClient::store(const QString &name, const QByteArray &bytes) const
{
    QFile f(m_dir->filePath("projects/" + name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool TestProjectClient::dialogReads(const QByteArray &datagram)
{
    DebugCapture log;
    m_designer->send(datagram, DialogSelectProject::clientPort);
    return QTest::qWaitFor([&log] { return log.contains(QStringLiteral("End Receive")); }, 5000);
}

void TestProjectClient::startDownload()
{
    if (!m_dialog)
        m_dialog.reset(new DialogSelectProject(nullptr, m_dir->path()));
    m_dialog->findChild<QLineEdit *>("lineEditHost")->setText("127.0.0.1");
    m_dialog->findChild<QLineEdit *>("lineEditPort")->setText(QString::number(m_designer->port()));
    QVERIFY(waitForFreePort(DialogSelectProject::clientPort));
    m_dialog->findChild<QPushButton *>("pushButtonDownload")->click();
}

QByteArray TestProjectClient::request()
{
    QByteArray bytes;
    quint16 from = 0;
    if (!m_designer->receive(&bytes, &from, 2000))
        return QByteArray();
    if (from != DialogSelectProject::clientPort)
        return "<from another port>";
    return bytes;
}

void TestProjectClient::listsStoredPackages()
{
    store("B.KVOD", "x");
    store("a.kvod", "x");
    store("c.txt", "x");
    store("plain", "x");
    QVERIFY(QDir().mkpath(m_dir->filePath("projects/folder.kvod")));
    m_dialog.reset(new DialogSelectProject(nullptr, m_dir->path()));
    QCOMPARE(rows(), QStringList({"a.kvod", "B.KVOD"}));
    const QFont font = m_dialog->findChild<QListWidget *>("listWidget")->item(1)->font();
    QCOMPARE(font.family(), QString("Arial"));
    QCOMPARE(font.pointSize(), 20);
    QCOMPARE(m_dialog->projectsFolder(), m_dir->path() + "/projects/");
}

void TestProjectClient::createsTheFolder()
{
    const QString program = m_dir->filePath("fresh/program");
    DialogSelectProject dialog(nullptr, program);
    QVERIFY(QFileInfo(program + "/projects").isDir());
    QCOMPARE(dialog.findChild<QListWidget *>("listWidget")->count(), 0);
}

void TestProjectClient::clickChoosesARow()
{
    store("Garten.kvod", "x");
    store("Haus.kvod", "x");
    m_dialog.reset(new DialogSelectProject(nullptr, m_dir->path()));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.data()));
    auto *list = m_dialog->findChild<QListWidget *>("listWidget");
    QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
    // Below the last row nothing is chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 3));
    QCOMPARE(accepted.count(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->selectedFile(), m_dir->path() + "/projects/Haus.kvod");
}

void TestProjectClient::downloads_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("acks");
    QTest::addColumn<bool>("alreadyListed");

    QTest::newRow("three chunks") << 5000 << QList<int>{0, 2048, 4096} << false;
    QTest::newRow("multiple of a chunk") << 4096 << QList<int>{0, 2048} << false;
    QTest::newRow("one small chunk") << 100 << QList<int>{0} << false;
    QTest::newRow("overwrites a listed package") << 3000 << QList<int>{0, 2048} << true;
}

void TestProjectClient::downloads()
{
    QFETCH(int, size);
    QFETCH(QList<int>, acks);
    QFETCH(bool, alreadyListed);
    if (alreadyListed)
        store("Haus.kvod", QByteArray(9000, 'o'));
    const QByteArray package = patternBytes(size);
    UdpPeer stranger;
    QVERIFY(stranger.bind());

    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    // A reply from another port is not the designer's. It is read before the
    // designer's own: had it counted, the size announced would be its 10.
    stranger.send("Fremd=10", DialogSelectProject::clientPort);
    QVERIFY(m_dialog->headerExpected());
    m_designer->send("Haus=" + QByteArray::number(size), DialogSelectProject::clientPort);
    for (int ack : acks) {
        QCOMPARE(request(), QByteArray::number(ack));
        stranger.send(QByteArray(10, 'x'), DialogSelectProject::clientPort);
        m_designer->send(package.mid(ack, 2048), DialogSelectProject::clientPort);
    }
    QTRY_COMPARE(stored("Haus.kvod"), package);
    // No acknowledgement after the last chunk: one would have been sent as it
    // was stored, and datagrams on 127.0.0.1 are there once sent.
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(m_dialog->findChild<QProgressBar *>("progressBarState")->value(), 100);
    QCOMPARE(m_dialog->announcedSize(), size);
    QCOMPARE(m_dialog->projectName(), QString("Haus"));
    QCOMPARE(rows(), alreadyListed ? QStringList({"Haus.kvod", "Haus.kvod"}) : QStringList({"Haus.kvod"}));
}

void TestProjectClient::badStartReplies_data()
{
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("no equals sign") << QByteArray("Haus");
    QTest::newRow("size 0") << QByteArray("Haus=0");
    QTest::newRow("negative size") << QByteArray("Haus=-5");
    QTest::newRow("size not a number") << QByteArray("Haus=viel");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("empty name") << QByteArray("=10");
    QTest::newRow("dot dot") << QByteArray("..=10");
    QTest::newRow("dot") << QByteArray(".=10");
    QTest::newRow("slash") << QByteArray("../evil=10");
    QTest::newRow("backslash") << QByteArray("..\\evil=10");
    QTest::newRow("colon") << QByteArray("c:evil=10");
}

void TestProjectClient::badStartReplies()
{
    QFETCH(QByteArray, reply);
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    QVERIFY(dialogReads(reply));
    // Dropped: nothing asked, nothing written, still waiting for a start reply.
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QVERIFY(m_dialog->headerExpected());
    QCOMPARE(QDir(m_dir->filePath("projects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"projects"}));

    m_designer->send("Gut=10", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send("0123456789", DialogSelectProject::clientPort);
    QTRY_COMPARE(stored("Gut.kvod"), QByteArray("0123456789"));
    QCOMPARE(rows(), QStringList({"Gut.kvod"}));
}

void TestProjectClient::chunkPastTheAnnouncedSize()
{
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    m_designer->send("Haus=100", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    const QByteArray chunk = patternBytes(2048);
    m_designer->send(chunk, DialogSelectProject::clientPort);
    QTRY_COMPARE(rows(), QStringList({"Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), chunk.left(100));
    QVERIFY(!m_designer->socket.hasPendingDatagrams()); // sent as it was stored, if at all
}

void TestProjectClient::emptyChunkStopsTheTransfer()
{
    // A designer whose package is shorter than it announced answers the next
    // offset with nothing; asking again would never end.
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    m_designer->send("Haus=5000", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send(patternBytes(2048), DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("2048"));
    QVERIFY(dialogReads(QByteArray()));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(rows(), QStringList());
    QVERIFY(!QFile::exists(m_dir->filePath("projects/Haus.kvod")));

    // A new download starts afresh.
    m_dialog->findChild<QPushButton *>("pushButtonDownload")->click();
    QCOMPARE(request(), QByteArray("START"));
    m_designer->send("Haus=3", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send("abc", DialogSelectProject::clientPort);
    QTRY_COMPARE(stored("Haus.kvod"), QByteArray("abc"));
}

void TestProjectClient::targetThatCannotBeOpened()
{
    QVERIFY(QDir().mkpath(m_dir->filePath("projects/Haus.kvod")));
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    QVERIFY(dialogReads("Haus=10"));
    // Nothing is asked for, so the designer sends nothing more.
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QVERIFY(!m_dialog->headerExpected());
    QVERIFY(dialogReads("0123456789"));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QVERIFY(QFileInfo(m_dir->filePath("projects/Haus.kvod")).isDir());
}

QTEST_MAIN(TestProjectClient)
#include "tst_projectclient.moc"
