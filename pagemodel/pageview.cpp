/*
 * Turns the view's key presses into a signal.
 */
#include "pageview.h"

GraphicsView::GraphicsView() : QGraphicsView(static_cast<QWidget *>(nullptr)) {}

void GraphicsView::keyPressEvent(QKeyEvent *event)
{
    // Needs direct connections, since the event may not outlive this call.
    emit keyPressed(event);
}
