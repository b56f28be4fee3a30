// Upload to the controller, the port list and the picture of the diagram.
#include "graphicsview.h"

void GraphicsView::upload() {}
void GraphicsView::printPortList() {}
void GraphicsView::exportAsImage() {}
