#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <atomic>

// One named entry of a package: queued for writing (text or file) or read from
// a package's table (offset and size).
struct KVOFatEntry
{
    QString sourcePath;
    QString name;
    bool fromText = false;
    QString text;
    int offset = 0;
    int size = 0;
    bool flag = false; // stored for the callers, never read
};

// Writes a package in small steps with a pause after each, so that saving
// costs the disk and the processor little while the window shows the progress.
// progress() is the only value the window reads while the writer runs: 0 to 100,
// 100 once the package is complete and closed, 255 once a failed write has ended.
class KVOFatThread : public QThread
{
    Q_OBJECT
public:
    KVOFatThread(QList<KVOFatEntry *> *entries, QMap<QString, QString> *header, QFile *file,
                 QObject *parent = nullptr);

    quint8 progress() const { return m_progress.load(); }
    // Valid once the progress is final.
    bool failed() const { return m_failed.load(); }
    // 0, or 1 when the package file could not be positioned at its start.
    int error() const { return m_error.load(); }
    // Valid once the progress is final: the index of the file entry whose
    // source could not be read whole, or -1.
    int failedEntry() const { return m_failedEntry.load(); }

    static constexpr quint8 Failed = 255;

protected:
    void run() override;

private:
    bool writeBytes(const QByteArray &bytes);
    void pause();
    void sourceFailed(int entry);

    QList<KVOFatEntry *> *m_entries;
    QMap<QString, QString> *m_header;
    QFile *m_file;
    std::atomic<bool> m_failed{false};
    std::atomic<quint8> m_progress{0};
    std::atomic<int> m_error{0};
    std::atomic<int> m_failedEntry{-1};
};

// The .kvod project package: a text head ("SOH", sorted "key:value" lines,
// "SOFAT", "name|size" lines, "EOFAT", "EOH") followed by the raw entries.
class KVOFat : public QObject
{
    Q_OBJECT
public:
    explicit KVOFat(QObject *parent = nullptr);
    ~KVOFat() override;

    bool open(const QString &path, bool forWrite);
    bool readHeader();
    QString header(const QString &key);
    bool listEntries(QStringList *names) const;
    QByteArray read(const QString &name);
    // The bytes the table announces for name: the sum over all entries of
    // that name, which is the most read() can return.
    qint64 announcedSize(const QString &name) const;
    bool extract(const QString &name, const QString &destPath);

    bool setHeader(const QString &key, const QString &value);
    bool addString(const QString &content, const QString &name, bool flag = false);
    bool addFile(const QString &sourcePath, const QString &name, bool flag = false);
    bool write();
    void close();

    // The writer of the last write(), null before.
    KVOFatThread *writer() const { return m_writer; }
    int dataStart() const { return m_dataStart; }
    const QList<KVOFatEntry *> &entries() const { return m_entries; }

    // For an entry named prefix + "/" + file name: that file name when it is a
    // plain file name, else an empty text. The only way entry names reach paths.
    static QString entryFileName(const QString &entryName, const QString &prefix);

private:
    void clear();
    // The entries of name in table order; empty for a name no entry has.
    QVector<const KVOFatEntry *> entriesNamed(const QString &name) const;

    bool m_writeMode = false;
    QFile m_file;
    QString m_path;
    QMap<QString, QString> m_header;
    QList<KVOFatEntry *> m_entries;
    // Read entries by name, each list in table order: a package of many
    // pictures is unpacked entry by entry, so a lookup must not walk the table.
    QHash<QString, QVector<const KVOFatEntry *>> m_byName;
    KVOFatThread *m_writer = nullptr;
    int m_dataStart = 0;
};
