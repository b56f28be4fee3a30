// Writes an image to a regular file through the raw disk layer, in the card writer's
// chunks, and compares the time with dd writing the same bytes (bs=512K conv=fsync) in
// the same run. Goal: at least 0.9 of dd's throughput.
//
//   bench_cardwriter [--size MiB] [--runs N] [folder]
//
// The folder should lie on the disk to be measured (default: the system's temporary
// folder, which may be in memory).

#include "imagewrite.h"
#include "rawdisk.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.flush();
    return ::fsync(f.handle()) == 0;
}

// Seconds to write the image through the layer, fsync included; negative on failure.
double throughLayer(const QString &root, const QByteArray &image)
{
    const QString node = root + "/dev/bench";
    QFile::remove(node);
    QFile target(node);
    if (!target.open(QIODevice::WriteOnly) || !target.resize(image.size()))
        return -1;
    target.close();
    const RawDisk disk(root + "/sys", root + "/dev", root + "/mountinfo");
    QElapsedTimer timer;
    timer.start();
    DiskHandle h = disk.openPhysicalDrive(RawDisk::deviceNumber(240, 0), O_WRONLY);
    if (!h.isValid())
        return -1;
    const ChunkRun run = writeImageChunks(disk, h, image, 512, [](quint64, quint64) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    });
    const bool ok = run == ChunkRun::Complete && disk.flush(h);
    disk.closeHandle(h);
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(node);
    return ok ? seconds : -1;
}

double throughDd(const QString &root, const QString &source)
{
    const QString out = root + "/dd.out";
    QFile::remove(out);
    QElapsedTimer timer;
    timer.start();
    const int rc = QProcess::execute("dd", {"if=" + source, "of=" + out, "bs=512K", "conv=fsync", "status=none"});
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(out);
    return rc == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"size", "Image size in MiB (default 256).", "MiB", "256"});
    parser.addOption({"runs", "Runs of each writer; the best one counts (default 3).", "N", "3"});
    parser.addPositionalArgument("folder", "Where the files are written.");
    parser.process(app);

    const QString base = parser.positionalArguments().value(0, QDir::tempPath());
    QTemporaryDir dir(base + "/bench_cardwriter-XXXXXX");
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 2;
    }
    const qint64 bytes = parser.value("size").toLongLong() * 1024 * 1024;
    const int runs = qMax(1, parser.value("runs").toInt());

    // The layer finds the "card" through a small sysfs tree.
    const QString root = dir.path();
    QDir(root).mkpath("sys/block/bench");
    QDir(root).mkpath("dev");
    writeFile(root + "/sys/block/bench/dev", "240:0\n");
    writeFile(root + "/mountinfo", QByteArray());

    QByteArray image(int(bytes), '\0');
    quint32 x = 12345;
    for (qint64 i = 0; i < bytes; i += 4) {
        x = x * 1664525u + 1013904223u;
        std::memcpy(image.data() + i, &x, size_t(qMin<qint64>(4, bytes - i)));
    }
    const QString source = root + "/image.raw";
    if (!writeFile(source, image)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 2;
    }

    double bestLayer = 1e30, bestDd = 1e30;
    for (int run = 0; run < runs; ++run) {
        const double layer = throughLayer(root, image);
        const double dd = throughDd(root, source);
        if (layer < 0 || dd < 0) {
            std::fprintf(stderr, "run %d failed (layer %.3f s, dd %.3f s)\n", run + 1, layer, dd);
            return 2;
        }
        std::printf("run %d: layer %.3f s, dd %.3f s\n", run + 1, layer, dd);
        bestLayer = qMin(bestLayer, layer);
        bestDd = qMin(bestDd, dd);
    }
    const double mib = double(bytes) / (1024.0 * 1024.0);
    const double layerRate = mib / bestLayer;
    const double ddRate = mib / bestDd;
    const double ratio = layerRate / ddRate;
    std::printf("image %.0f MiB in %s, best of %d runs\n", mib, qPrintable(base), runs);
    std::printf("layer: %.1f MiB/s\n", layerRate);
    std::printf("dd:    %.1f MiB/s\n", ddRate);
    std::printf("ratio: %.3f (goal at least 0.9): %s\n", ratio, ratio >= 0.9 ? "met" : "NOT met");
    return ratio >= 0.9 ? 0 : 1;
}
