/*
 * Checks writing packages to disk and reading them back, including damaged ones. A package is a
 * text head with sorted key:value lines and a table of name|size lines, followed by the entries'
 * bytes back to back; offsets are not stored but come from adding up the sizes. For writing, the
 * order is open, setHeader and addString or addFile, then write, which starts a writer that runs
 * beside the caller and reports through its progress. Reading needs only open, then read, extract
 * or header. Heads for the reading tests are spelled out by hand, so they do not depend on the
 * writer.
 */
#include "kvofat.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <csignal>

class TestKVOFat : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void smallestPackageByteForByte();
    void headerSortedAndReadWhole();
    void emptyHeaderAndNoEntries();
    void textEntriesAreLatin1();
    void binaryFilesRoundTrip();
    void missingSourceFails();
    void unopenedPackageFails();
    void diskFullFails();
    void closeStopsTheWriter();
    void absentHeaderKeyIsAdded();
    void refusesWhatWouldNotReadBack();
    void hostileHeads_data();
    void hostileHeads();
    void truncatedEntry();
    void duplicateNames();
    void entryFileNames_data();
    void entryFileNames();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QByteArray fileBytes(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    // Writes the package and waits for the writer's final progress.
    static quint8 writeAndWait(KVOFat &fat);

    QScopedPointer<QTemporaryDir> m_dir;
};

// Runs before each test and each data row, so the tests can all use the name p.kvod without
// meeting an older file.
void TestKVOFat::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// A file that cannot be opened looks like an empty one here, so tests for a missing file ask
// QFileInfo::exists.
QByteArray TestKVOFat::fileBytes(const QString &name) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TestKVOFat::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Gives 100 after a complete write, 255 after a failed or stopped one and 0 if write() did not
// start. Both 100 and 255 are above 99, so a failure ends the loop too.
quint8 TestKVOFat::writeAndWait(KVOFat &fat)
{
    if (!fat.write())
        return 0;
    // The window's rule: the package is released once the progress is above 99.
    while (fat.writer()->progress() <= 99)
        QThread::msleep(5);
    return fat.writer()->progress();
}

void TestKVOFat::smallestPackageByteForByte()
{
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        QVERIFY(fat.setHeader("Version", "2.01c"));
        QVERIFY(fat.addString("abc", "project"));
        QCOMPARE(writeAndWait(fat), quint8(100));
        QVERIFY(!fat.writer()->failed());
    }
    const QByteArray bytes = fileBytes("p.kvod");
    // With line ends, the head takes 4 bytes for SOH, 14 for Version, 6 for SOFAT, 10 for the
    // entry, 6 for EOFAT and 4 for EOH. That makes 44, the dataStart() below, and the three data
    // bytes bring the file to 47.
    QCOMPARE(bytes, QByteArray("SOH\nVersion:2.01c\nSOFAT\nproject|3\nEOFAT\nEOH\nabc"));
    QCOMPARE(bytes.size(), 47);

    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), false));
    QCOMPARE(fat.dataStart(), 44);
    QCOMPARE(fat.entries().size(), 1);
    QCOMPARE(fat.entries().at(0)->name, QString("project"));
    QCOMPARE(fat.entries().at(0)->offset, 0);
    QCOMPARE(fat.entries().at(0)->size, 3);
    QCOMPARE(fat.read("project"), QByteArray("abc"));
    QCOMPARE(fat.header("Version"), QString("2.01c"));
}

// Header lines come out sorted by key, whatever the order of the setHeader calls. A line is split
// at its first colon only, or the time 10:56:15 would come back as 10.
void TestKVOFat::headerSortedAndReadWhole()
{
    const QString umlaut = QString::fromUtf8("Bild_\xc3\xa4\xc3\xb6\xc3\xbc.png");
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        fat.setHeader("Version", "2.01c");
        fat.setHeader("CompileTime", "10:56:15");
        fat.setHeader("CompileDate", "Jul  8 2015");
        fat.setHeader("SaveDateTime", "2026-12-27 12:00:00");
        fat.setHeader("Version", "2.01c"); // a repeated key keeps one line
        fat.addString("x", "icons/" + umlaut);
        QCOMPARE(writeAndWait(fat), quint8(100));
    }
    QVERIFY(fileBytes("p.kvod").startsWith("SOH\nCompileDate:Jul  8 2015\nCompileTime:10:56:15\n"
                                            "SaveDateTime:2026-12-27 12:00:00\nVersion:2.01c\nSOFAT\n"));
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), false));
    QCOMPARE(fat.header("CompileTime"), QString("10:56:15"));
    QCOMPARE(fat.header("CompileDate"), QString("Jul  8 2015"));
    QStringList names;
    QVERIFY(fat.listEntries(&names));
    QCOMPARE(names, QStringList() << "icons/" + umlaut);
}

void TestKVOFat::emptyHeaderAndNoEntries()
{
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        QCOMPARE(writeAndWait(fat), quint8(100));
    }
    QCOMPARE(fileBytes("p.kvod"), QByteArray("SOH\nSOFAT\nEOFAT\nEOH\n"));
    KVOFat fat;
    QVERIFY(!fat.open(path("p.kvod"), false)); // nothing follows the head
}

void TestKVOFat::textEntriesAreLatin1()
{
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        // The sizes count bytes as written: the accented e is one byte in Latin-1, so the entry
        // has 4 and not the 5 of UTF-8. The euro sign becomes a single question mark.
        fat.addString(QString::fromUtf8("caf\xc3\xa9"), "a");
        fat.addString(QString::fromUtf8("\xe2\x82\xac"), "b"); // the euro sign is not Latin-1
        QCOMPARE(writeAndWait(fat), quint8(100));
    }
    QVERIFY(fileBytes("p.kvod").endsWith("a|4\nb|1\nEOFAT\nEOH\ncaf\xe9?"));
}

void TestKVOFat::binaryFilesRoundTrip()
{
    QByteArray picture(5000, Qt::Uninitialized);
    // The factor is odd, so any 256 bytes in a row hold each byte value once. The line feed and
    // zero byte set afterwards stand side by side, where reading by lines or as a C string would
    // stop.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919 + 13) & 0xff);
    picture[10] = '\n';
    picture[11] = '\0';
    writeFile("pic.png", picture);
    writeFile("empty.png", QByteArray());

    QList<int> seen;
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        fat.setHeader("Version", "2.01c");
        QVERIFY(fat.addString("<project/>", "project"));
        QVERIFY(fat.addFile(path("pic.png"), "icons/pic.png"));
        // An empty entry takes no room: project fills bytes 0 to 9, the picture 10 to 5009, and
        // both this entry and the next have the offset 5010.
        QVERIFY(fat.addFile(path("empty.png"), "icons/empty.png"));
        QVERIFY(fat.addString("tail", "last"));
        QVERIFY(fat.write());
        while (fat.writer()->progress() <= 99) {
            // The progress can change between these calls, so a final 100 may get into the list;
            // the check of the order still holds.
            if (seen.isEmpty() || seen.last() != fat.writer()->progress())
                seen << fat.writer()->progress();
            QThread::msleep(2);
        }
        QCOMPARE(fat.writer()->progress(), quint8(100));
        QVERIFY(!fat.writer()->failed());
        QCOMPARE(fat.writer()->error(), 0);
    }
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(seen.at(i) >= seen.at(i - 1), "the progress never goes back");

    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), false));
    QCOMPARE(fat.read("project"), QByteArray("<project/>"));
    QCOMPARE(fat.read("icons/pic.png"), picture);
    QCOMPARE(fat.read("icons/empty.png"), QByteArray());
    QCOMPARE(fat.read("last"), QByteArray("tail"));
    QCOMPARE(fat.read("Project"), QByteArray()); // names are case-sensitive
    QVERIFY(fat.extract("icons/pic.png", path("out.png")));
    QCOMPARE(fileBytes("out.png"), picture);
    // Reading gives an empty array for an empty entry and for a missing one. Extracting tells them
    // apart: the first creates an empty file, the second returns false and creates none.
    QVERIFY(fat.extract("icons/empty.png", path("out0.png")));
    QVERIFY(QFileInfo::exists(path("out0.png")));
    QVERIFY(!fat.extract("icons/none.png", path("none.png")));
    QVERIFY(!QFileInfo::exists(path("none.png")));
    QVERIFY(!fat.extract("icons/pic.png", path("no/such/folder/out.png")));
}

void TestKVOFat::missingSourceFails()
{
    {
        KVOFat fat;
        QVERIFY(fat.open(path("p.kvod"), true));
        fat.addString("abc", "project");
        fat.addFile(path("missing.png"), "icons/missing.png");
        fat.addString("def", "after");
        // The head announces three bytes for the entry after the gap, yet they are not written. A
        // complete table therefore does not prove a complete package; failed() has to be asked.
        QCOMPARE(writeAndWait(fat), quint8(255));
        QVERIFY(fat.writer()->failed());
    }
    // The head lists every entry; the data ends before the failing one.
    QCOMPARE(fileBytes("p.kvod"),
             QByteArray("SOH\nSOFAT\nproject|3\nicons/missing.png|0\nafter|3\nEOFAT\nEOH\nabc"));
}

void TestKVOFat::unopenedPackageFails()
{
    KVOFat fat;
    fat.addString("abc", "project");
    // Without open, write() still starts and the failure comes from the writer, hence 255 and not
    // 0.
    QCOMPARE(writeAndWait(fat), quint8(255));
    QVERIFY(fat.writer()->failed());
    QCOMPARE(fat.writer()->error(), 1);
}

void TestKVOFat::diskFullFails()
{
    // A file size limit makes the package's writes fail like a full disk.
    writeFile("pic.png", QByteArray(8000, 'x'));
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), true));
    fat.addFile(path("pic.png"), "icons/pic.png");

    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 3000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const quint8 progress = writeAndWait(fat);
    // Limit and handler belong to the whole process. They are restored before the checks below,
    // because a failing QCOMPARE leaves the function at once and later tests would keep the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(progress, quint8(255));
    QVERIFY(fat.writer()->failed());
}

void TestKVOFat::closeStopsTheWriter()
{
    writeFile("big.png", QByteArray(300 * 1024, 'x')); // some seconds of writing
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), true));
    fat.addFile(path("big.png"), "icons/big.png");
    QVERIFY(fat.write());
    // close() waits for the writer to end. The file must be big enough that writing is still going
    // on here, or the progress would be 100.
    fat.close();
    QVERIFY(fat.writer()->isFinished());
    QCOMPARE(fat.writer()->progress(), quint8(255));
}

void TestKVOFat::absentHeaderKeyIsAdded()
{
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), true));
    // On a package opened for writing, asking for an unknown key also adds it with an empty value,
    // and the line then appears in the file.
    QCOMPARE(fat.header("Version"), QString(""));
    fat.addString("abc", "project");
    QCOMPARE(writeAndWait(fat), quint8(100));
    QVERIFY(fileBytes("p.kvod").startsWith("SOH\nVersion:\nSOFAT\n"));
}

void TestKVOFat::refusesWhatWouldNotReadBack()
{
    KVOFat fat;
    QVERIFY(!fat.addString("abc", "project")); // not open
    QVERIFY(!fat.addFile(path("a"), "a"));
    QVERIFY(fat.open(path("p.kvod"), true));
    // A bar or line feed in a name would break its table line, as would a colon in a key or a line
    // feed in a value its header line. Refused calls leave no trace in the package written below.
    QVERIFY(!fat.addString("abc", "a|b"));
    QVERIFY(!fat.addString("abc", "a\nb"));
    QVERIFY(!fat.addFile(path("a"), "a|b"));
    QVERIFY(!fat.setHeader("Key:x", "v"));
    QVERIFY(!fat.setHeader("Key", "v\nw"));
    QVERIFY(fat.addString("abc", "project"));
    QCOMPARE(writeAndWait(fat), quint8(100));
    QVERIFY(fileBytes("p.kvod").startsWith("SOH\nSOFAT\nproject|3\n"));

    // A package opened for reading takes nothing.
    KVOFat reader;
    QVERIFY(reader.open(path("p.kvod"), false));
    // The call returns true, but nothing is stored, as the next line shows.
    QVERIFY(reader.setHeader("Version", "x"));
    QCOMPARE(reader.header("Version"), QString());
    QVERIFY(!reader.addString("abc", "more"));
}

void TestKVOFat::hostileHeads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("entries"); // name:offset:size
    QTest::addColumn<QString>("version");

    QTest::newRow("SOH with more text, EOH with blanks")
        << QByteArray("SOHxyz\nVersion:1\nSOFAT\na|2\nEOFAT\nEOH  \nxy") << true
        << QStringList{"a:0:2"} << "1";
    QTest::newRow("name with a bar is skipped")
        << QByteArray("SOH\nSOFAT\na|b|5\nc|2\nEOFAT\nEOH\nxy") << true << QStringList{"c:0:2"} << "";
    // Text that is not a number counts as size 0, so b takes no room and c starts at the same
    // offset 2.
    QTest::newRow("size with blanks, size not a number")
        << QByteArray("SOH\nSOFAT\na| 2 \nb|zz\nc|1\nEOFAT\nEOH\nxyz") << true
        << QStringList{"a:0:2", "b:2:0", "c:2:1"} << "";
    QTest::newRow("EOH inside the table ends the head")
        << QByteArray("SOH\nSOFAT\na|1\nEOH\nb|1\nEOFAT\nEOH\nx") << true << QStringList{"a:0:1"} << "";
    QTest::newRow("value keeps its colons, junk lines ignored")
        << QByteArray("SOH\njunk\nVersion:a:b\n\nSOFAT\nEOFAT\nEOH\nx") << true << QStringList{} << "a:b";
    QTest::newRow("not a package") << QByteArray("soh\nSOFAT\nEOFAT\nEOH\nx") << false << QStringList{} << "";
    QTest::newRow("empty file") << QByteArray() << false << QStringList{} << "";
    // The entries read before the fault stay listed although open returns false, so a filled list
    // does not mean that the package opened.
    QTest::newRow("no EOH") << QByteArray("SOH\nSOFAT\na|1\nEOFAT\nxyz") << false << QStringList{"a:0:1"} << "";
    QTest::newRow("last line EOH without line end") << QByteArray("SOH\nSOFAT\nEOFAT\nEOH") << false
                                                    << QStringList{} << "";
    QTest::newRow("negative size") << QByteArray("SOH\nSOFAT\na|5\nb|-5\nc|1\nEOFAT\nEOH\nxxxxxx") << false
                                   << QStringList{"a:0:5"} << "";
    // The first entry ends at 2147483647, the largest 32-bit int; one more byte would pass it, so
    // b is not listed.
    QTest::newRow("offsets beyond 32 bits")
        << QByteArray("SOH\nSOFAT\na|2147483647\nb|1\nEOFAT\nEOH\nx") << false
        << QStringList{"a:0:2147483647"} << "";
    QTest::newRow("size beyond 32 bits reads as 0")
        << QByteArray("SOH\nSOFAT\na|99999999999\nEOFAT\nEOH\nx") << true << QStringList{"a:0:0"} << "";
    // Put together from parts, because a QByteArray made from a literal ends at the first zero
    // byte.
    QTest::newRow("zero byte ends a head line")
        << QByteArray("SOH\nVersion:2") + QByteArray(1, '\0') + QByteArray("junk\nSOFAT\nEOFAT\nEOH\nx") << true << QStringList{} << "2";
}

void TestKVOFat::hostileHeads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QStringList, entries);
    QFETCH(QString, version);

    writeFile("p.kvod", bytes);
    KVOFat fat;
    QCOMPARE(fat.open(path("p.kvod"), false), opens);
    QStringList got;
    for (const KVOFatEntry *e : fat.entries())
        got << QString("%1:%2:%3").arg(e->name).arg(e->offset).arg(e->size);
    QCOMPARE(got, entries);
    QCOMPARE(fat.header("Version"), version);
    // Also run when open has failed: the entries left over must be usable without a crash and give
    // no more than their size. Whether extract succeeds does not matter here.
    for (const KVOFatEntry *e : fat.entries()) {
        QVERIFY(fat.read(e->name).size() <= e->size);
        fat.extract(e->name, path("out"));
    }
}

void TestKVOFat::truncatedEntry()
{
    // Entry b starts at 3 and announces 10 bytes, but only def is left. read gives what is there,
    // while extract refuses and leaves no file behind.
    writeFile("p.kvod", "SOH\nSOFAT\na|3\nb|10\nEOFAT\nEOH\nabcdef");
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), false));
    QCOMPARE(fat.read("b"), QByteArray("def"));
    QVERIFY(!fat.extract("b", path("b.out")));
    QVERIFY(!QFileInfo::exists(path("b.out")));
    QVERIFY(fat.extract("a", path("a.out")));
    QCOMPARE(fileBytes("a.out"), QByteArray("abc"));
}

void TestKVOFat::duplicateNames()
{
    // Several entries of one name: reading gives all of them in table order,
    // extracting the first; the sizes announced add up, and reading never
    // gives more, also when the data ends early.
    writeFile("p.kvod", "SOH\nSOFAT\na|2\nb|1\na|3\nc|1\na|9\nEOFAT\nEOH\nA1bA22cA3");
    KVOFat fat;
    QVERIFY(fat.open(path("p.kvod"), false));
    QCOMPARE(fat.read("a"), QByteArray("A1A22A3"));
    QCOMPARE(fat.announcedSize("a"), qint64(14));
    QCOMPARE(fat.announcedSize("c"), qint64(1));
    QCOMPARE(fat.announcedSize("none"), qint64(0));
    QVERIFY(fat.read("none").isEmpty());
    QVERIFY(fat.extract("a", path("a.out")));
    QCOMPARE(fileBytes("a.out"), QByteArray("A1"));
    QVERIFY(!fat.extract("none", path("none.out")));
    QVERIFY(!QFileInfo::exists(path("none.out")));
    for (const QString &name : {"a", "b", "c"})
        QVERIFY(fat.read(name).size() <= fat.announcedSize(name));

    // A new open forgets the names of the package read before.
    writeFile("q.kvod", "SOH\nSOFAT\nc|2\nEOFAT\nEOH\nC1");
    QVERIFY(fat.open(path("q.kvod"), false));
    QVERIFY(fat.read("a").isEmpty());
    QCOMPARE(fat.read("c"), QByteArray("C1"));
}

// The result is the bare file name behind the prefix and its slash, or empty when the rest is
// empty, a dot name or holds a separator. A backslash counts as one on every system.
void TestKVOFat::entryFileNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "icons/a.png" << "icons" << "a.png";
    QTest::newRow("umlaut") << QString::fromUtf8("background/\xc3\xa4.jpg") << "background"
                            << QString::fromUtf8("\xc3\xa4.jpg");
    QTest::newRow("other folder") << "background/a.png" << "icons" << "";
    QTest::newRow("parent") << "icons/../a.png" << "icons" << "";
    QTest::newRow("dot dot") << "icons/.." << "icons" << "";
    QTest::newRow("dot") << "icons/." << "icons" << "";
    QTest::newRow("empty") << "icons/" << "icons" << "";
    QTest::newRow("sub folder") << "icons/a/b.png" << "icons" << "";
    QTest::newRow("backslash") << "icons/..\\b.png" << "icons" << "";
    QTest::newRow("absolute") << "icons//etc/passwd" << "icons" << "";
    QTest::newRow("project") << "project" << "icons" << "";
}

void TestKVOFat::entryFileNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, prefix);
    QFETCH(QString, file);
    QCOMPARE(KVOFat::entryFileName(entry, prefix), file);
}

// No window or pixmap is used here, so the application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestKVOFat)
#include "tst_kvofat.moc"
