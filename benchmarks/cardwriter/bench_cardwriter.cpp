// The card writer's whole write path (read the image, unpack it once to check it, unpack
// it again and write, fsync) against a streaming pipeline that does the same work to the
// same pre-sized target:
//
//   bench_unpack_reference --check-first < payload | dd bs=512K conv=fsync,notrunc
//
// Both run as processes of their own under bench_peak, which gives the peak memory of
// each. The card writer's process is the real window on a fixture disk whose node is a
// regular file; its time runs from the answer to the write question to the result box,
// the pipeline's from its start to the end of dd. Printed per image size: the
// throughput of both (best of the iterations), the ratio card writer / pipeline (goal:
// at least 0.95) and the peak memory of both (goal for the card writer: under 64 MiB
// for any image size).
//
//   bench_cardwriter [--benchmark_filter=...] [folder]
//
// The folder should lie on the disk to be measured (default: the system's temporary
// folder). The image is a mix like a card's: half empty, a quarter packed data, a
// quarter text.

#include "diskfixture.h"
#include "mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>
#include <zlib.h>

namespace {

const qint64 MiB = 1024 * 1024;

// One MiB of the image: empty, random (like packed files) or text, chosen by the block's number.
void fillBlock(QByteArray &block, qint64 index)
{
    quint32 x = quint32(index) * 2654435761u + 7;
    const int kind = int((x >> 13) % 4);
    if (kind < 2) {
        block.fill('\0');
    } else if (kind == 2) {
        for (int i = 0; i < block.size(); ++i) {
            x = x * 1664525u + 1013904223u;
            block[i] = char(x >> 24);
        }
    } else {
        static const char *const words[] = {"kalvo ", "sensor ", "value=", "42 ", "relay\n", "timer ", "ON ", "OFF "};
        int i = 0;
        while (i < block.size()) {
            x = x * 1664525u + 1013904223u;
            for (const char *w = words[x >> 29]; *w && i < block.size(); ++w)
                block[i++] = *w;
        }
    }
}

// Writes the image (head, then the payload) and the payload alone, packed as a stream.
bool makeImage(const QString &imagePath, const QString &payloadPath, qint64 bytes)
{
    QFile image(imagePath), payload(payloadPath);
    if (!image.open(QIODevice::WriteOnly) || !payload.open(QIODevice::WriteOnly))
        return false;
    const char stated[4] = {char(bytes >> 24), char(bytes >> 16), char(bytes >> 8), char(bytes)};
    const QByteArray length(stated, 4);
    image.write("SOH\nNAME: bench\nVERSION: 1\nEOH\n" + length);
    payload.write(length);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    QByteArray block(int(MiB), '\0'), out(int(MiB), '\0');
    for (qint64 index = 0; index * MiB < bytes; ++index) {
        fillBlock(block, index);
        z.next_in = reinterpret_cast<Bytef *>(block.data());
        z.avail_in = uInt(block.size());
        const bool last = (index + 1) * MiB >= bytes;
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            const qint64 n = out.size() - qint64(z.avail_out);
            image.write(out.constData(), n);
            payload.write(out.constData(), n);
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
    }
    deflateEnd(&z);
    return image.flush() && payload.flush() && fsync(image.handle()) == 0 && fsync(payload.handle()) == 0;
}

// The target, written once in full so that both writers overwrite allocated blocks.
bool presize(const QString &node, qint64 bytes)
{
    QFile f(node);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray block(int(MiB), '\xEE');
    for (qint64 done = 0; done < bytes; done += MiB)
        f.write(block);
    return f.flush() && fsync(f.handle()) == 0;
}

struct Measured
{
    double seconds = -1;
    double peakMiB = 0;
    QByteArray output;
};

Measured underPeak(const QStringList &command)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString result = QDir::tempPath() + QString("/bench_peak-%1").arg(getpid());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(dir + "/bench_peak", QStringList{result} + command);
    Measured m;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return m;
    m.output = process.readAllStandardOutput();
    QFile f(result);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    QFile::remove(result);
    if (fields.size() == 2) {
        m.seconds = fields[0].toDouble();
        m.peakMiB = fields[1].toDouble() / 1024.0;
    }
    return m;
}

struct Summary
{
    double writerRate, pipelineRate, writerPeak, pipelinePeak;
};
std::map<qint64, Summary> summaries;

void BM_WritePathVsPipeline(benchmark::State &state)
{
    const qint64 bytes = state.range(0) * MiB;
    DiskFixture fx;
    fx.addDisk("sdb", DiskFixture::Usb, true, quint64(bytes) / 512, 0);
    const QString image = fx.root() + "/firmware.zimg";
    const QString payload = fx.root() + "/payload.bin";
    if (!makeImage(image, payload, bytes) || !presize(fx.node("sdb"), bytes)) {
        state.SkipWithError("cannot write the image or the target");
        return;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList writer{QCoreApplication::applicationFilePath(), "--write-child", fx.root(), image};
    const QStringList pipeline{"/bin/sh", "-c",
                               QString("'%1/bench_unpack_reference' --check-first < '%2' | dd of='%3' bs=512K "
                                       "conv=fsync,notrunc status=none")
                                   .arg(dir, payload, fx.node("sdb"))};
    double bestWriter = 1e30, bestPipeline = 1e30, writerPeak = 0, pipelinePeak = 0;
    for (auto _ : state) {
        const Measured w = underPeak(writer);
        const Measured p = underPeak(pipeline);
        const double writerSeconds = w.output.trimmed().toDouble();
        if (w.seconds < 0 || writerSeconds <= 0 || p.seconds < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(writerSeconds);
        bestWriter = qMin(bestWriter, writerSeconds);
        bestPipeline = qMin(bestPipeline, p.seconds);
        writerPeak = qMax(writerPeak, w.peakMiB);
        pipelinePeak = qMax(pipelinePeak, p.peakMiB);
    }
    const double mib = double(bytes) / MiB;
    const Summary s{mib / bestWriter, mib / bestPipeline, writerPeak, pipelinePeak};
    summaries[state.range(0)] = s;
    state.counters["writer_MiBps"] = s.writerRate;
    state.counters["pipeline_MiBps"] = s.pipelineRate;
    state.counters["ratio"] = s.writerRate / s.pipelineRate;
    state.counters["writer_peak_MiB"] = s.writerPeak;
    state.counters["pipeline_peak_MiB"] = s.pipelinePeak;
}

// The card writer's side: its window on the fixture disk, the write question answered
// with Yes, timed up to the result box.
int writeChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's warnings would drown the table; failures come as boxes.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[2]);
    MainWindow window(RawDisk(root + "/sys", root + "/dev", root + "/mountinfo"),
                      {"Kalvo-VANT-CardWriter", QString::fromLocal8Bit(argv[3])});
    QElapsedTimer clock;
    double seconds = -1;
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box->windowTitle() == "Achtung") {
            clock.start();
            box->button(QMessageBox::Yes)->click();
            return;
        }
        if (box->windowTitle() == "Fertig")
            seconds = double(clock.nsecsElapsed()) / 1e9;
        else
            std::fprintf(stderr, "%s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
        box->buttons().value(0)->click();
    });
    answerer.start();
    QMetaObject::invokeMethod(&window, "on_bttnWrite_clicked");
    std::printf("%.6f\n", seconds);
    return seconds > 0 ? 0 : 1;
}

} // namespace

BENCHMARK(BM_WritePathVsPipeline)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--write-child") == 0)
        return writeChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    if (argc > 1)
        qputenv("TMPDIR", QFile::encodeName(QDir(QString::fromLocal8Bit(argv[1])).absolutePath()));
    benchmark::RunSpecifiedBenchmarks();
    for (const auto &entry : summaries) {
        const Summary &s = entry.second;
        const double ratio = s.writerRate / s.pipelineRate;
        std::printf("%5lld MiB: card writer %.1f MiB/s, pipeline %.1f MiB/s, ratio %.3f (goal at least 0.95: %s); "
                    "peak memory card writer %.1f MiB (goal under 64: %s), pipeline %.1f MiB\n",
                    static_cast<long long>(entry.first), s.writerRate, s.pipelineRate, ratio,
                    ratio >= 0.95 ? "met" : "NOT met", s.writerPeak, s.writerPeak < 64 ? "met" : "NOT met",
                    s.pipelinePeak);
    }
    return 0;
}
