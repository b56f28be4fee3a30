#include "picturefile.h"
#include "picturefiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Picture files read as they are, not as they say they are: the sizes a
// project's pictures are known by before they are decoded.
class TestPictureFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { PictureFile::release(); }
    void structureBeforeDecoding_data();
    void structureBeforeDecoding();

private:
    QTemporaryDir dir;
};

void TestPictureFile::initTestCase()
{
    // The readers' first use maps their plugins; that is not what is measured.
    const QByteArray png = largePng(QSize(4, 4));
    const QList<QPair<QString, QByteArray>> first = {
        {"first.png", png},
        {"first.gif", gifWithScreen(QSize(1, 1))},
        {"first.ico", iconHolding(png, QSize(4, 4))},
        {"first.svg", drawingWith(QSize(4, 4), png)},
        {"first.bmp", pictureBytes(QImage(QSize(4, 4), QImage::Format_RGB32), "BMP")}};
    for (const auto &picture : first) {
        QFile file(dir.filePath(picture.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture.second);
        file.close();
        QVERIFY(PictureFile::storedSize(file.fileName()).isValid());
    }
}

void TestPictureFile::structureBeforeDecoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("stored"); // invalid: unreadable, never decoded

    const QByteArray png = largePng(QSize(16, 16));
    const QByteArray overBudget = largePng(QSize(9000, 8000));
    QTest::newRow("gif") << "a.gif" << gifWithScreen(QSize(1, 1)) << QSize(1, 1);
    // The decoder allocates the whole screen for its one pixel.
    QTest::newRow("gif screen beyond its frame") << "a.gif" << gifWithScreen(QSize(8192, 8192)) << QSize(8192, 8192);
    QTest::newRow("gif cut in its data") << "a.gif" << gifWithScreen(QSize(1, 1)).left(40) << QSize();
    QTest::newRow("png") << "a.png" << png << QSize(16, 16);
    QTest::newRow("png claiming a 2 GB text") << "a.png" << pngWithChunk(png, "tEXt", 0x7fffffff, 2000) << QSize();
    QTest::newRow("png with a whole text") << "a.png" << pngWithChunk(png, "tEXt", 2000, 2000) << QSize(16, 16);
    QTest::newRow("png cut short") << "a.png" << png.left(png.size() - 20) << QSize();
    QTest::newRow("icon") << "a.ico" << iconHolding(png, QSize(16, 16)) << QSize(16, 16);
    QTest::newRow("icon holding a larger png") << "a.ico" << iconHolding(largePng(QSize(64, 64)), QSize(16, 16))
                                               << QSize();
    QTest::newRow("icon cut short") << "a.ico" << iconHolding(png, QSize(16, 16)).left(60) << QSize();
    QTest::newRow("drawing") << "a.svg" << drawingWith(QSize(64, 64), png) << QSize(64, 64);
    QTest::newRow("drawing holding a png over the budget") << "a.svg" << drawingWith(QSize(64, 64), overBudget)
                                                           << QSize();
    QTest::newRow("compressed drawing") << "a.svgz" << gzipped(drawingWith(QSize(64, 64), png)) << QSize(64, 64);
    QTest::newRow("compressed drawing holding a png over the budget")
        << "a.svgz" << gzipped(drawingWith(QSize(64, 64), overBudget)) << QSize();
    QTest::newRow("bitmap") << "a.bmp" << pictureBytes(QImage(QSize(5, 3), QImage::Format_RGB32), "BMP")
                            << QSize(5, 3);
    QTest::newRow("bitmap without its rows") << "a.bmp" << bitmapWithoutRows(QSize(4096, 4096)) << QSize();
}

void TestPictureFile::structureBeforeDecoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, stored);
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // Its size is known without allocating for what it claims.
    const qint64 peak = addressSpacePeak();
    QCOMPARE(PictureFile::storedSize(path), stored);
    QVERIFY(peak > 0);
    QVERIFY2(addressSpacePeak() - peak < 1024 * 1024, "the address space grew by a claimed part");
    // A readable picture is decoded at the size asked for, however large it
    // is stored; an unreadable file gives nothing.
    const QIcon shown = PictureFile::itemIcon(path, QSize(8, 8));
    QCOMPARE(shown.isNull(), !stored.isValid());
    if (!shown.isNull())
        QCOMPARE(shown.availableSizes(), QList<QSize>{PictureFile::itemSize(stored, QSize(8, 8))});
}

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
