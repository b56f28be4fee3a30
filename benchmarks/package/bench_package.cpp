// The viewer's open of packages of 10,000 and 100,000 one-byte pictures: the
// package's head, the unpacking of every picture into the picture folder and
// the (small) document. The pair is measured in one run and printed as a
// ratio (100,000 / 10,000); an open that grows linearly gives about 10.
//
//   ../benchmarks-bin/bench_package [--benchmark_filter=...]

#include "mainwindow.h"
#include "picturefolders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

// The package is written byte for byte: the writer's pauses would make a
// package of 100,000 entries take an hour.
QString packagePath(int entries)
{
    static QTemporaryDir folder;
    static std::map<int, QString> paths;
    auto found = paths.find(entries);
    if (found != paths.end())
        return found->second;
    const QByteArray document = "<KalvoVantDesignerProject><pagex>320</pagex><pagey>240</pagey><Pages><page>"
                                "<name>Eins</name><id>AAAAAAAAAAAAAAAA</id></page></Pages></KalvoVantDesignerProject>";
    QByteArray head = "SOH\nVersion:2.01c\nSOFAT\nproject|" + QByteArray::number(document.size()) + '\n';
    for (int i = 0; i < entries; ++i)
        head += "icons/e" + QByteArray::number(i) + ".png|1\n";
    head += "EOFAT\nEOH\n";
    const QString path = folder.filePath(QStringLiteral("p%1.kvod").arg(entries));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(head);
    file.write(document);
    file.write(QByteArray(entries, 'x'));
    paths[entries] = path;
    return path;
}

double openMs(int entries)
{
    const QString path = packagePath(entries);
    MainWindow window;
    window.messagePort = 1; // nothing listens; the client is never used
    QElapsedTimer clock;
    clock.start();
    const bool opened = window.open(path);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!opened || window.pageList().size() != 1)
        return -1;
    return ms;
}

void BM_ViewerOpenPair(benchmark::State &state)
{
    QTemporaryDir programDir;
    PictureFolders::setProgramDir(programDir.path());
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small += openMs(10000);
        large += openMs(100000);
    }
    PictureFolders::setProgramDir(QString());
    const double runs = double(state.iterations());
    state.counters["ms_10000"] = small / runs;
    state.counters["ms_100000"] = large / runs;
    state.counters["ratio_100000_10000"] = large / small;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

BENCHMARK(BM_ViewerOpenPair)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char *> qtArgs{argv[0], platform, offscreen};
    int qtArgc = int(qtArgs.size());
    QApplication app(qtArgc, qtArgs.data());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
