/*
 * Finds the disks an image may be written to and carries out the raw write, taking disk facts from
 * sysfs, mounts from the mount table and the rest from plain system calls. Disks pass between the
 * methods as kernel device numbers, and the methods that open one first turn the number back into
 * a current sysfs name with diskName(). A DiskHandle pairs the descriptor with that number:
 * locking, writing and flushing use the descriptor, dismountVolume() uses the number. The open,
 * lock, dismount, size, write and flush steps show their own message box on failure, so a caller
 * only has to stop. Mounts must be gone before openPhysicalDrive() is asked for write access,
 * because that open is exclusive.
 */
#include "rawdisk.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Shows the failure of a system call: the template gets the error code for %1, the
// system's text for %2 and, where it has one, the path for %3.
void reportError(const char *title, const char *text, int error, const QString &path = QString())
{
    const QString code = QString::number(error);
    const QString sysText = QString::fromLocal8Bit(std::strerror(error));
    QString message = QCoreApplication::translate("RawDisk", text);
    // The multi-argument arg() fills all places in one pass, so a path that happens to contain
    // "%1" is not substituted again. A template with %3 needs a non-null path, otherwise the
    // marker stays in the text.
    message = path.isNull() ? message.arg(code, sysText) : message.arg(code, sysText, path);
    const QString caption = QCoreApplication::translate("RawDisk", title);
    qDebug() << caption << message;
    QMessageBox::critical(nullptr, caption, message, QMessageBox::Ok);
}

// Reads a small sysfs attribute; on failure gives errno.
bool readAttribute(const QString &path, QByteArray *value, int *error = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    // One read is enough for the short values used here, such as "8:16" or "1"; anything past 256
    // bytes would be cut off.
    char buffer[256];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    // Saved before close(), which may change errno itself.
    const int readError = errno;
    ::close(fd);
    if (n < 0) {
        if (error)
            *error = readError;
        return false;
    }
    *value = QByteArray(buffer, int(n)).trimmed();
    return true;
}

// A missing attribute and an empty one both come back empty. The callers rely on this: no
// "removable" file is simply not "1", and an empty "size" converts to 0.
QByteArray attribute(const QString &path)
{
    QByteArray value;
    readAttribute(path, &value);
    return value;
}

// Mount points in the mount table escape blanks and other bytes as \ooo.
QString unescapeMountField(const QByteArray &field)
{
    // Works on bytes and decodes at the end, so a multi-byte character that was escaped byte by
    // byte is whole again before it becomes a QString.
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // "\040" is octal for 32, a blank. The bound lets an escape end exactly at the last byte;
        // a backslash without three octal digits behind it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                // Together with the loop's own step this passes the backslash and its three
                // digits.
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

// Labels in the device folder escape unsafe bytes as \xHH.
QString unescapeLabel(const QString &name)
{
    QByteArray raw = QFile::encodeName(name);
    QByteArray out;
    for (int i = 0; i < raw.size(); ++i) {
        // "\x20" gives hexadecimal 20, which is 32, a blank. As with mount fields, an incomplete
        // or invalid escape is kept literally, and the UTF-8 is decoded only after all bytes are
        // restored.
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            const int c = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(raw[i]);
    }
    return QString::fromUtf8(out);
}

QStringList entries(const QString &dir)
{
    // QDir::System is needed for device nodes and for links to them, as in the by-label folder. A
    // folder that does not exist gives an empty list, which the callers take as "none".
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// The macro only marks the text for the translation tools. reportError() does the lookup at run
// time, so the context "RawDisk" has to be the same in both places.
const char *const volumeOpenText =
    QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to get a handle on the volume.\nError %1: %2");
const char *const deviceOpenText =
    QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to get a handle on the device.\nError %1: %2");
const char *const writeText = QT_TRANSLATE_NOOP("RawDisk", "Fehler beim schreiben auf die SD-Karte.\nError %1: %2");

} // namespace

// Lookups append their own slash to these paths, so none is needed at the end. Any folder tree
// laid out like sysfs and the device folder will do, with the mount table as a plain file.
RawDisk::RawDisk(const QString &sysfsRoot, const QString &deviceDir, const QString &mountInfo)
    : m_sysfs(sysfsRoot), m_dev(deviceDir), m_mountInfo(mountInfo)
{
}

// Packs the pair as the C library does for st_dev, so that holdsFile() can compare the result
// directly with what stat() returns.
quint64 RawDisk::deviceNumber(quint32 major, quint32 minor)
{
    return quint64(makedev(major, minor));
}

// Takes the "major:minor" form, for example "8:17". "8", "8:1:2" and "8:x" are refused, and
// *device is left untouched then.
bool RawDisk::parseDeviceNumber(const QByteArray &text, quint64 *device)
{
    const QList<QByteArray> parts = text.trimmed().split(':');
    if (parts.size() != 2)
        return false;
    bool okMajor = false, okMinor = false;
    const uint major = parts[0].toUInt(&okMajor);
    const uint minor = parts[1].toUInt(&okMinor);
    if (!okMajor || !okMinor)
        return false;
    *device = deviceNumber(major, minor);
    return true;
}

// Holds for whole devices only: a partition's folder lies inside its disk's folder, so "sdb1" has
// no entry directly under block. diskOf() uses exactly this to tell the two apart.
QString RawDisk::blockDir(const QString &name) const
{
    return m_sysfs + QStringLiteral("/block/") + name;
}

QString RawDisk::devicePath(const QString &name) const
{
    return m_dev + QLatin1Char('/') + name;
}

// Searches sysfs afresh on each call, so a disk that was unplugged since it was listed gives an
// empty name, which the open methods report as ENODEV. The number of a partition is not found
// either.
QString RawDisk::diskName(quint64 device) const
{
    for (const QString &name : entries(m_sysfs + QStringLiteral("/block"))) {
        quint64 dev = 0;
        if (parseDeviceNumber(attribute(blockDir(name) + QStringLiteral("/dev")), &dev) && dev == device)
            return name;
    }
    return QString();
}

// A partition's folder has a "partition" file in it, which sets it apart from the disk's other
// entries such as "queue" or "holders".
QStringList RawDisk::partitions(const QString &disk) const
{
    QStringList result;
    const QString dir = blockDir(disk);
    for (const QString &entry : entries(dir)) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + entry + QStringLiteral("/partition")))
            result << entry;
    }
    return result;
}

// Takes a folder instead of a name, so it serves a disk and a partition inside it alike.
QStringList RawDisk::holders(const QString &sysfsDir) const
{
    return entries(sysfsDir + QStringLiteral("/holders"));
}

// Collects the numbers under which data on the disk can be mounted. With sdb, its partition sdb1
// and an encrypted mapping dm-0 on sdb1, the folders visited are sdb, sdb/sdb1 and then dm-0.
QList<quint64> RawDisk::deviceNumbers(const QString &disk) const
{
    QList<quint64> result;
    QStringList dirs{blockDir(disk)};
    for (const QString &part : partitions(disk))
        dirs << blockDir(disk) + QLatin1Char('/') + part;
    // Devices built on the disk (an encrypted or mapped partition) count as the disk too.
    for (int i = 0; i < dirs.size() && i < 64; ++i) {
        quint64 dev = 0;
        if (parseDeviceNumber(attribute(dirs[i] + QStringLiteral("/dev")), &dev) && !result.contains(dev))
            result << dev;
        for (const QString &holder : holders(dirs[i])) {
            const QString dir = blockDir(holder);
            if (!dirs.contains(dir))
                dirs << dir;
        }
    }
    return result;
}

RawDisk::Bus RawDisk::bus(const QString &name) const
{
    // The entry under block is a link; its resolved path runs through the controllers the disk
    // hangs on, for example ".../usb1/1-2/...", and those components are what is matched below.
    const QString path = QFileInfo(blockDir(name)).canonicalFilePath();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    static const QRegularExpression usb(QStringLiteral("^usb\\d+$"));
    static const QRegularExpression mmc(QStringLiteral("^(mmc\\d+|mmc_host)$"));
    static const QRegularExpression ata(QStringLiteral("^ata\\d+$"));
    // An SD card in a USB reader is on the USB bus.
    for (const QString &p : parts)
        if (usb.match(p).hasMatch())
            return Bus::Usb;
    if (name.startsWith(QLatin1String("mmcblk")))
        return Bus::SdMmc;
    for (const QString &p : parts)
        if (mmc.match(p).hasMatch())
            return Bus::SdMmc;
    for (const QString &p : parts)
        if (ata.match(p).hasMatch())
            return Bus::Sata;
    // Reached by NVMe disks, for example, and by names whose path cannot be resolved unless they
    // start with "mmcblk". acceptDrive() takes such a disk only when it is marked removable.
    return Bus::Other;
}

bool RawDisk::isVirtual(const QString &name) const
{
    static const char *const skipped[] = {"loop", "ram", "zram", "dm-", "md", "sr", "nbd"};
    for (const char *prefix : skipped)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    // Catches devices with no hardware behind them whose names the prefix list does not have.
    if (QFileInfo(blockDir(name)).canonicalFilePath().contains(QLatin1String("/devices/virtual/")))
        return true;
    // SCSI peripheral type 5: an optical drive.
    return attribute(blockDir(name) + QStringLiteral("/device/type")) == "5";
}

// "sdb1" gives "sdb", while a mapped device such as "dm-0" has its own folder and comes back
// unchanged. Unknown names give an empty string.
QString RawDisk::diskOf(const QString &blockName) const
{
    if (QFileInfo::exists(blockDir(blockName)))
        return blockName;
    for (const QString &disk : entries(m_sysfs + QStringLiteral("/block")))
        if (partitions(disk).contains(blockName))
            return disk;
    return QString();
}

// Starts from whatever is mounted at "/" and walks down to physical disks. With root on dm-0,
// built on sda2, the chain is dm-0, sda2, sda, and the answer is true for "sda".
bool RawDisk::isSystemDisk(const QString &name) const
{
    QList<Mount> mounts;
    if (!readMounts(&mounts, nullptr))
        return false;
    QStringList pending;
    for (const Mount &m : mounts) {
        if (m.mountPoint != QLatin1String("/"))
            continue;
        // The source name is collected as well as the device number, since a file system such as
        // btrfs is mounted under a number that belongs to no disk or partition.
        if (!m.sourceName.isEmpty())
            pending << m.sourceName;
        for (const QString &disk : entries(m_sysfs + QStringLiteral("/block"))) {
            quint64 dev = 0;
            if (parseDeviceNumber(attribute(blockDir(disk) + QStringLiteral("/dev")), &dev) && dev == m.device)
                pending << disk;
            for (const QString &part : partitions(disk))
                if (parseDeviceNumber(attribute(blockDir(disk) + QLatin1Char('/') + part + QStringLiteral("/dev")), &dev)
                    && dev == m.device)
                    pending << part;
        }
    }
    // Follow mapped and RAID devices down to the disks they are built on.
    QSet<QString> seen;
    // New names are appended during the walk, hence the index loop; the set of seen disks ends
    // cycles and repeats, and the bound caps the list.
    for (int i = 0; i < pending.size() && i < 256; ++i) {
        const QString disk = diskOf(pending[i]);
        if (disk.isEmpty() || seen.contains(disk))
            continue;
        seen.insert(disk);
        const QStringList slaves = entries(blockDir(disk) + QStringLiteral("/slaves"));
        // Only a device with nothing beneath it can match. A mapped or RAID device is passed over
        // in favour of its members.
        if (slaves.isEmpty() && disk == name)
            return true;
        pending << slaves;
    }
    return false;
}

// Appends to the list without clearing it and keeps the order of the table, on which
// dismountVolume() depends.
bool RawDisk::readMounts(QList<Mount> *mounts, int *error) const
{
    QFile file(m_mountInfo);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = ENOENT;
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so it must be searched for. In "29
        // 1 8:2 / / rw shared:1 - ext4 /dev/sda2 rw" it is field 7, and the source is two further
        // on, field 9. Starting at 6 skips the fixed fields.
        const int separator = fields.indexOf("-", 6);
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        Mount m;
        parseDeviceNumber(fields[2], &m.device);
        m.mountPoint = unescapeMountField(fields[4]);
        const QString source = unescapeMountField(fields[separator + 2]);
        if (source.startsWith(QLatin1String("/dev/"))) {
            // Resolves links such as those under /dev/mapper to the kernel's name, for example
            // "dm-0", because that is what sysfs uses. If the link leads nowhere, the last part of
            // the source itself is kept.
            const QString real = QFileInfo(source).canonicalFilePath();
            m.sourceName = QFileInfo(real.isEmpty() ? source : real).fileName();
        }
        mounts->append(m);
    }
    return true;
}

// Matches by number or by source name: the number also finds mounts of devices built on the disk,
// the name finds file systems that report a number of their own. The order of all is kept.
QList<RawDisk::Mount> RawDisk::mountsOf(const QString &disk, const QList<Mount> &all) const
{
    const QList<quint64> devices = deviceNumbers(disk);
    QStringList names = partitions(disk);
    names << disk;
    QList<Mount> result;
    for (const Mount &m : all)
        if (devices.contains(m.device) || (!m.sourceName.isEmpty() && names.contains(m.sourceName)))
            result << m;
    return result;
}

// Can open message boxes, since acceptDrive() reports a disk that cannot be opened and leaves it
// out. The device number stored here is what openVolume() and openPhysicalDrive() take.
QList<RawDisk::Drive> RawDisk::listDrives() const
{
    QList<Drive> drives;
    for (const QString &name : entries(m_sysfs + QStringLiteral("/block"))) {
        quint64 device = 0;
        if (acceptDrive(name, &device))
            drives.append(Drive{name, devicePath(name), device});
    }
    return drives;
}

bool RawDisk::acceptDrive(const QString &name, quint64 *device) const
{
    if (isVirtual(name))
        return false;
    const bool removable = attribute(blockDir(name) + QStringLiteral("/removable")) == "1";
    const Bus b = bus(name);
    // Many USB disks say they are not removable, so the bus decides for those, while a SATA disk
    // in a hot-swap bay may say it is removable and is refused. An internal NVMe disk with
    // removable 0 fails on the second half.
    const bool busOk = removable ? b != Bus::Sata : (b == Bus::Usb || b == Bus::SdMmc);
    if (!busOk)
        return false;
    // A card reader without a card reports no sectors.
    if (attribute(blockDir(name) + QStringLiteral("/size")).toULongLong() == 0)
        return false;
    if (isSystemDisk(name))
        return false;
    const QString path = devicePath(name);
    // A trial open only, to find out early whether the user may read the disk. O_NONBLOCK keeps it
    // from waiting for a medium.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The card may have been pulled since the size was read; that is no error worth a message.
        if (errno != ENOMEDIUM)
            reportError(QT_TRANSLATE_NOOP("RawDisk", "Volume Error"),
                        QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to get a handle on %3.\nError %1: %2"),
                        errno, path);
        return false;
    }
    ::close(fd);
    return queryDeviceNumber(name, device);
}

bool RawDisk::queryDeviceNumber(const QString &name, quint64 *device) const
{
    QByteArray text;
    int error = 0;
    if (!readAttribute(blockDir(name) + QStringLiteral("/dev"), &text, &error) || !parseDeviceNumber(text, device)) {
        // error is still 0 when the attribute was read but did not parse, and EINVAL is shown
        // instead.
        reportError(QT_TRANSLATE_NOOP("RawDisk", "File Error"),
                    QT_TRANSLATE_NOOP("RawDisk", "An error occurred while getting the device number.\nThis usually means "
                                                 "something is currently accessing the device;please close all "
                                                 "applications and try again.\n\nError %1: %2"),
                    error ? error : EINVAL);
        return false;
    }
    return true;
}

// Opens read-only and without O_EXCL, so it succeeds while partitions are still mounted; locking
// and dismounting need no more. The handle's device is set only on success.
DiskHandle RawDisk::openVolume(quint64 device) const
{
    DiskHandle handle;
    const QString name = diskName(device);
    if (name.isEmpty()) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Volume Error"), volumeOpenText, ENODEV);
        return handle;
    }
    handle.fd = ::open(QFile::encodeName(devicePath(name)).constData(), O_RDONLY | O_CLOEXEC);
    if (handle.fd < 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Volume Error"), volumeOpenText, errno);
        return handle;
    }
    handle.device = device;
    return handle;
}

// The lock belongs to the open descriptor, so the volume handle has to stay open for as long as
// the disk must be left alone. LOCK_NB makes a lock held elsewhere fail at once instead of
// blocking the program.
bool RawDisk::lockVolume(const DiskHandle &volume) const
{
    // udev and the desktop's automounter leave a disk alone while it is locked.
    if (::flock(volume.fd, LOCK_EX | LOCK_NB) != 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Lock Error"),
                    QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to lock the volume.\nError %1: %2"),
                    errno);
        return false;
    }
    return true;
}

bool RawDisk::unlockVolume(const DiskHandle &volume) const
{
    if (::flock(volume.fd, LOCK_UN) != 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Unlock Error"),
                    QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to unlock the volume.\nError %1: %2"),
                    errno);
        return false;
    }
    return true;
}

// Stops at the first mount that cannot be removed; those already unmounted are not mounted again.
// A disk with no mounts succeeds without doing anything.
bool RawDisk::dismountVolume(const DiskHandle &volume) const
{
    const char *title = QT_TRANSLATE_NOOP("RawDisk", "Dismount Error");
    const char *text =
        QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to dismount the volume.\nError %1: %2");
    const QString disk = diskName(volume.device);
    QList<Mount> all;
    int error = 0;
    if (disk.isEmpty() || !readMounts(&all, &error)) {
        reportError(title, text, disk.isEmpty() ? ENODEV : error);
        return false;
    }
    const QList<Mount> mounts = mountsOf(disk, all);
    // Nested mounts come later in the table: unmount them first. No lazy unmount: a
    // file system still in use must not stay alive while its sectors are overwritten.
    for (int i = mounts.size() - 1; i >= 0; --i) {
        qDebug() << "unmounting" << mounts[i].mountPoint;
        if (::umount2(QFile::encodeName(mounts[i].mountPoint).constData(), 0) != 0) {
            reportError(title, text, errno);
            return false;
        }
    }
    return true;
}

// access takes the flags of open(2), such as O_RDONLY or O_RDWR.
DiskHandle RawDisk::openPhysicalDrive(quint64 device, int access) const
{
    DiskHandle handle;
    const QString name = diskName(device);
    if (name.isEmpty()) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Device Error"), deviceOpenText, ENODEV);
        return handle;
    }
    int flags = access | O_CLOEXEC;
    // Exclusive: the kernel refuses while anything still has the disk or a partition mounted.
    if ((access & O_ACCMODE) != O_RDONLY)
        flags |= O_EXCL;
    handle.fd = ::open(QFile::encodeName(devicePath(name)).constData(), flags);
    if (handle.fd < 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Device Error"), deviceOpenText, errno);
        return handle;
    }
    handle.device = device;
    return handle;
}

// Returns 0 on failure, after a message, but also for an empty disk or file, without one.
// *sectorSize is written only on success.
quint64 RawDisk::sectorCount(const DiskHandle &disk, quint64 *sectorSize) const
{
    quint64 bytes = 0;
    quint64 sector = 0;
    int error = 0;
    struct stat st;
    if (::fstat(disk.fd, &st) != 0) {
        error = errno;
    } else if (S_ISBLK(st.st_mode)) {
        int logical = 0;
        // BLKGETSIZE64 gives bytes, and BLKSSZGET the logical sector size, the unit that the
        // caller's sector numbers have to be in.
        if (::ioctl(disk.fd, BLKGETSIZE64, &bytes) != 0 || ::ioctl(disk.fd, BLKSSZGET, &logical) != 0)
            error = errno;
        else
            sector = quint64(logical);
    } else if (S_ISREG(st.st_mode)) {
        // A disk image in a file: its length is the capacity.
        bytes = quint64(st.st_size);
        sector = 512;
    } else {
        error = ENOTTY;
    }
    if (error || sector == 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Device Error"),
                    QT_TRANSLATE_NOOP("RawDisk", "An error occurred when attempting to get the device's geometry.\nError %1: %2"),
                    error ? error : EINVAL);
        return 0;
    }
    if (sectorSize)
        *sectorSize = sector;
    // Rounds down, so an incomplete last sector does not count: a file of 1300 bytes has 2 sectors
    // of 512.
    return bytes / sector;
}

bool RawDisk::writeSectors(const DiskHandle &disk, const char *data, quint64 first, quint64 count,
                           quint64 sectorSize) const
{
    const quint64 limit = quint64(std::numeric_limits<off_t>::max());
    // Divides before multiplying, because the products could wrap around and pass a plain
    // comparison. With a 64-bit off_t and 512-byte sectors, first and count may each be at most
    // 2^54 - 1; the last test then covers their sum.
    if (sectorSize == 0 || first > limit / sectorSize || count > limit / sectorSize
        || first * sectorSize > limit - count * sectorSize) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Write Error"), writeText, EOVERFLOW);
        return false;
    }
    // For first 2, count 3 and 512-byte sectors the write starts at byte 1024 and covers 1536
    // bytes. A count of 0 skips the loop and succeeds.
    off_t offset = off_t(first * sectorSize);
    quint64 left = count * sectorSize;
    while (left > 0) {
        // At most 1 GiB per call, which fits both size_t and the signed result.
        const size_t step = size_t(qMin<quint64>(left, quint64(1) << 30));
        const ssize_t n = ::pwrite(disk.fd, data, step, offset);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 makes no progress and would repeat forever, so it ends the write as a full
        // device.
        if (n <= 0) {
            reportError(QT_TRANSLATE_NOOP("RawDisk", "Write Error"), writeText, n < 0 ? errno : ENOSPC);
            return false;
        }
        // pwrite() may take less than it was offered; the next round goes on right behind what was
        // accepted.
        data += n;
        offset += n;
        left -= quint64(n);
    }
    return true;
}

// writeSectors() may succeed with the data still in the kernel's cache. fsync() waits for it to
// reach the device and brings up errors that occur only then, so it belongs before any report of
// success.
bool RawDisk::flush(const DiskHandle &disk) const
{
    int rc;
    do {
        rc = ::fsync(disk.fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        reportError(QT_TRANSLATE_NOOP("RawDisk", "Write Error"), writeText, errno);
        return false;
    }
    return true;
}

// Does nothing for an image in a regular file, which has no kernel partition table to renew.
void RawDisk::rereadPartitions(const DiskHandle &disk) const
{
    struct stat st;
    if (::fstat(disk.fd, &st) != 0 || !S_ISBLK(st.st_mode))
        return;
    // The image is on the card either way; the kernel reads the table again at the next insert.
    if (::ioctl(disk.fd, BLKRRPART) != 0)
        qDebug() << "partition table not re-read:" << std::strerror(errno);
}

// Takes the handle by reference to reset it, so the closed descriptor number, which the kernel may
// soon give to another file, does not linger in it. Closing also drops a lock taken through the
// descriptor.
void RawDisk::closeHandle(DiskHandle &handle) const
{
    if (handle.fd >= 0)
        ::close(handle.fd);
    handle = DiskHandle();
}

// The disk's own label goes before those of its partitions, and the partitions are tried in name
// order. The result is empty when none has a label.
QString RawDisk::volumeLabel(const QString &devicePath) const
{
    const QString disk = QFileInfo(devicePath).fileName();
    QStringList names{disk};
    names << partitions(disk);
    const QString labelDir = m_dev + QStringLiteral("/disk/by-label");
    const QStringList labels = entries(labelDir);
    for (const QString &name : names) {
        for (const QString &label : labels) {
            // The links are relative, such as "../../sdb1"; symLinkTarget() makes the target
            // absolute, and its last part is compared with the kernel names.
            const QString target = QFileInfo(labelDir + QLatin1Char('/') + label).symLinkTarget();
            if (!target.isEmpty() && QFileInfo(target).fileName() == name)
                return unescapeLabel(label);
        }
    }
    return QString();
}

// stat() follows links, so what counts is the disk with the real file, not the one with the link
// to it.
bool RawDisk::holdsFile(quint64 device, const QString &filePath) const
{
    struct stat st;
    if (::stat(QFile::encodeName(filePath).constData(), &st) != 0)
        return false;
    const QString disk = diskName(device);
    if (disk.isEmpty())
        return false;
    if (deviceNumbers(disk).contains(quint64(st.st_dev)))
        return true;
    // File systems such as btrfs report a device number of their own: go by the mount's source.
    QList<Mount> all;
    if (!readMounts(&all, nullptr))
        return false;
    QList<Mount> same;
    for (const Mount &m : all)
        if (m.device == quint64(st.st_dev))
            same << m;
    // same holds only the mounts under the file's own device number, and the question is whether
    // one of them has the disk or a partition of it as its source.
    return !mountsOf(disk, same).isEmpty();
}
