/*
 * Reads and writes a package, which is a text head with a table of names and sizes, followed by
 * the entries' bytes back to back. For reading, open() parses the head, and lookups by name then
 * seek to the data start plus the entry's offset. For writing, open() empties the file, the header
 * values and entries are queued in memory, and write() starts a thread that puts them out. That
 * thread works on the package's own file, header and entry list through pointers, so these must
 * stay untouched until its progress is final or close() has returned.
 */
#include "kvofat.h"

#include "plainname.h"

#include <QDebug>
#include <QFileInfo>
#include <climits>

namespace {

// The writer sleeps 10 ms between chunks of a file entry, so this size also limits its speed to
// about 100 KB a second: a file of 1 MB is 1024 chunks and takes at least some 10 seconds.
const int ChunkSize = 1024;

// Head lines are written as Latin-1; a zero byte ends a line's text.
QString headLine(const QByteArray &raw)
{
    int end = raw.indexOf('\0');
    if (end < 0)
        end = raw.size();
    return QString::fromLatin1(raw.constData(), end);
}

// Takes off one "\n" and then one "\r", in that order, so both "v\n" and "v\r\n" give "v".
QString withoutLineEnd(QString line)
{
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool hasLineEnd(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

KVOFatThread::KVOFatThread(QList<KVOFatEntry *> *entries, QMap<QString, QString> *header,
                           QFile *file, QObject *parent)
    : QThread(parent), m_entries(entries), m_header(header), m_file(file)
{
}

bool KVOFatThread::writeBytes(const QByteArray &bytes)
{
    // Flushed after each step, so that a full disk shows up at the step that caused it and not
    // only when the file is closed.
    if (m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        qDebug() << "package write failed:" << m_file->errorString();
        m_failed = true;
        return false;
    }
    return true;
}

// Only marks the failure. The caller must still return through finish(), which closes the file and
// turns the mark into the final progress value.
void KVOFatThread::sourceFailed(int entry)
{
    m_failedEntry = entry;
    m_failed = true;
}

// An interruption request is noticed only here and is treated as a failure, so run() has to check
// m_failed after each call.
void KVOFatThread::pause()
{
    msleep(10);
    if (isInterruptionRequested())
        m_failed = true;
}

void KVOFatThread::run()
{
    m_failed = false;
    m_error = 0;
    m_failedEntry = -1;
    m_progress = 0;

    if (!m_file->isOpen() || !m_file->isWritable() || !m_file->seek(0)) {
        // Nothing is written; the waiting window still gets a final value.
        m_error = 1;
        m_failed = true;
        m_progress = Failed;
        return;
    }

    // The progress goes above 99 only at the very end, after the file is closed,
    // since that is the moment the window may release the package.
    auto finish = [this]() {
        // A file error is kept until it is reset, so this also catches one from an earlier step.
        // It has to be read before close(), which resets it.
        if (m_file->error() != QFileDevice::NoError)
            m_failed = true;
        m_file->close();
        m_progress = m_failed ? Failed : quint8(100);
    };

    if (!writeBytes("SOH\n"))
        return finish();

    const QStringList keys = m_header->keys();
    for (int i = 0; i < keys.size(); ++i) {
        QByteArray line = (keys.at(i) + QLatin1Char(':') + m_header->value(keys.at(i))).toLatin1();
        line += '\n';
        if (!writeBytes(line))
            return finish();
        // The header takes the progress from 0 to 30: three keys give 10, 20 and 30.
        m_progress = quint8(30 * (i + 1) / keys.size());
        if (i + 1 < keys.size()) {
            pause();
            if (m_failed)
                return finish();
        }
    }
    if (!writeBytes("SOFAT\n"))
        return finish();
    pause();
    if (m_failed)
        return finish();

    const int count = m_entries->size();
    for (int i = 0; i < count; ++i) {
        KVOFatEntry *entry = m_entries->at(i);
        // Text is written as Latin-1, one byte for each QChar, so its length is also its size in
        // bytes. A source file that does not exist has size 0 here and is reported when the data
        // part tries to open it.
        qint64 size = entry->fromText ? entry->text.size() : QFileInfo(entry->sourcePath).size();
        if (size > INT_MAX) {
            qDebug() << "entry too large for a package:" << entry->name;
            sourceFailed(i);
            return finish();
        }
        entry->size = int(size);
        if (!writeBytes((entry->name + QLatin1Char('|') + QString::number(entry->size)).toLatin1() + '\n'))
            return finish();
        // The table takes the progress from 30 to 60: four entries give 37, 45, 52 and 60.
        m_progress = quint8(30 + 30 * (i + 1) / count);
        if (i + 1 < count) {
            pause();
            if (m_failed)
                return finish();
        }
    }
    if (!writeBytes("EOFAT\nEOH\n"))
        return finish();
    if (count == 0)
        return finish();
    pause();
    if (m_failed)
        return finish();

    for (int i = 0; i < count; ++i) {
        KVOFatEntry *entry = m_entries->at(i);
        // Since i stays below count, this stays below 100, which is kept for finish(). Four
        // entries give 60, 70, 80 and 90.
        m_progress = quint8(60 + 40 * i / count);
        if (entry->fromText) {
            if (!writeBytes(entry->text.toLatin1()))
                return finish();
        } else {
            QFile source(entry->sourcePath);
            if (!source.open(QIODevice::ReadOnly)) {
                qDebug() << "cannot read" << entry->sourcePath;
                sourceFailed(i);
                return finish();
            }
            pause();
            if (m_failed)
                return finish();
            // Exactly the size listed in the table, so the offsets of the
            // following entries stay right even if the file changed meanwhile.
            qint64 remaining = entry->size;
            // An entry of 2500 bytes is copied as 1024, 1024 and 452 bytes, with a pause after the
            // first two. An entry of size 0 passes once with an empty chunk and leaves at the
            // check below, which is why an empty chunk is an error only while bytes remain.
            for (;;) {
                const QByteArray chunk = source.read(qMin<qint64>(ChunkSize, remaining));
                if (chunk.isEmpty() && remaining > 0) {
                    qDebug() << "source ended early:" << entry->sourcePath;
                    sourceFailed(i);
                    return finish();
                }
                if (!writeBytes(chunk))
                    return finish();
                remaining -= chunk.size();
                if (remaining == 0)
                    break;
                pause();
                if (m_failed)
                    return finish();
            }
        }
        if (i + 1 < count) {
            pause();
            if (m_failed)
                return finish();
        }
    }
    finish();
}

KVOFat::KVOFat(QObject *parent) : QObject(parent) {}

KVOFat::~KVOFat()
{
    // A running writer uses the file, the header and the entries of this object.
    if (m_writer) {
        // Waits for the package to be finished and does not interrupt the writer; close() is the
        // call that cuts a write short. The writer has no QObject parent, so it is deleted by
        // hand.
        m_writer->wait();
        delete m_writer;
    }
    m_file.close();
    qDeleteAll(m_entries);
}

// The name index points to the same entries as the list, so both must be emptied together.
// Pointers taken from entries() are invalid afterwards.
void KVOFat::clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    m_byName.clear();
    m_header.clear();
    m_dataStart = 0;
}

bool KVOFat::open(const QString &path, bool forWrite)
{
    // The wait comes first because clear() deletes the entries a running writer still uses.
    if (m_writer)
        m_writer->wait();
    m_file.close();
    clear();
    m_path = path;
    m_writeMode = forWrite;
    m_file.setFileName(path);
    if (forWrite)
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    return readHeader();
}

bool KVOFat::readHeader()
{
    if (!m_file.seek(0))
        return false;
    if (!m_file.readLine().startsWith("SOH"))
        return false;

    bool inTable = false;
    bool endFound = false;
    qint64 sum = 0;
    QString line = headLine(m_file.readLine());
    for (;;) {
        // Tested before the end of the file, so that an "EOH" on the very last line still counts
        // as found.
        if (line.trimmed() == QLatin1String("EOH")) {
            endFound = true;
            break;
        }
        if (m_file.atEnd())
            break;
        if (inTable) {
            if (line.startsWith(QLatin1String("EOFAT"))) {
                inTable = false;
            } else {
                const QStringList parts = line.split(QLatin1Char('|'));
                // A table line without exactly one "|" is skipped and takes up no room in the
                // offsets.
                if (parts.size() == 2) {
                    bool ok = false;
                    // The size still carries the line end, hence the trimming. Text that is no
                    // valid integer counts as 0, so the entry stays listed and the following
                    // offsets do not move.
                    int size = parts.at(1).trimmed().toInt(&ok);
                    if (!ok)
                        size = 0;
                    // Offsets must stay inside the data and fit the table's integers.
                    if (size < 0 || sum + size > INT_MAX) {
                        qDebug() << "bad entry size in package" << m_path;
                        return false;
                    }
                    auto *entry = new KVOFatEntry;
                    entry->name = parts.at(0);
                    entry->size = size;
                    // The offset is the sum of the sizes before it, counted from the data start:
                    // sizes 10, 5 and 7 give offsets 0, 10 and 15. The table's order must
                    // therefore match the order of the data.
                    entry->offset = int(sum);
                    m_entries.append(entry);
                    m_byName[entry->name].append(entry);
                    sum += size;
                }
            }
        } else if (line.startsWith(QLatin1String("SOFAT"))) {
            inTable = true;
        } else {
            // Split at the first colon, so a value may hold more of them: "a:b:c" gives key "a"
            // and value "b:c". A line without a colon is ignored, and a repeated key keeps its
            // last value.
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon >= 0)
                m_header.insert(line.left(colon), withoutLineEnd(line.mid(colon + 1)));
        }
        line = headLine(m_file.readLine());
    }
    if (!endFound || m_file.pos() > INT_MAX)
        return false;
    // The line with "EOH" has just been read, so the position is the first byte of the data.
    m_dataStart = int(m_file.pos());
    // At least one byte must follow the head; a package whose entries are all empty gives false.
    return m_file.size() > m_file.pos();
}

QString KVOFat::header(const QString &key)
{
    return m_header[key];
}

bool KVOFat::listEntries(QStringList *names) const
{
    // Appends to what the list already holds. A name used by several entries appears once for each
    // of them.
    for (const KVOFatEntry *entry : m_entries)
        names->append(entry->name);
    return true;
}

QVector<const KVOFatEntry *> KVOFat::entriesNamed(const QString &name) const
{
    return m_byName.value(name);
}

qint64 KVOFat::announcedSize(const QString &name) const
{
    qint64 sum = 0;
    for (const KVOFatEntry *entry : entriesNamed(name))
        sum += entry->size;
    return sum;
}

QByteArray KVOFat::read(const QString &name)
{
    QByteArray result;
    if (m_writeMode || !m_file.isOpen())
        return result;
    // Every entry of that name, in table order, one after the other.
    for (const KVOFatEntry *entry : entriesNamed(name)) {
        if (!m_file.seek(qint64(m_dataStart) + entry->offset))
            continue;
        qint64 remaining = entry->size;
        while (remaining > 0) {
            const QByteArray chunk = m_file.read(qMin<qint64>(ChunkSize, remaining));
            // The data ended before the announced size. What was read is kept, so the result can
            // be shorter than announcedSize().
            if (chunk.isEmpty())
                break;
            result += chunk;
            remaining -= chunk.size();
        }
    }
    return result;
}

bool KVOFat::extract(const QString &name, const QString &destPath)
{
    if (m_writeMode || !m_file.isOpen())
        return false;
    // The first entry of that name whose destination opens.
    for (const KVOFatEntry *entry : entriesNamed(name)) {
        QFile dest(destPath);
        if (!dest.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        bool ok = m_file.seek(qint64(m_dataStart) + entry->offset);
        qint64 remaining = entry->size;
        while (ok && remaining > 0) {
            const QByteArray chunk = m_file.read(qMin<qint64>(ChunkSize, remaining));
            if (chunk.isEmpty() || dest.write(chunk) != chunk.size())
                ok = false;
            remaining -= chunk.size();
        }
        // Flushed before closing, so that a failed write is noticed here and the incomplete file
        // is removed instead of being reported as extracted.
        if (ok && !dest.flush())
            ok = false;
        dest.close();
        if (!ok) {
            dest.remove();
            return false;
        }
        return true;
    }
    return false;
}

bool KVOFat::setHeader(const QString &key, const QString &value)
{
    // A key with ":" or a line end, or a value with a line end, would read back
    // as something else.
    if (key.contains(QLatin1Char(':')) || hasLineEnd(key) || hasLineEnd(value))
        return false;
    // Header values are stored only in write mode; when reading, a valid pair changes nothing and
    // still gives true.
    if (m_writeMode)
        m_header.insert(key, value);
    return true;
}

bool KVOFat::addString(const QString &content, const QString &name, bool flag)
{
    // A "|" or a line end in the name would break the entry's "name|size" line, and the reader
    // would skip it or misread it.
    if (!m_writeMode || name.contains(QLatin1Char('|')) || hasLineEnd(name))
        return false;
    auto *entry = new KVOFatEntry;
    entry->name = name;
    entry->fromText = true;
    entry->text = content;
    entry->size = content.size();
    entry->flag = flag;
    m_entries.append(entry);
    return true;
}

bool KVOFat::addFile(const QString &sourcePath, const QString &name, bool flag)
{
    if (!m_writeMode || name.contains(QLatin1Char('|')) || hasLineEnd(name))
        return false;
    // The size stays 0 until the writer measures the file, so the source must remain in place
    // until the write has ended.
    auto *entry = new KVOFatEntry;
    entry->name = name;
    entry->sourcePath = sourcePath;
    entry->flag = flag;
    m_entries.append(entry);
    return true;
}

bool KVOFat::write()
{
    if (m_writer) {
        // Only one writer may use the file at a time. A finished one is replaced, which makes a
        // pointer from an earlier writer() call invalid.
        if (m_writer->isRunning())
            return false;
        delete m_writer;
    }
    m_writer = new KVOFatThread(&m_entries, &m_header, &m_file);
    // True means only that the thread was started; the outcome comes through its progress. The
    // writer closes the file at its end, so another write() needs a new open(), or it ends with
    // error 1.
    m_writer->start(QThread::InheritPriority);
    return true;
}

void KVOFat::close()
{
    if (m_writer && m_writer->isRunning()) {
        // The writer sees the request at its next pause, marks the write as failed and closes the
        // file. If no pause is left, the package is still completed.
        m_writer->requestInterruption();
        m_writer->wait();
    }
    m_file.close();
}

QString KVOFat::entryFileName(const QString &entryName, const QString &prefix)
{
    // With prefix "images", the entry "images/a.png" is checked as "a.png", while
    // "imagesold/a.png" gives an empty text because the slash belongs to the prefix.
    const QString start = prefix + QLatin1Char('/');
    if (!entryName.startsWith(start))
        return QString();
    const QString file = entryName.mid(start.size());
    return isPlainFileName(file) ? file : QString();
}
