/*
 * Starts the test program a second time as a child process inside a temporary folder and passes
 * its exit code on. An environment variable, set for the child alone, tells the two runs apart;
 * main has to ask isInside() first, or each run would start another.
 */
#include "tempworkdir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {
const char marker[] = "KALVO_TEST_IN_TEMP_WORKDIR";
}

namespace TempWorkDir {

bool isInside()
{
    return qEnvironmentVariableIsSet(marker);
}

int rerunInside(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // -1 waits without a time limit. The folder is deleted with `dir`, so this must not return
    // before the child has ended.
    if (!run.waitForStarted() || !run.waitForFinished(-1))
        return 1;
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}

} // namespace TempWorkDir
