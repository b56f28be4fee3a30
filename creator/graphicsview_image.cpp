// The whole diagram as one picture file.
#include "graphicsscene.h"
#include "graphicsview.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>

void GraphicsView::exportAsImage()
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setWindowTitle(QStringLiteral("Export Scene"));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Joint Photographic Experts Group (*.jpg)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    // One pixel per scene unit, on the scene's own black background.
    const QRectF area = scene()->sceneRect();
    QImage image(int(area.width()), int(area.height()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return; // too large to hold: nothing to paint, nothing written
    QPainter painter(&image);
    scene()->render(&painter, QRectF(), area, Qt::KeepAspectRatio);
    painter.end();
    // The format follows the file name's suffix.
    image.save(dialog.selectedFiles().first());
}
