/*
 * Lays out fake disks as files and links in a temporary folder, which disk() hands to a RawDisk as
 * its sysfs, device folder and mount table. addDisk comes first for a name: it records the folder
 * in m_dirs and the number in m_devices, and the partition, holder and mount helpers look names up
 * there. The remaining helpers write image files and produce repeatable test data.
 */
#include "diskfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sys/sysmacros.h>

// Device paths below sys/devices; addDisk appends "/block/" and the disk name.
const char *const DiskFixture::Usb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
const char *const DiskFixture::Sata = "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0";
const char *const DiskFixture::Mmc = "platform/fe340000.mmc/mmc_host/mmc0/mmc0:0001";
const char *const DiskFixture::Nvme = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
const char *const DiskFixture::Virtual = "virtual";

DiskFixture::DiskFixture()
{
    // QFile::link does not create missing folders, so those that will hold links are made up
    // front.
    QDir(root()).mkpath("sys/block");
    QDir(root()).mkpath("dev/disk/by-label");
    // The table starts with one mount whose device number, 0:21, matches no disk made here, as
    // those use major 240.
    writeText(mountInfo(), "22 1 0:21 / /proc rw,relatime - proc proc rw\n");
}

void DiskFixture::writeText(const QString &path, const QByteArray &content) const
{
    QFile f(path);
    // On failure QVERIFY2 marks the test as failed and leaves only this helper; the caller runs
    // on.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

void DiskFixture::addDisk(const QString &name, const QString &busPath, bool removable, quint64 sectors,
                          qint64 nodeBytes, char fill)
{
    // Major 240 is for local use: no real device of this machine has it.
    const QString rel = "devices/" + busPath + "/block/" + name;
    const QString dir = sysfs() + "/" + rel;
    QDir().mkpath(dir);
    // The target is relative to the folder of the link, so from sys/block it leads to sys/devices.
    QFile::link("../" + rel, sysfs() + "/block/" + name);
    m_dirs[name] = dir;
    // Disks and partitions draw from the same counter, so no two get the same number by default.
    setDeviceNumber(name, makedev(240, m_nextMinor++));
    setAttribute(dir, "removable", removable ? "1\n" : "0\n");
    // sysfs counts size in units of 512 bytes, so the default 4096 means 2 MiB. It is independent
    // of nodeBytes.
    setAttribute(dir, "size", QByteArray::number(sectors) + "\n");
    // Zero still creates a node, an empty one.
    if (nodeBytes >= 0) {
        QFile node(this->node(name));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.write(QByteArray(int(nodeBytes), fill));
    }
}

// The partition's folder lies inside that of its disk and gets no link in sys/block. Its node is
// an empty file.
void DiskFixture::addPartition(const QString &disk, const QString &partition)
{
    const QString dir = m_dirs.value(disk) + "/" + partition;
    QDir().mkpath(dir);
    m_dirs[partition] = dir;
    setAttribute(dir, "partition", "1\n");
    setDeviceNumber(partition, makedev(240, m_nextMinor++));
    writeText(node(partition), QByteArray());
}

void DiskFixture::setAttribute(const QString &blockDir, const QString &attribute, const QByteArray &value)
{
    // The attribute may itself contain a folder, such as "device/model", which is created here.
    QDir().mkpath(QFileInfo(blockDir + "/" + attribute).path());
    writeText(blockDir + "/" + attribute, value);
}

void DiskFixture::removeAttribute(const QString &blockDir, const QString &attribute)
{
    QFile::remove(blockDir + "/" + attribute);
}

void DiskFixture::addHolder(const QString &below, const QString &holder)
{
    // The holder becomes a disk of its own without a node. It is then linked both ways, under
    // holders of the lower device and slaves of the upper one, and can serve as the lower device
    // of a further call.
    addDisk(holder, Virtual, false, 4096, -1);
    QDir().mkpath(m_dirs.value(below) + "/holders");
    QFile::link(m_dirs.value(holder), m_dirs.value(below) + "/holders/" + holder);
    QDir().mkpath(m_dirs.value(holder) + "/slaves");
    QFile::link(m_dirs.value(below), m_dirs.value(holder) + "/slaves/" + below);
}

// Keeps m_devices and the dev attribute in step. A number changed after addMount does not reach
// the mount line already written.
void DiskFixture::setDeviceNumber(const QString &name, quint64 device)
{
    m_devices[name] = device;
    setAttribute(m_dirs.value(name), "dev",
                 QByteArray::number(major(device)) + ":" + QByteArray::number(minor(device)) + "\n");
}

void DiskFixture::addMount(const QString &name, const QString &mountPoint)
{
    QFile f(mountInfo());
    QVERIFY(f.open(QIODevice::Append));
    const quint64 d = m_devices.value(name);
    // The mount table separates its columns with blanks, so a blank in the mount point is written
    // as \040: "/media/my disk" becomes "/media/my\040disk".
    f.write("40 1 " + QByteArray::number(major(d)) + ":" + QByteArray::number(minor(d)) + " / "
            + QFile::encodeName(mountPoint).replace(" ", "\\040") + " rw,relatime shared:1 - ext4 /dev/" + name.toUtf8()
            + " rw\n");
}

// The label is used as the link name unchanged, so the caller passes it already encoded. From
// dev/disk/by-label, "../../" leads back to dev.
void DiskFixture::addLabel(const QString &encodedLabel, const QString &name)
{
    QFile::link("../../" + name, dev() + "/disk/by-label/" + encodedLabel);
}

QString DiskFixture::writeFile(const QString &fileName, const QByteArray &content) const
{
    const QString path = root() + "/" + fileName;
    QDir().mkpath(QFileInfo(path).path());
    writeText(path, content);
    return path;
}

QString DiskFixture::writeImage(const QString &fileName, const QByteArray &head, const QByteArray &payload) const
{
    return writeFile(fileName, head + qCompress(payload));
}

// A missing node and an empty one both give an empty array.
QByteArray DiskFixture::readNode(const QString &name) const
{
    QFile f(node(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The same seed always gives the same bytes. Seed 0 starts x at 1, so the first byte is (1664525 +
// 1013904223) >> 24 = 60. The top byte is taken because the low bits of such a generator repeat
// after short cycles.
QByteArray DiskFixture::pattern(int bytes, quint32 seed)
{
    QByteArray out(bytes, '\0');
    quint32 x = seed * 2654435761u + 1;
    for (int i = 0; i < bytes; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

QByteArray DiskFixture::standardHead()
{
    return "SOH\nNAME: Kalvo-MCU\nVERSION: 2.01\nCOPYRIGHT: Kalvo\nEOH\n";
}
