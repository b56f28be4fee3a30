// Drops a macro file of any bytes from the palette onto a diagram view, as a
// user's drag does: the palette entry's drag data goes to the view's drop
// handler, which merges the macro with fresh ids. The first byte says whether
// the view already holds the same blocks (bit 0, loaded as a project first)
// and whether the macro is dropped a second time (bit 1); the rest is the
// macro file. Every wire must come out as one joined polyline, every id must
// be unique after the merge, the view must be interactive again after the
// drop, and the diagram must save.
//
// It starts a GUI and answers every box the merge shows (fuzzcreator.h).
#include "fuzzcreator.h"
#include "graphicsitem.h"
#include "graphicsview.h"
#include "logicmodul.h"
#include "treewidget.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>

#include <memory>

namespace {

// The drop handler itself, which the toolkit calls only for a running drag.
struct DropView : GraphicsView
{
    using GraphicsView::dropEvent;
};

bool uniqueIds(const GraphicsView *view)
{
    QSet<QString> seen;
    for (const GraphicsItem *item : view->items) {
        if (seen.contains(item->modul->name()))
            return false;
        seen.insert(item->modul->name());
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzCreator::fileBytes(data, size);
    const QString path = FuzzCreator::workDir->filePath(QStringLiteral("makro.kvom"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();

    // The palette's macro category with the one macro, chosen as by a user.
    TreeWidget palette;
    auto *category = new QTreeWidgetItem(&palette, QStringList{QStringLiteral("Makro")});
    auto *entry = new QTreeWidgetItem(category, QStringList{QStringLiteral("makro")});
    entry->setData(0, Qt::ToolTipRole, path);
    entry->setSelected(true);
    std::unique_ptr<QDrag> drag(palette.createDrag());

    auto *view = new DropView;
    if (data[0] & 1)
        view->open(path, true, QString());
    const int drops = (data[0] & 2) ? 2 : 1;
    for (int i = 0; i < drops; ++i) {
        if (!view->dropFromPalette(&palette, drag->mimeData(), QPointF(20, 20)))
            __builtin_trap();
        if (!uniqueIds(view))
            __builtin_trap();
    }
    // Without a running drag the handler ignores the drop, and hands the
    // view its interaction back all the same.
    view->setInteractive(false);
    QDropEvent drop(QPointF(20, 20), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
    view->dropEvent(&drop);
    if (!view->isInteractive())
        __builtin_trap();

    FuzzCreator::finish(view);
    return 0;
}
