/*
 * Runs a batch file through the shell and forwards its output while a local event loop keeps the
 * window alive. Each run's process group is recorded for as long as that loop turns, and
 * KillProcessByName, called from a handler inside the loop, picks its targets by looking for those
 * groups in /proc. Output passes through a decoder that evens out line ends before it reaches the
 * caller.
 */
#include "process.h"

#include "vcl.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTextCodec>
#include <QTextDecoder>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Process groups of the runs going on now (a run's shell leads its group).
QSet<qint64> &runningGroups()
{
    static QSet<qint64> groups;
    return groups;
}

class GroupLeaderProcess : public QProcess {
protected:
    // Runs in the child before the shell is executed, so the group id equals the shell's process
    // id and whatever the shell starts inherits it.
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// Turns the raw output into text line by line: CR LF and lone CR both end a
// line; a CR at the end of a chunk waits for the next one.
class OutputText {
public:
    QString take(const QByteArray &bytes)
    {
        // The CR held back is put in front of the new text: "a\r" then "\nb" gives "a" and "\nb",
        // one line end instead of two.
        QString text = m_pendingCR ? QStringLiteral("\r") : QString();
        text += m_decoder->toUnicode(bytes);
        m_pendingCR = text.endsWith(QLatin1Char('\r'));
        if (m_pendingCR)
            text.chop(1);
        return normalise(text);
    }
    // A CR still held when the output ends has no LF to wait for and becomes a line end.
    QString finish()
    {
        const QString rest = m_pendingCR ? QStringLiteral("\n") : QString();
        m_pendingCR = false;
        return rest;
    }

private:
    static QString normalise(QString text)
    {
        // The pairs must go first; otherwise each CR LF would turn into two line ends.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
    // The decoder keeps its state between calls, so a multibyte character split across two chunks
    // still comes out whole.
    std::unique_ptr<QTextDecoder> m_decoder{QTextCodec::codecForLocale()->makeDecoder()};
    bool m_pendingCR = false;
};


// Gives -1 when the process has gone or its line cannot be parsed; no recorded group matches that.
qint64 processGroupOf(const QString &pidDir)
{
    QFile stat(pidDir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    // With the name cut off, " S 1 42 ..." splits into S, 1 and 42, so the group is at index 2.
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 3)
        return -1;
    bool ok = false;
    const qint64 pgrp = fields.at(2).toLongLong(&ok);
    return ok ? pgrp : -1;
}

QStringList namesOf(const QString &pidDir)
{
    QStringList names;
    const QString exe = QFile::symLinkTarget(pidDir + QStringLiteral("/exe"));
    if (!exe.isEmpty())
        names << QFileInfo(exe).fileName();
    // The kernel shortens this name to 15 characters, so a longer program name can match only
    // through the exe link.
    QFile comm(pidDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        names << QString::fromLocal8Bit(comm.readAll()).trimmed();
    return names;
}

} // namespace

int RunCaptured(const QString &batchFile, const std::function<void(const QString &)> &append)
{
    const QString directory = QDir::currentPath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = environment.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"), path.isEmpty() ? directory : directory + QLatin1Char(':') + path);

    GroupLeaderProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);

    OutputText output;
    auto forward = [&] {
        const QString text = output.take(process.readAll());
        if (!text.isEmpty())
            append(text);
    };
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyRead, &loop, forward);
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);

    const QString shell = QStringLiteral("/bin/sh");
    process.start(shell, {batchFile});
    if (!process.waitForStarted(-1)) {
        const int code = QFileInfo(shell).isExecutable() ? EIO : ENOENT;
        throw EOSError(code, process.errorString());
    }

    const qint64 group = process.processId();
    runningGroups().insert(group);
    // A short run may end while waitForStarted() is still waiting. Its quit() then comes before
    // exec() and is lost, so entering the loop would hang.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    runningGroups().remove(group);

    // Picks up output that is still buffered, before finish() settles a held CR.
    forward();
    const QString rest = output.finish();
    if (!rest.isEmpty())
        append(rest);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void KillProcessByName(const QString &name)
{
    const QSet<qint64> &groups = runningGroups();
    if (groups.isEmpty())
        return;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : pids) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == ::getpid())
            continue;
        const QString pidDir = QStringLiteral("/proc/") + entry;
        // The group is checked before the name, so a program of the same name started elsewhere is
        // passed over.
        if (!groups.contains(processGroupOf(pidDir)))
            continue;
        for (const QString &candidate : namesOf(pidDir)) {
            if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                // Both names often match the same process; one signal is enough.
                break;
            }
        }
    }
}
