#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>

// An open disk of the raw disk layer. The caller owns the descriptor and closes it
// with RawDisk::closeHandle.
struct DiskHandle
{
    int fd = -1;
    quint64 device = 0; // device number of the whole disk the descriptor belongs to
    bool isValid() const { return fd >= 0; }
};

// Raw access to whole disks below the file system: finds the drives that may be
// offered for writing, takes their file systems away, and writes sectors at
// 64-bit offsets. Every failing system call is reported at once in a modal critical
// box ("... Error", text ending in "Error <errno>: <system text>"); the caller only
// learns that it failed.
//
// The sysfs root, the device folder and the mount table are parameters so that the
// layer can run on a fixture tree whose "disks" are regular files.
class RawDisk
{
public:
    enum class Bus { Other, Usb, SdMmc, Sata };

    struct Drive
    {
        QString name;   // kernel name, e.g. "sdb"
        QString path;   // device file, e.g. "/dev/sdb"
        quint64 device = 0;
    };

    explicit RawDisk(const QString &sysfsRoot = QStringLiteral("/sys"),
                     const QString &deviceDir = QStringLiteral("/dev"),
                     const QString &mountInfo = QStringLiteral("/proc/self/mountinfo"));

    // The drives that may be written, sorted by name.
    QList<Drive> listDrives() const;
    // Whether the disk of this kernel name is offered for writing; gives its device number.
    bool acceptDrive(const QString &name, quint64 *device) const;
    // The device number of the disk of this kernel name ("File Error" on failure).
    bool queryDeviceNumber(const QString &name, quint64 *device) const;

    // The disk's file systems, opened read-only; the descriptor carries the lock.
    DiskHandle openVolume(quint64 device) const;
    bool lockVolume(const DiskHandle &volume) const;
    bool unlockVolume(const DiskHandle &volume) const;
    // Unmounts every file system on the disk and on its partitions.
    bool dismountVolume(const DiskHandle &volume) const;
    // The whole disk; opened exclusively when access includes writing (O_WRONLY, O_RDWR).
    DiskHandle openPhysicalDrive(quint64 device, int access) const;
    // Number of sectors, 0 on failure; sectorSize is written only on success.
    quint64 sectorCount(const DiskHandle &disk, quint64 *sectorSize) const;
    // Writes count * sectorSize bytes of data at byte offset first * sectorSize.
    bool writeSectors(const DiskHandle &disk, const char *data, quint64 first, quint64 count,
                      quint64 sectorSize) const;
    // Waits until everything written has reached the disk ("Write Error" on failure).
    bool flush(const DiskHandle &disk) const;
    // Lets the kernel read the new partition table; a refusal is only logged.
    void rereadPartitions(const DiskHandle &disk) const;
    void closeHandle(DiskHandle &handle) const;

    // The label of the first labelled file system on the disk of this device path.
    QString volumeLabel(const QString &devicePath) const;
    // Whether the file lies on the disk, one of its partitions or a device built on them.
    bool holdsFile(quint64 device, const QString &filePath) const;

    QString devicePath(const QString &name) const;
    static quint64 deviceNumber(quint32 major, quint32 minor);
    static bool parseDeviceNumber(const QByteArray &text, quint64 *device);

private:
    struct Mount
    {
        quint64 device = 0;
        QString mountPoint;
        QString sourceName;
    };

    QString blockDir(const QString &name) const;
    QString diskName(quint64 device) const;
    QStringList partitions(const QString &disk) const;
    QStringList holders(const QString &sysfsDir) const;
    QList<quint64> deviceNumbers(const QString &disk) const;
    Bus bus(const QString &name) const;
    bool isVirtual(const QString &name) const;
    bool isSystemDisk(const QString &name) const;
    QString diskOf(const QString &blockName) const;
    bool readMounts(QList<Mount> *mounts, int *error) const;
    QList<Mount> mountsOf(const QString &disk, const QList<Mount> &all) const;

    QString m_sysfs;
    QString m_dev;
    QString m_mountInfo;
};
