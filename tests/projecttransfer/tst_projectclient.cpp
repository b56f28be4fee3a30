#include "debugcapture.h"
#include "dialogselectproject.h"
#include "modalhelper.h"
#include "picturefiles.h"
#include "udppeer.h"

#include <QImage>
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
    void failedTransfersKeepTheStoredPackage_data();
    void failedTransfersKeepTheStoredPackage();
    void packageWithoutAnUnreadablePicture();
    void picturesAreWalkedBeforeTheyAreDecoded_data();
    void picturesAreWalkedBeforeTheyAreDecoded();
    void emptyChunkStopsTheTransfer();
    void targetThatCannotBeOpened();
    void lostRepliesAreAskedForAgain_data();
    void lostRepliesAreAskedForAgain();
    void chunkLikeARepeatedOne();
    void silentDesigner_data();
    void silentDesigner();
    void repeatTimerRuns();
    void oneDownloadAtATime();
    void lossyNetwork_data();
    void lossyNetwork();
    void waitsFollowTheRoundTrips_data();
    void waitsFollowTheRoundTrips();

private:
    void startDownload();
    // Sends a datagram as the designer and waits until the dialog has read
    // it: whatever the dialog answers to it has been sent by then, and
    // datagrams on 127.0.0.1 are there once sent.
    bool dialogReads(const QByteArray &datagram);
    // The designer's next request; empty on time-out.
    QByteArray request();
    QStringList rows() const;
    QStringList projectFiles() const;
    // Plays the designer: announces `announced` bytes and answers every
    // chunk request from `bytes`, each chunk sent `copies` times, until `done`;
    // false when `done` does not come true.
    bool serve(const QByteArray &bytes, int announced, int copies, const std::function<bool()> &done);
    // The designer's reply to a request for `bytes`.
    void reply(const QByteArray &asked, const QByteArray &bytes, int copies = 1);
    QPushButton *button() const { return m_dialog->findChild<QPushButton *>("pushButtonDownload"); }
    QByteArray stored(const QString &name) const;
    void store(const QString &name, const QByteArray &bytes) const;
    // Plays the designer on a network that sends each answer as often as
    // copies(request, how often it was asked before) says (0: lost), until
    // the list shows a row or a box comes. The dialog's wait for an answer
    // runs out, by hand, only once it has read everything sent and asks
    // nothing: *repeats counts those.
    bool serveLossy(const QByteArray &bytes, const std::function<int(const QByteArray &, int)> &copies,
                    ModalHelper *modal, int *repeats);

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

// A designer document of exactly `size` bytes (27 at least): pages named
// with `letter`, of differing lengths, then blanks.
static QByteArray documentBytes(int size, char letter)
{
    const QByteArray open = "<KalvoVantDesignerProject><Pages>";
    const QByteArray close = "</Pages></KalvoVantDesignerProject>";
    QByteArray pages;
    for (int i = 0;; ++i) {
        const QByteArray page = "<page><name>" + QByteArray(1 + i % 7, letter) + QByteArray::number(i)
            + "</name><id>P" + QByteArray::number(i * i) + "</id></page>\n";
        if (open.size() + pages.size() + page.size() + close.size() > size)
            break;
        pages += page;
    }
    QByteArray doc = open + pages + close;
    if (doc.size() > size)
        doc = "<KalvoVantDesignerProject/>";
    return doc + QByteArray(size - doc.size(), ' ');
}

// A package of exactly `size` bytes: a head whose one entry "project" is a
// designer document, then that document.
static QByteArray packageBytes(int size, char letter = 'S')
{
    for (int digits = 1;; ++digits) {
        const QByteArray head = "SOH\nSOFAT\nproject|" + QByteArray(digits, '0') + "\nEOFAT\nEOH\n";
        const QByteArray dataSize = QByteArray::number(size - head.size());
        if (dataSize.size() == digits)
            return QByteArray(head).replace(QByteArray(digits, '0'), dataSize)
                + documentBytes(size - head.size(), letter);
    }
}

// A package of `size` bytes whose chunks from offset 2048 on are all alike:
// a short document and a file of a kind no picture reader knows, whose
// bytes repeat every chunk.
static QByteArray repeatingPackage(int size)
{
    const QByteArray doc = documentBytes(100, 'R');
    QByteArray head = "SOH\nSOFAT\nproject|100\nicons/a.raw|0000\nEOFAT\nEOH\n";
    const int pictureSize = size - head.size() - doc.size();
    head.replace("0000", QByteArray::number(pictureSize));
    QByteArray bytes = head + doc;
    while (bytes.size() < size)
        bytes += char((bytes.size() % 2048) * 7 % 251);
    return bytes;
}

// A package of `size` bytes or a little more: a designer document and
// pictures of noise as PNG files, as the designer packs them. With
// `lastUnread` the data ends before the last picture, as the designer writes
// a package when it cannot read that picture; the table still lists it.
static QByteArray picturePackage(int size, bool lastUnread = false)
{
    const QByteArray doc = documentBytes(300, 'B');
    QList<QByteArray> pictures;
    int total = doc.size();
    for (int n = 0; total < size; ++n) {
        QImage noise(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 37 + y * 11 + n) & 255, (x * y * 7 + n * 3) & 255, (x ^ y) * 5 & 255));
        pictures << pictureBytes(noise, "PNG");
        total += pictures.last().size();
    }
    QByteArray head = "SOH\nVersion:2.01c\nSOFAT\nproject|" + QByteArray::number(doc.size()) + "\n";
    for (int n = 0; n < pictures.size(); ++n)
        head += "icons/p" + QByteArray::number(n) + ".png|" + QByteArray::number(pictures.at(n).size()) + "\n";
    QByteArray bytes = head + "EOFAT\nEOH\n" + doc;
    for (const QByteArray &picture : pictures)
        bytes += picture;
    return lastUnread ? bytes.left(bytes.size() - pictures.last().size()) : bytes;
}

// A package of `size` bytes whose picture, a one-colour BMP, makes every
// chunk after the first two alike.
static QByteArray oneColourPackage(int size)
{
    const QByteArray doc = documentBytes(100, 'C');
    QByteArray head = "SOH\nSOFAT\nproject|100\nicons/white.bmp|000000\nEOFAT\nEOH\n";
    const int pictureSize = size - head.size() - doc.size();
    head.replace("000000", QByteArray::number(pictureSize).rightJustified(6, '0'));
    // A 24-bit BMP whose rows of 512 pixels are exactly 1536 bytes.
    const int rows = (pictureSize - 54) / 1536;
    QImage white(512, rows, QImage::Format_RGB888);
    white.fill(Qt::white);
    QByteArray picture = pictureBytes(white, "BMP");
    picture += QByteArray(pictureSize - picture.size(), '\xff');
    return head + doc + picture;
}

static QByteArray swapped(const QByteArray &bytes, int a, int b, int size)
{
    QByteArray result = bytes;
    result.replace(a, size, bytes.mid(b, size));
    result.replace(b, size, bytes.mid(a, size));
    return result;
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

QStringList TestProjectClient::projectFiles() const
{
    return QDir(m_dir->filePath("projects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

bool TestProjectClient::serve(const QByteArray &bytes, int announced, int copies,
                              const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QByteArray asked;
        quint16 from = 0;
        if (!m_designer->receive(&asked, &from, 20))
            continue;
        if (asked == "START") {
            m_designer->send("Haus=" + QByteArray::number(announced), from);
            continue;
        }
        for (int i = 0; i < copies; ++i)
            m_designer->send(bytes.mid(asked.toInt(), 2048), from);
    }
    return true;
}

void TestProjectClient::reply(const QByteArray &asked, const QByteArray &bytes, int copies)
{
    const QByteArray answer =
        asked == "START" ? "Haus=" + QByteArray::number(bytes.size()) : bytes.mid(asked.toInt(), 2048);
    for (int i = 0; i < copies; ++i)
        m_designer->send(answer, DialogSelectProject::clientPort);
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
    // Requests are repeated only when a test says so (repeatRequest()).
    m_dialog->setRepeatInterval(24 * 3600 * 1000);
    QVERIFY(waitForFreePort(DialogSelectProject::clientPort));
    button()->click();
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
        store("Haus.kvod", packageBytes(9000, 'o'));
    const QByteArray package = packageBytes(size);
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
    QTRY_COMPARE(rows(), alreadyListed ? QStringList({"Haus.kvod", "Haus.kvod"}) : QStringList({"Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), package);
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    // No acknowledgement after the last chunk: one would have been sent as it
    // was stored, and datagrams on 127.0.0.1 are there once sent.
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(m_dialog->findChild<QProgressBar *>("progressBarState")->value(), 100);
    QCOMPARE(m_dialog->announcedSize(), size);
    QCOMPARE(m_dialog->projectName(), QString("Haus"));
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
    QCOMPARE(projectFiles(), QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"projects"}));

    const QByteArray package = packageBytes(60);
    m_designer->send("Gut=60", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send(package, DialogSelectProject::clientPort);
    QTRY_COMPARE(rows(), QStringList({"Gut.kvod"}));
    QCOMPARE(stored("Gut.kvod"), package);
}

void TestProjectClient::failedTransfersKeepTheStoredPackage_data()
{
    // What the designer sends: the bytes it serves, the size it announces
    // and how often each answer arrives.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("copies");

    const QByteArray package = packageBytes(5000);
    QTest::newRow("announces more than it sends") << package.left(3000) << 5000 << 1;
    QTest::newRow("chunk past the announced size") << package << 100 << 1;
    QTest::newRow("no package") << patternBytes(3000) << 3000 << 1;
    const QByteArray swappedChunks = swapped(packageBytes(6500), 2048, 4096, 2048);
    QTest::newRow("two chunks swapped") << swappedChunks << swappedChunks.size() << 1;
    const QByteArray noTable = "SOH\nEOH\n" + patternBytes(3000);
    QTest::newRow("head without a table") << noTable << noTable.size() << 1;
    const QByteArray pictures = picturePackage(30000);
    const QByteArray chunkTwice = QByteArray(pictures).replace(10240, 2048, pictures.mid(8192, 2048));
    QTest::newRow("a picture's chunk twice") << chunkTwice << chunkTwice.size() << 1;
    const QByteArray trailing = pictures + "EOH\n";
    QTest::newRow("bytes after the last entry") << trailing << trailing.size() << 1;
    const QByteArray cut = pictures.left(pictures.size() - 100);
    QTest::newRow("data ends inside a picture") << cut << cut.size() << 1;
}

void TestProjectClient::failedTransfersKeepTheStoredPackage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, announced);
    QFETCH(int, copies);
    const QByteArray stored = packageBytes(7000, 'o');
    store("Haus.kvod", stored);
    ModalHelper modal;

    startDownload();
    // Served until the dialog reports or the list or the stored file changes.
    QVERIFY(serve(bytes, announced, copies, [&] {
        return modal.count() > 0 || rows() != QStringList{"Haus.kvod"} || this->stored("Haus.kvod") != stored;
    }));
    QCOMPARE(this->stored("Haus.kvod"), stored);
    QCOMPARE(rows(), QStringList{"Haus.kvod"});
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    QCOMPARE(modal.last().className, QString("QMessageBox"));
    QCOMPARE(modal.last().text, QString("Herunterladen fehlgeschlagen!"));
    QVERIFY(button()->isEnabled());
}

void TestProjectClient::packageWithoutAnUnreadablePicture()
{
    // The designer lists every picture but stops writing before one it
    // cannot read; the viewer opens such a package, so it is stored.
    const QByteArray package = picturePackage(20000, true);
    ModalHelper modal;
    startDownload();
    QVERIFY(serve(package, package.size(), 1, [&] { return modal.count() > 0 || !rows().isEmpty(); }));
    QCOMPARE(modal.count(), 0);
    QCOMPARE(rows(), QStringList{"Haus.kvod"});
    QCOMPARE(stored("Haus.kvod"), package);
}

// A package of a designer document and one picture file.
static QByteArray packageWithPicture(const QByteArray &name, const QByteArray &picture)
{
    const QByteArray doc = documentBytes(300, 'G');
    return "SOH\nSOFAT\nproject|" + QByteArray::number(doc.size()) + "\n" + name + "|"
        + QByteArray::number(picture.size()) + "\nEOFAT\nEOH\n" + doc + picture;
}

void TestProjectClient::picturesAreWalkedBeforeTheyAreDecoded_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<bool>("stored");
    // A picture beyond the budget is never shown, so there is nothing to check;
    // one whose parts claim more than it holds is damaged.
    QTest::newRow("gif whose screen is beyond the budget")
        << packageWithPicture("icons/screen.gif", gifWithScreen(QSize(16384, 16384))) << true;
    const QByteArray png = largePng(QSize(16, 16));
    QTest::newRow("png claiming a text chunk of 2 GB")
        << packageWithPicture("icons/text.png", pngWithChunk(png, "tEXt", 2000000000u, 40)) << false;
    QTest::newRow("sound png") << packageWithPicture("icons/sound.png", png) << true;
}

void TestProjectClient::picturesAreWalkedBeforeTheyAreDecoded()
{
    QFETCH(QByteArray, package);
    QFETCH(bool, stored);
    ModalHelper modal;
    const qint64 peak = addressSpacePeak();
    QVERIFY(peak > 0);
    startDownload();
    QVERIFY(serve(package, package.size(), 1, [&] { return modal.count() > 0 || !rows().isEmpty(); }));
    QCOMPARE(modal.count(), stored ? 0 : 1);
    QCOMPARE(rows().isEmpty(), !stored);
    // No decoder allocated what the picture only claims.
    QVERIFY2(addressSpacePeak() - peak < 64 * 1024, "the check allocated for a claimed size");
}

void TestProjectClient::emptyChunkStopsTheTransfer()
{
    // A designer whose package is shorter than it announced answers the next
    // offset with nothing; asking again would never end.
    ModalHelper modal;
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    m_designer->send("Haus=5000", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send(packageBytes(5000).left(2048), DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("2048"));
    QVERIFY(dialogReads(QByteArray()));
    QVERIFY(modal.waitFor(1));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(rows(), QStringList());
    QCOMPARE(projectFiles(), QStringList());

    // A new download starts afresh.
    const QByteArray package = packageBytes(70);
    button()->click();
    QCOMPARE(request(), QByteArray("START"));
    m_designer->send("Haus=70", DialogSelectProject::clientPort);
    QCOMPARE(request(), QByteArray("0"));
    m_designer->send(package, DialogSelectProject::clientPort);
    QTRY_COMPARE(rows(), QStringList{"Haus.kvod"});
    QCOMPARE(stored("Haus.kvod"), package);
    QCOMPARE(modal.count(), 1);
}

void TestProjectClient::targetThatCannotBeOpened()
{
    // A folder in the package's place: the package arrives but cannot take it.
    QVERIFY(QDir().mkpath(m_dir->filePath("projects/Haus.kvod")));
    ModalHelper modal;
    startDownload();
    QVERIFY(serve(packageBytes(100), 100, 1, [&modal] { return modal.count() > 0; }));
    QCOMPARE(modal.last().text, QString("Herunterladen fehlgeschlagen!"));
    QVERIFY(QFileInfo(m_dir->filePath("projects/Haus.kvod")).isDir());
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    QCOMPARE(rows(), QStringList());
}

void TestProjectClient::lostRepliesAreAskedForAgain_data()
{
    // The first reply to `lost` does not come; with `late` it comes after
    // all, once the request has gone out again, and just before the answer
    // to the repeated request.
    QTest::addColumn<QByteArray>("lost");
    QTest::addColumn<bool>("late");

    QTest::newRow("chunk reply lost") << QByteArray("4096") << false;
    QTest::newRow("chunk reply late") << QByteArray("4096") << true;
    QTest::newRow("first chunk reply late") << QByteArray("0") << true;
    QTest::newRow("start reply lost") << QByteArray("START") << false;
    QTest::newRow("start reply late") << QByteArray("START") << true;
}

void TestProjectClient::lostRepliesAreAskedForAgain()
{
    QFETCH(QByteArray, lost);
    QFETCH(bool, late);
    store("Haus.kvod", packageBytes(7000, 'o'));
    const QByteArray package = packageBytes(9000);
    ModalHelper modal;
    startDownload();
    QByteArray asked;
    do {
        asked = request();
        QVERIFY(!asked.isEmpty());
        if (asked == lost) {
            if (lost == "4096")
                QCOMPARE(m_dialog->findChild<QProgressBar *>("progressBarState")->value(), 45);
            lost.clear();
            m_dialog->repeatRequest();
            QCOMPARE(request(), asked);
            reply(asked, package, late ? 2 : 1);
        } else {
            reply(asked, package);
        }
    } while (asked != "8192");
    QTRY_COMPARE(rows(), QStringList({"Haus.kvod", "Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), package);
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(modal.count(), 0);
}

void TestProjectClient::chunkLikeARepeatedOne()
{
    // The reply to 2048 came only to the repeated request, and the reply to
    // 4096 holds the same bytes: the dialog cannot tell it from the late
    // answer and drops it, and asks again.
    const QByteArray package = repeatingPackage(7000);
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    reply("START", package);
    QCOMPARE(request(), QByteArray("0"));
    reply("0", package);
    QCOMPARE(request(), QByteArray("2048"));
    m_dialog->repeatRequest();
    QCOMPARE(request(), QByteArray("2048"));
    reply("2048", package);
    QCOMPARE(request(), QByteArray("4096"));
    QVERIFY(dialogReads(package.mid(4096, 2048)));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    m_dialog->repeatRequest();
    QCOMPARE(request(), QByteArray("4096"));
    reply("4096", package);
    // Alike bytes again, and no late answer left to explain them: it may be a
    // copy the network made. A probe for the package's last bytes goes out
    // before the request, and the answer after the probe's is taken.
    const QByteArray probe = request();
    QVERIFY2(probe.toInt() > package.size() - 2048 && probe.toInt() < package.size(), probe.constData());
    QCOMPARE(request(), QByteArray("4096"));
    reply(probe, package);
    reply("4096", package);
    // Within alike chunks the next request goes behind a probe as well.
    const QByteArray nextProbe = request();
    QVERIFY(nextProbe != probe && nextProbe.toInt() > package.size() - 2048);
    QCOMPARE(request(), QByteArray("6144"));
    reply(nextProbe, package);
    reply("6144", package);
    QTRY_COMPARE(rows(), QStringList({"Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), package);
}

void TestProjectClient::silentDesigner_data()
{
    // The designer answers every request until `silentAt`, then none.
    QTest::addColumn<QByteArray>("silentAt");

    QTest::newRow("no start reply") << QByteArray("START");
    QTest::newRow("no chunk reply") << QByteArray("2048");
}

void TestProjectClient::silentDesigner()
{
    QFETCH(QByteArray, silentAt);
    const QByteArray before = packageBytes(7000, 'o');
    store("Haus.kvod", before);
    const QByteArray package = packageBytes(5000);
    ModalHelper modal;
    startDownload();
    for (QByteArray asked = request(); asked != silentAt; asked = request()) {
        QVERIFY(!asked.isEmpty());
        reply(asked, package);
    }
    // Each wait that runs out asks again, until the designer has been silent
    // for maxSilence; the waits grow, within their bounds.
    int waited = 0;
    int previous = 0;
    for (int repeats = 0;; ++repeats) {
        QVERIFY(repeats < 100);
        QVERIFY(!button()->isEnabled());
        const int interval = m_dialog->repeatInterval();
        QVERIFY(interval >= ProjectDownload::minInterval && interval <= ProjectDownload::maxInterval);
        QVERIFY(interval >= previous);
        previous = interval;
        waited += interval;
        m_dialog->repeatRequest();
        if (waited >= ProjectDownload::maxSilence)
            break;
        QCOMPARE(request(), silentAt);
        QCOMPARE(modal.count(), 0);
    }
    QVERIFY(modal.waitFor(1));
    QCOMPARE(modal.last().text, QString("Herunterladen fehlgeschlagen!"));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    QCOMPARE(stored("Haus.kvod"), before);
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    QVERIFY(button()->isEnabled());
    // A late reply now starts nothing.
    QVERIFY(dialogReads("Haus=5000"));
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
}

void TestProjectClient::repeatTimerRuns()
{
    // The dialog's own timer repeats the request and gives up.
    ModalHelper modal;
    startDownload();
    m_dialog->setRepeatInterval(1);
    QVERIFY(modal.waitFor(1));
    QCOMPARE(modal.last().text, QString("Herunterladen fehlgeschlagen!"));
    QList<QByteArray> asked;
    while (m_designer->socket.hasPendingDatagrams())
        asked << request();
    QVERIFY(asked.size() > 1);
    QCOMPARE(asked, QVector<QByteArray>(asked.size(), "START").toList());
}

void TestProjectClient::oneDownloadAtATime()
{
    // A second press would send a second "START", whose reply would arrive
    // where the first chunk is awaited.
    ModalHelper modal;
    const QByteArray package = packageBytes(5000);
    startDownload();
    QCOMPARE(request(), QByteArray("START"));
    button()->click();
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    reply("START", package);
    QCOMPARE(request(), QByteArray("0"));
    button()->click();
    m_dialog->on_pushButtonDownload_clicked();
    QVERIFY(!m_designer->socket.hasPendingDatagrams());
    reply("0", package);
    QVERIFY(serve(package, package.size(), 1, [this, &modal] { return modal.count() > 0 || !rows().isEmpty(); }));
    QCOMPARE(rows(), QStringList{"Haus.kvod"});
    QCOMPARE(stored("Haus.kvod"), package);
    QVERIFY(button()->isEnabled());
}

bool TestProjectClient::serveLossy(const QByteArray &bytes,
                                   const std::function<int(const QByteArray &, int)> &copies, ModalHelper *modal,
                                   int *repeats)
{
    QHash<QByteArray, int> asked;
    int sent = 0;
    QElapsedTimer t;
    t.start();
    while (rows().isEmpty() && modal->count() == 0) {
        if (t.elapsed() > 20000)
            return false;
        if (m_designer->socket.hasPendingDatagrams()) {
            const QByteArray request = this->request();
            const int n = copies(request, asked[request]++);
            reply(request, bytes, n);
            sent += n;
            continue;
        }
        if (!QTest::qWaitFor([&] { return m_dialog->datagramsRead() == sent; }, 5000))
            return false;
        if (!m_designer->socket.hasPendingDatagrams() && rows().isEmpty() && modal->count() == 0) {
            m_dialog->repeatRequest();
            ++*repeats;
        }
    }
    return true;
}

void TestProjectClient::lossyNetwork_data()
{
    // The package, the requests whose answers the network doubles ("*": all)
    // and those whose first answer it loses (a request named twice loses its
    // first two).
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QByteArrayList>("doubled");
    QTest::addColumn<QByteArrayList>("lost");
    // The waits that may run out: the lost answers, and in alike chunks one
    // more after a loss, when the answer taken for a late copy was the chunk.
    QTest::addColumn<int>("mostRepeats");

    const QByteArray pictures = picturePackage(30000);
    QTest::newRow("pictures, 20480 doubled, a later reply lost")
        << pictures << QByteArrayList{"20480"} << QByteArrayList{"26624"} << 1;
    QTest::newRow("whole chunks, one reply doubled")
        << packageBytes(6144) << QByteArrayList{"2048"} << QByteArrayList{} << 0;
    QTest::newRow("start reply doubled") << pictures << QByteArrayList{"START"} << QByteArrayList{} << 0;
    QByteArrayList everyOther;
    for (int offset = 0; offset < pictures.size(); offset += 4096)
        everyOther << QByteArray::number(offset);
    QTest::newRow("every other reply doubled") << pictures << everyOther << QByteArrayList{} << 0;
    QTest::newRow("every reply doubled") << pictures << QByteArrayList{"*"} << QByteArrayList{} << 0;
    QTest::newRow("one answer lost five times")
        << pictures << QByteArrayList{} << QByteArrayList{"8192", "8192", "8192", "8192", "8192"} << 5;
    const QByteArray alike = oneColourPackage(40000);
    QTest::newRow("alike chunks, a reply lost") << alike << QByteArrayList{} << QByteArrayList{"8192"} << 2;
    QTest::newRow("alike chunks, replies doubled")
        << alike << QByteArrayList{"6144", "8192", "20480"} << QByteArrayList{} << 0;
    QTest::newRow("alike chunks, every reply doubled") << alike << QByteArrayList{"*"} << QByteArrayList{} << 0;
    QTest::newRow("alike chunks, doubled and lost")
        << alike << QByteArrayList{"8192", "12288"} << QByteArrayList{"10240", "12288", "12288", "20480"} << 6;
}

void TestProjectClient::lossyNetwork()
{
    QFETCH(QByteArray, package);
    QFETCH(QByteArrayList, doubled);
    QFETCH(QByteArrayList, lost);
    QFETCH(int, mostRepeats);
    ModalHelper modal;
    startDownload();
    int repeats = 0;
    QVERIFY(serveLossy(
        package,
        [&](const QByteArray &request, int before) {
            if (before < lost.count(request))
                return 0;
            return doubled.contains(request) || doubled.contains("*") ? 2 : 1;
        },
        &modal, &repeats));
    QCOMPARE(modal.count(), 0);
    QCOMPARE(rows(), QStringList({"Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), package);
    QCOMPARE(projectFiles(), QStringList{"Haus.kvod"});
    // Only a lost answer makes the download wait: neither a copy nor the
    // chunks after a loss cost one each.
    QVERIFY2(repeats <= mostRepeats, qPrintable(QString::number(repeats)));
}

void TestProjectClient::waitsFollowTheRoundTrips_data()
{
    QTest::addColumn<int>("roundTrip");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    QTest::newRow("local network") << 0 << ProjectDownload::minInterval << ProjectDownload::minInterval;
    QTest::newRow("slow designer") << 1500 << 1500 << ProjectDownload::maxInterval;
    QTest::newRow("very slow designer") << 6000 << ProjectDownload::maxInterval << ProjectDownload::maxInterval;
}

void TestProjectClient::waitsFollowTheRoundTrips()
{
    // Each answer comes `roundTrip` milliseconds after its request on the
    // download's clock; the wait for an answer follows, and doubles when a
    // request goes out again.
    QFETCH(int, roundTrip);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    qint64 now = 0;
    m_dialog.reset(new DialogSelectProject(nullptr, m_dir->path()));
    m_dialog->setClock([&now] { return now; });
    const QByteArray package = packageBytes(9000);
    startDownload();
    QByteArray asked;
    do {
        asked = request();
        QVERIFY(!asked.isEmpty());
        now += roundTrip;
        reply(asked, package);
    } while (asked != "4096");
    QCOMPARE(request(), QByteArray("6144"));
    const int measured = m_dialog->repeatInterval();
    QVERIFY2(measured >= lowest && measured <= highest, qPrintable(QString::number(measured)));
    m_dialog->repeatRequest();
    QCOMPARE(request(), QByteArray("6144"));
    QCOMPARE(m_dialog->repeatInterval(), qMin(2 * measured, int(ProjectDownload::maxInterval)));
    reply("6144", package);
    QCOMPARE(request(), QByteArray("8192"));
    reply("8192", package);
    QTRY_COMPARE(rows(), QStringList({"Haus.kvod"}));
    QCOMPARE(stored("Haus.kvod"), package);
}

QTEST_MAIN(TestProjectClient)
#include "tst_projectclient.moc"
