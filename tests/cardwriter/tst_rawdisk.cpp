/*
 * Runs RawDisk against a made-up set of disks, so that no real drive is touched. Test functions
 * build a DiskFixture, add disks, partitions, mounts, holders or labels to it, and take the
 * RawDisk under test from fx.disk(). The fixture's device nodes are ordinary files, which lets a
 * test resize, delete or read them back with plain file calls. Where messages matter, a
 * ModalScript records the boxes raised, and titles and texts are compared along with return
 * values. The checks run from listing and sizing drives through writing, labels, dismounting and
 * locking to failed opens.
 */
#include "diskfixture.h"
#include "modalscript.h"
#include "rawdisk.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Qt Test calls the private slots in the order declared here. A slot with a partner named after it
// plus _data runs once per row of that table, fetching the columns by name.
class TestRawDisk : public QObject
{
    Q_OBJECT
private slots:
    void driveFilter_data();
    void driveFilter();
    void drivesSortedWithDeviceNumbers();
    void listingErrors_data();
    void listingErrors();
    void geometryOfLargeCard();
    void writeAbove32BitOffsets();
    void volumeLabel();
    void dismount();
    void lockIsExclusive();
    void holdsFile();
    void openFailures();
};

void TestRawDisk::driveFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bus");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<quint64>("sectors");
    QTest::addColumn<QString>("special");
    QTest::addColumn<bool>("listed");

    QTest::newRow("removable on usb") << "sdb" << DiskFixture::Usb << true << quint64(4096) << "" << true;
    QTest::newRow("fixed on usb") << "sdb" << DiskFixture::Usb << false << quint64(4096) << "" << true;
    // On SATA the removable flag makes no difference, while on NVMe it decides: the fixed disk is
    // left out and the removable one is listed. USB and MMC disks are listed even when they are
    // fixed.
    QTest::newRow("removable on sata") << "sdb" << DiskFixture::Sata << true << quint64(4096) << "" << false;
    QTest::newRow("fixed on sata") << "sda" << DiskFixture::Sata << false << quint64(4096) << "" << false;
    QTest::newRow("fixed sd card") << "mmcblk0" << DiskFixture::Mmc << false << quint64(4096) << "" << true;
    QTest::newRow("fixed nvme") << "nvme0n1" << DiskFixture::Nvme << false << quint64(4096) << "" << false;
    QTest::newRow("removable nvme") << "nvme0n1" << DiskFixture::Nvme << true << quint64(4096) << "" << true;
    // Zero sectors is how a reader without a card appears, so this row differs from the first one
    // in size alone.
    QTest::newRow("empty card reader") << "sdb" << DiskFixture::Usb << true << quint64(0) << "" << false;
    QTest::newRow("optical by type") << "sdc" << DiskFixture::Usb << true << quint64(4096) << "optical" << false;
    QTest::newRow("optical by name") << "sr0" << DiskFixture::Usb << true << quint64(4096) << "" << false;
    QTest::newRow("loop") << "loop0" << DiskFixture::Virtual << true << quint64(4096) << "" << false;
    // This and the next three rows put the disk on USB, removable and with a size, which would
    // otherwise get it listed. The name alone has to exclude it.
    QTest::newRow("ram") << "ram0" << DiskFixture::Usb << true << quint64(4096) << "" << false;
    QTest::newRow("zram") << "zram0" << DiskFixture::Usb << true << quint64(4096) << "" << false;
    QTest::newRow("mapped") << "dm-0" << DiskFixture::Usb << true << quint64(4096) << "" << false;
    QTest::newRow("raid") << "md0" << DiskFixture::Usb << true << quint64(4096) << "" << false;
    // Here it is the reverse: the name vdz fits none of the excluded names above, so the virtual
    // bus has to be the reason.
    QTest::newRow("other virtual") << "vdz" << DiskFixture::Virtual << true << quint64(4096) << "" << false;
    QTest::newRow("root on partition") << "sdb" << DiskFixture::Usb << true << quint64(4096) << "root partition" << false;
    QTest::newRow("root on disk") << "sdb" << DiskFixture::Usb << true << quint64(4096) << "root disk" << false;
    QTest::newRow("root on mapped partition") << "sdb" << DiskFixture::Usb << true << quint64(4096) << "root mapped" << false;
    QTest::newRow("other partition mounted") << "sdb" << DiskFixture::Usb << true << quint64(4096) << "mounted" << true;
}

void TestRawDisk::driveFilter()
{
    QFETCH(QString, name);
    QFETCH(QString, bus);
    QFETCH(bool, removable);
    QFETCH(quint64, sectors);
    QFETCH(QString, special);
    QFETCH(bool, listed);

    DiskFixture fx;
    fx.addDisk(name, bus, removable, sectors);
    fx.addPartition(name, name + "1");
    // Type 5 in device/type marks an optical drive. The row uses the name sdc, so the type is the
    // one thing that tells it from an ordinary USB disk.
    if (special == "optical")
        fx.setAttribute(fx.sysfsDir(name), "device/type", "5\n");
    if (special == "root partition")
        fx.addMount(name + "1", "/");
    if (special == "root disk")
        fx.addMount(name, "/");
    // The root mount names dm-3, not the disk. The filter has to get from sdb to its partition
    // sdb1, from there to the holder dm-3, and find that one mounted on "/".
    if (special == "root mapped") {
        fx.addHolder(name + "1", "dm-3");
        fx.addMount("dm-3", "/");
    }
    if (special == "mounted")
        fx.addMount(name + "1", fx.root() + "/media/card");

    ModalScript boxes;
    QStringList names;
    for (const RawDisk::Drive &d : fx.disk().listDrives())
        names << d.name;
    // Comparing whole lists also catches a partition listed as a drive of its own, since every
    // disk here has one.
    QCOMPARE(names, listed ? QStringList{name} : QStringList{});
    QCOMPARE(boxes.titles(), QStringList{});
}

void TestRawDisk::drivesSortedWithDeviceNumbers()
{
    DiskFixture fx;
    fx.addDisk("sdc", DiskFixture::Usb, true);
    fx.addDisk("sda", DiskFixture::Sata, false);
    fx.addDisk("sdb", DiskFixture::Usb, false);
    const QList<RawDisk::Drive> drives = fx.disk().listDrives();
    // Three disks go in, sdc first. The fixed SATA disk sda is filtered out, and sdb comes before
    // sdc although it was added later, so the order is by name and not by insertion.
    QCOMPARE(drives.size(), 2);
    QCOMPARE(drives[0].name, QString("sdb"));
    QCOMPARE(drives[0].path, fx.node("sdb"));
    QCOMPARE(drives[0].device, fx.device("sdb"));
    QCOMPARE(drives[1].name, QString("sdc"));
    QCOMPARE(drives[1].device, fx.device("sdc"));
}

void TestRawDisk::listingErrors_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no device node") << "node" << "Volume Error"
                                    << "An error occurred when attempting to get a handle on %1.\nError 2: No such file or directory";
    QTest::newRow("no device number") << "dev" << "File Error"
                                      << "An error occurred while getting the device number.\nThis usually means something is "
                                         "currently accessing the device;please close all applications and try again.\n\n"
                                         "Error 2: No such file or directory";
}

// A drive that passes the filter but cannot be opened or identified is reported and left out.
void TestRawDisk::listingErrors()
{
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, text);
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    // The second disk stays intact and shows that a fault on sdb, which sorts first, does not end
    // the listing.
    fx.addDisk("sdc", DiskFixture::Usb, true);
    if (fault == "node")
        QFile::remove(fx.node("sdb"));
    else
        fx.removeAttribute(fx.sysfsDir("sdb"), "dev");
    ModalScript boxes;
    const QList<RawDisk::Drive> drives = fx.disk().listDrives();
    QCOMPARE(drives.size(), 1);
    QCOMPARE(drives[0].name, QString("sdc"));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.boxes[0].title, title);
    // The table is filled before any fixture exists, so the node's path is put in for %1 only
    // here. The text is copied first because replace() changes the string it is called on.
    QCOMPARE(boxes.boxes[0].text, QString(text).replace("%1", fx.node("sdb")));
}

void TestRawDisk::geometryOfLargeCard()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    // The file gets the size of a 4 GB card: 7744512 sectors of 512 bytes are 3965190144 bytes.
    // That is above 2147483647, so a signed 32-bit size would turn negative.
    QVERIFY(::truncate(QFile::encodeName(fx.node("sdb")).constData(), 3965190144LL) == 0);
    const RawDisk disk = fx.disk();
    DiskHandle h = disk.openPhysicalDrive(fx.device("sdb"), O_RDONLY);
    QVERIFY(h.isValid());
    quint64 sectorSize = 0;
    QCOMPARE(disk.sectorCount(h, &sectorSize), quint64(7744512));
    QCOMPARE(sectorSize, quint64(512));
    disk.closeHandle(h);
    // closeHandle() also resets the handle passed to it, so a closed handle can be recognised by
    // isValid().
    QVERIFY(!h.isValid());
}

void TestRawDisk::writeAbove32BitOffsets()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    const RawDisk disk = fx.disk();
    DiskHandle h = disk.openPhysicalDrive(fx.device("sdb"), O_WRONLY);
    QVERIFY(h.isValid());
    const QByteArray data = DiskFixture::pattern(1024);
    // Sector 8388608 times 512 is 4294967296, exactly 2 to the power of 32. An offset cut to 32
    // bits would be 0 and the data would land at the start of the disk. Two sectors match the 1024
    // bytes of data.
    QVERIFY(disk.writeSectors(h, data.constData(), 8388608, 2, 512));
    QVERIFY(disk.flush(h));
    disk.closeHandle(h);

    QFile node(fx.node("sdb"));
    QVERIFY(node.open(QIODevice::ReadOnly));
    // Writing past the end of a regular file extends it, so the size alone already shows where the
    // write ended: 4 GiB plus the two sectors.
    QCOMPARE(node.size(), qint64(4294967296LL + 1024));
    QVERIFY(node.seek(4294967296LL));
    QCOMPARE(node.read(1024), data);
}

void TestRawDisk::volumeLabel()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    fx.addPartition("sdb", "sdb1");
    fx.addPartition("sdb", "sdb2");
    fx.addDisk("sdc", DiskFixture::Usb, true);
    // The label of sdb2 is added first, yet that of sdb1 is expected, so the order of adding does
    // not count. \x20 is the escape for a space in a label's name and has to be decoded. A disk
    // without labels gives an empty string.
    fx.addLabel("rootfs", "sdb2");
    fx.addLabel("KALVO\\x20BOOT", "sdb1");
    const RawDisk disk = fx.disk();
    QCOMPARE(disk.volumeLabel(fx.node("sdb")), QString("KALVO BOOT"));
    QCOMPARE(disk.volumeLabel(fx.node("sdc")), QString());
}

void TestRawDisk::dismount()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    fx.addPartition("sdb", "sdb1");
    fx.addDisk("sdc", DiskFixture::Usb, true);
    fx.addPartition("sdc", "sdc1");
    // A mount of another disk is none of this disk's business.
    fx.addMount("sdc1", fx.root() + "/not mounted");
    const RawDisk disk = fx.disk();
    ModalScript boxes;
    DiskHandle volume = disk.openVolume(fx.device("sdb"));
    QVERIFY(volume.isValid());
    QVERIFY(disk.dismountVolume(volume));
    QCOMPARE(boxes.titles(), QStringList{});

    // The listed mount point is no mount point at all: the kernel refuses to unmount it.
    fx.addMount("sdb1", fx.root() + "/not mounted");
    // The mount was added after the volume was opened, so the mounts have to be looked up at the
    // time of the call. The error number is left out of the comparison below, as it can depend on
    // the user's privileges.
    QVERIFY(!disk.dismountVolume(volume));
    QCOMPARE(boxes.titles(), QStringList{"Dismount Error"});
    QVERIFY(boxes.boxes[0].text.startsWith("An error occurred when attempting to dismount the volume.\nError "));
    disk.closeHandle(volume);
}

void TestRawDisk::lockIsExclusive()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    const RawDisk disk = fx.disk();
    ModalScript boxes;
    // Both handles are opened in the same process on the same disk. The lock must therefore belong
    // to the handle and not to the process, or the second one would be granted too.
    DiskHandle first = disk.openVolume(fx.device("sdb"));
    DiskHandle second = disk.openVolume(fx.device("sdb"));
    QVERIFY(disk.lockVolume(first));
    QVERIFY(!disk.lockVolume(second));
    QCOMPARE(boxes.titles(), QStringList{"Lock Error"});
    QCOMPARE(boxes.boxes[0].text, QString("An error occurred when attempting to lock the volume.\nError %1: %2")
                                      .arg(EWOULDBLOCK)
                                      .arg(QString::fromLocal8Bit(strerror(EWOULDBLOCK))));
    // Unlocking is enough to let the second handle in; the first one is still open at this point.
    QVERIFY(disk.unlockVolume(first));
    QVERIFY(disk.lockVolume(second));
    disk.closeHandle(first);
    disk.closeHandle(second);
}

void TestRawDisk::holdsFile()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    fx.addPartition("sdb", "sdb1");
    fx.addPartition("sdb", "sdb2");
    fx.addDisk("sdc", DiskFixture::Usb, true);
    const QString image = fx.writeFile("image.zimg", "SOH\n");
    const RawDisk disk = fx.disk();
    QVERIFY(!disk.holdsFile(fx.device("sdb"), image));

    // The image's file system lives on the second partition of sdb.
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(image).constData(), &st), 0);
    // A file is found by the device number of its file system. Giving sdb2 the number that stat()
    // reports for the image makes the image appear to lie on that partition.
    fx.setDeviceNumber("sdb2", st.st_dev);
    QVERIFY(disk.holdsFile(fx.device("sdb"), image));
    QVERIFY(!disk.holdsFile(fx.device("sdc"), image));

    // Also through a device built on a partition (an encrypted one, say).
    fx.setDeviceNumber("sdb2", makedev(240, 200));
    fx.addHolder("sdb2", "dm-1");
    QVERIFY(!disk.holdsFile(fx.device("sdb"), image));
    fx.setDeviceNumber("dm-1", st.st_dev);
    QVERIFY(disk.holdsFile(fx.device("sdb"), image));
}

void TestRawDisk::openFailures()
{
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true);
    const RawDisk disk = fx.disk();
    ModalScript boxes;
    const quint64 gone = makedev(240, 99);
    QVERIFY(!disk.openVolume(gone).isValid());
    QVERIFY(!disk.openPhysicalDrive(gone, O_WRONLY).isValid());
    // The device number is still known, but its node is gone. The open therefore fails with error
    // 2, unlike the unknown number above, which is reported as ENODEV.
    QFile::remove(fx.node("sdb"));
    QVERIFY(!disk.openPhysicalDrive(fx.device("sdb"), O_WRONLY).isValid());
    // The outer parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    QCOMPARE(boxes.titles(), (QStringList{"Volume Error", "Device Error", "Device Error"}));
    QCOMPARE(boxes.boxes[0].text, QString("An error occurred when attempting to get a handle on the volume.\nError %1: %2")
                                      .arg(ENODEV)
                                      .arg(QString::fromLocal8Bit(strerror(ENODEV))));
    QCOMPARE(boxes.boxes[2].text, QString("An error occurred when attempting to get a handle on the device.\n"
                                          "Error 2: No such file or directory"));
}

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestRawDisk)
#include "tst_rawdisk.moc"
