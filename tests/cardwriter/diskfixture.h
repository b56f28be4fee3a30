#pragma once

#include "rawdisk.h"

#include <QByteArray>
#include <QMap>
#include <QTemporaryDir>

// A sysfs tree, a device folder and a mount table in a temporary folder; the device
// nodes are regular files.
class DiskFixture
{
public:
    static const char *const Usb;
    static const char *const Sata;
    static const char *const Mmc;
    static const char *const Nvme;
    static const char *const Virtual;

    DiskFixture();

    QString root() const { return m_dir.path(); }
    QString sysfs() const { return root() + "/sys"; }
    QString dev() const { return root() + "/dev"; }
    QString mountInfo() const { return root() + "/mountinfo"; }
    RawDisk disk() const { return RawDisk(sysfs(), dev(), mountInfo()); }

    // A whole disk below the given device path, with a device node of nodeBytes
    // bytes filled with the fill byte (no node when nodeBytes is negative).
    void addDisk(const QString &name, const QString &busPath, bool removable, quint64 sectors = 4096,
                 qint64 nodeBytes = 0, char fill = '\xEE');
    void addPartition(const QString &disk, const QString &partition);
    void setAttribute(const QString &blockDir, const QString &attribute, const QByteArray &value);
    void removeAttribute(const QString &blockDir, const QString &attribute);
    // Makes a device built on the partition or disk (a mapped device), listed as its holder.
    void addHolder(const QString &below, const QString &holder);
    void setDeviceNumber(const QString &name, quint64 device);
    void addMount(const QString &name, const QString &mountPoint);
    void addLabel(const QString &encodedLabel, const QString &name);
    quint64 device(const QString &name) const { return m_devices.value(name); }
    QString sysfsDir(const QString &name) const { return m_dirs.value(name); }
    QString node(const QString &name) const { return dev() + "/" + name; }

    // An image file: the head text, then the payload as qCompress packs it.
    QString writeImage(const QString &fileName, const QByteArray &head, const QByteArray &payload) const;
    QString writeFile(const QString &fileName, const QByteArray &content) const;
    QByteArray readNode(const QString &name) const;

    static QByteArray pattern(int bytes, quint32 seed = 1);
    static QByteArray standardHead();

private:
    void writeText(const QString &path, const QByteArray &content) const;

    QTemporaryDir m_dir;
    quint32 m_nextMinor = 0;
    QMap<QString, quint64> m_devices;
    QMap<QString, QString> m_dirs;
};
