// Dropping palette entries and macros onto a diagram view.
#include "graphicsview.h"

#include "blockfactory.h"
#include "logicmodul.h"

#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTreeWidget>

void GraphicsView::dropEvent(QDropEvent *event)
{
    if (dropFromPalette(event->source(), event->mimeData(), event->posF()))
        event->acceptProposedAction();
    else
        event->ignore();
    setInteractive(true);
}

bool GraphicsView::dropFromPalette(QObject *source, const QMimeData *data, const QPointF &viewPos)
{
    // Only the editor's own palette is a source; files from other programs
    // and drags from any other widget change nothing.
    auto *palette = qobject_cast<QTreeWidget *>(source);
    if (!palette || qstrcmp(palette->metaObject()->className(), "TreeWidget") != 0 || !data)
        return false;
    const QList<QTreeWidgetItem *> selected = palette->selectedItems();
    if (selected.isEmpty())
        return false;
    const QString key = selected.first()->data(0, Qt::ToolTipRole).toString();

    if (data->hasFormat(QStringLiteral("kalvo/object"))) {
        // The scene point under the drop, as the view shows it now.
        const QPointF at = viewportTransform().inverted().map(viewPos);
        QString id;
        for (int n = 1;; ++n) {
            id = key + QString::number(n);
            if (isIdFree(id))
                break;
        }
        LogicModul *block = createLogicModul(key, id, -1, -1);
        if (!block) {
            QMessageBox box;
            box.setText(QStringLiteral("Baustein nicht in dieser Version vohanden!"));
            box.exec();
            return false;
        }
        createItem(block, id, int(at.x()), int(at.y()));
        return true;
    }

    // A macro merges with fresh ids at the positions it was saved with.
    open(key, false, QStringLiteral("MAKRO"));
    return true;
}
