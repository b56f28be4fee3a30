// Dropping palette entries and macros onto a diagram view.
#include "graphicsview.h"

#include <QDropEvent>

void GraphicsView::dropEvent(QDropEvent *event)
{
    setInteractive(true);
    event->ignore();
}
