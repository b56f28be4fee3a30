// Shared by the editor's benchmarks: running the event loop until it has
// nothing left to do, and counting the paints of the diagram views, so that
// a timed operation ends where the user stops waiting: after the scene's
// queued updates and index work, the view's update request and its paint.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGraphicsView>

namespace bench {

// Far more passes than any operation here takes; a loop that never idles
// (a zero-interval timer left running) is a fault in the benchmark.
constexpr int maxSettlePasses = 100000;

// Dispatches events until two passes in a row find nothing to do. Each
// pass sends the posted events (queued scene updates, update requests and
// the paints they cause) and the timers that are due, and frees what was
// given to deleteLater, as the editor's own event loop does once control
// returns to it (a benchmark runs outside any loop, where that would pile
// up). False when the loop did not come to rest.
inline bool settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int idlePasses = 0;
    for (int pass = 0; pass < maxSettlePasses; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            idlePasses = 0;
        else if (++idlePasses == 2)
            return true;
    }
    return false;
}

// Counts the paint events that reach the viewport of any diagram view in
// the application, so that a benchmark can show that the paint it means
// to time really ran (offscreen, as on screen).
class ViewPaintCounter : public QObject
{
public:
    ViewPaintCounter() { qApp->installEventFilter(this); }
    ~ViewPaintCounter() override { qApp->removeEventFilter(this); }
    ViewPaintCounter(const ViewPaintCounter &) = delete;
    ViewPaintCounter &operator=(const ViewPaintCounter &) = delete;

    long paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *view = qobject_cast<QGraphicsView *>(watched->parent());
            if (view && view->viewport() == watched)
                ++paints;
        }
        return false;
    }
};

} // namespace bench
