/*
 * A line edit whose whole content is replaced by the local path of a dropped file or by dropped
 * text.
 */
#include "droppablelineedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

DroppableLineEdit::DroppableLineEdit(QWidget *parent) : QLineEdit(parent)
{
    setAcceptDrops(true);
}

void DroppableLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Only the formats are checked here, so a folder is accepted on entry and refused at the drop.
    if (data->hasFormat(QStringLiteral("text/uri-list")) || data->hasFormat(QStringLiteral("text/plain")))
        event->acceptProposedAction();
}

// Only the text changes: the head is read when the write starts, not on a drop.
void DroppableLineEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() && !data->urls().isEmpty()) {
        // Of several files the first counts; a URL that is not local gives an empty path.
        const QString path = data->urls().first().toLocalFile();
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            setText(path);
            event->acceptProposedAction();
        } else {
            // Refused URLs don't fall back to their text form.
            event->ignore();
        }
    } else if (data->hasText()) {
        setText(data->text());
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}
