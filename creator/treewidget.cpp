#include "treewidget.h"

#include "appdir.h"

#include <QDebug>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

TreeWidget::TreeWidget(QWidget *parent) : QTreeWidget(parent) {}

QDrag *TreeWidget::createDrag()
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem *entry = selected.first();
    const QString key = entry->data(0, Qt::ToolTipRole).toString();
    qDebug() << "Start DRAG" << key;

    // The category decides, not the file system: a file in the working
    // directory named like a block type must not turn that block into a macro.
    const bool makro = entry->parent() && entry->parent()->text(0) == QLatin1String("Makro");
    auto *data = new QMimeData;
    QString picture;
    if (makro) {
        // Paths travel as UTF-8 so that any macro name arrives unchanged.
        data->setData(QStringLiteral("kalvo/makro"), key.toUtf8());
        picture = appDir + QStringLiteral("gfx/icon/MAKRO.svg");
    } else {
        data->setData(QStringLiteral("kalvo/object"), key.toLatin1());
        picture = appDir + QStringLiteral("gfx/icon/") + key + QStringLiteral(".svg");
        if (!QFile::exists(picture))
            picture = appDir + QStringLiteral("gfx/icon/EMPTY.svg");
    }

    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    QSvgRenderer renderer(picture);
    if (renderer.isValid() && !renderer.defaultSize().isEmpty()) {
        QPixmap pixmap(renderer.defaultSize());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        drag->setPixmap(pixmap);
    }
    return drag;
}

void TreeWidget::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    // The entry stays in the palette whatever the drop does.
    if (QDrag *drag = createDrag())
        drag->exec(Qt::MoveAction);
}
