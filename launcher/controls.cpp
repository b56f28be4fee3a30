/*
 * Draws the launcher's pictures and turns a left-button release inside a picture or panel into an
 * OnClick signal for the window's slots.
 */
#include "controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

TImage::TImage(QWidget *parent) : QWidget(parent) {}

void TImage::LoadPicture(const QString &resource)
{
    // An SVG is rendered once, at the size the control has now, so the geometry must be set first;
    // a later resize only scales this pixmap.
    if (resource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(resource);
        QSize size = renderer.defaultSize();
        size.scale(width(), height(), Qt::KeepAspectRatio);
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        m_picture = pixmap;
    } else {
        m_picture = QPixmap(resource);
    }
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint(0, 0), size), m_picture);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The widget still gets the release after a drag off it, so this test lets the user cancel a
    // click by moving away.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit OnClick();
}

TPanel::TPanel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit OnClick();
}
