// The port list and the picture of the diagram.
#include "graphicsview.h"

void GraphicsView::printPortList() {}
void GraphicsView::exportAsImage() {}
