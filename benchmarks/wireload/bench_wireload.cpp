// The editor opening a project of two blocks joined by one wire with 2,000,
// 8,000, 16,000 and 100,000 corners into a shown tab, and closing the tab
// again. All four are opened in one run and printed against the
// 2,000-corner wire: times that grow with the corners give ratios near 4, 8
// and 50.
//
// Run it from the suite folder, where the block pictures are:
//   cd build/suite && ../benchmarks-bin/bench_wireload

#include "bigdiagram.h"

#include "appdir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int cornerCounts[] = {2000, 8000, 16000, 100000};

// A wire that runs back and forth in rows of 100 grid steps, 800 rows high.
QByteArray wireProject(int corners)
{
    QByteArray points;
    points.reserve(corners * 32);
    for (int k = 0; k < corners; ++k) {
        const int row = (k / 2) % 800;
        const bool right = (k / 2 + k) % 2 != 0;
        points += "<point x=\"" + QByteArray::number(right ? 1300 : 300) + "\" y=\"" +
                  QByteArray::number(200 + 10 * row) + "\"/>\n";
    }
    return "<!DOCTYPE mydocument>\n<kalvo><version>2.01c</version><components>"
           "<component><name>AND1</name><type>AND</type><top>10</top><left>10</left><variables/></component>"
           "<component><name>OR1</name><type>OR</type><top>10</top><left>200</left><variables/></component>"
           "</components><wire><wire><points>\n" +
           points +
           "</points><output>AND1</output><input>OR1</input><outputID>0</outputID><inputID>0</inputID>"
           "</wire></wire></kalvo>\n";
}

// Answers the boxes an open shows and notes when its count box came up.
class CountBoxWatch : public QObject
{
public:
    explicit CountBoxWatch(const QElapsedTimer &clock) : m_clock(clock)
    {
        connect(&m_timer, &QTimer::timeout, this, &CountBoxWatch::poll);
        m_timer.start(0);
    }
    qint64 shownAtNs = -1;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (shownAtNs < 0 && box->text().startsWith(QLatin1String("Anzahl Bausteine")))
            shownAtNs = m_clock.nsecsElapsed();
        box->done(0);
    }
    const QElapsedTimer &m_clock;
    QTimer m_timer;
};

struct Times
{
    double openMs = 0;  // from the start of the open to its count box
    double closeMs = 0; // deleting the view, as closing its tab does
};

// An open into a shown editor tab, drawn once, then closed.
Times openAndClose(const QString &path)
{
    Times t;
    auto *view = new GraphicsView;
    view->resize(1280, 800);
    view->show();
    QApplication::processEvents();
    QElapsedTimer clock;
    {
        CountBoxWatch watch(clock);
        clock.start();
        view->open(path, true, QString());
        t.openMs = watch.shownAtNs / 1e6;
    }
    view->viewport()->repaint();
    clock.restart();
    delete view;
    t.closeMs = clock.nsecsElapsed() / 1e6;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return t;
}

void BM_WireLoad(benchmark::State &state)
{
    QTemporaryDir folder;
    QStringList paths;
    for (int corners : cornerCounts) {
        const QString path = folder.filePath(QStringLiteral("wire%1.kvox").arg(corners));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(wireProject(corners));
        paths << path;
    }
    Times sum[std::size(cornerCounts)];
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(cornerCounts); ++i) {
            const Times t = openAndClose(paths.at(int(i)));
            sum[i].openMs += t.openMs;
            sum[i].closeMs += t.closeMs;
        }
    }
    const double runs = double(state.iterations());
    for (size_t i = 0; i < std::size(cornerCounts); ++i) {
        const std::string n = std::to_string(cornerCounts[i]);
        state.counters["open_ms_" + n] = sum[i].openMs / runs;
        state.counters["close_ms_" + n] = sum[i].closeMs / runs;
        if (i > 0) {
            state.counters["open_ratio_" + n + "_2000"] = sum[i].openMs / sum[0].openMs;
            state.counters["close_ratio_" + n + "_2000"] = sum[i].closeMs / sum[0].closeMs;
        }
    }
}

} // namespace

BENCHMARK(BM_WireLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!QFile::exists(appDir + QStringLiteral("gfx/icon/AND.svg"))) {
        fprintf(stderr, "Start bench_wireload in the suite folder (build/suite), where gfx/icon is.\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
